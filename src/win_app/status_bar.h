// The status bar of the Windows window, with its size grip: empty but while
// long work says how far it has come.
#pragma once

#include <windows.h>

#include <string>

namespace quarnel {

class StatusBar {
 public:
  void Create(HWND owner, int id);
  HWND Bar() const { return bar_; }

  // Puts the bar along the owner's bottom edge; returns its height.
  int Fit();
  void Show(const std::string& text);

 private:
  HWND bar_ = nullptr;
};

}  // namespace quarnel
