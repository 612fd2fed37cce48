// The tool bar of the Windows window: the layout's tool buttons with their
// pictures (greyed while disabled) and their hints as tool tips, and the
// separators between them.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "resources/form_layout.h"

namespace quarnel {

class ToolBar {
 public:
  // `click` runs the handler a button's layout line names.
  ToolBar(const std::vector<LayoutEntry>& layout, std::function<void(const std::string&)> click);

  void Create(HWND owner, int id);
  HWND Bar() const { return bar_; }
  SIZE Size() const;

  void SetHint(std::string_view name, const std::string& hint);
  void SetEnabled(std::string_view name, bool enabled);
  std::string Hint(std::string_view name) const;
  bool Enabled(std::string_view name) const;
  int Id(std::string_view name) const;

  // The language walk: the buttons in the layout's order.
  std::size_t Count() const { return buttons_.size(); }
  int Tag(std::size_t index) const { return buttons_[index].tag; }
  void SetText(std::size_t index, const std::string& hint) { buttons_[index].hint = hint; }

  // The owner's WM_COMMAND: an enabled button runs its handler. True when
  // the id was the bar's.
  bool Command(int id);
  // The owner's WM_NOTIFY for the tool tips; true when it was theirs.
  bool Notify(NMHDR& header);

 private:
  struct Button {
    std::string name, hint, onclick;
    int tag = 0;
    int id = 0;  // 0 for a separator
    int image = -1;
    int width = 0;  // a separator's
    bool enabled = true;
  };
  const Button* Find(std::string_view name) const;

  std::vector<Button> buttons_;
  std::function<void(const std::string&)> click_;
  HWND bar_ = nullptr;
  std::wstring tip_;  // the text a tool tip shows, kept while it shows
};

}  // namespace quarnel
