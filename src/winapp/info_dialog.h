// The information dialog for Windows, built from its form's layout: the
// picture with the address on it, the program's and the system's facts on
// the first page, the author on the second, the links and the system
// information button. It implements InfoView; what it shows and starts is
// the information logic's.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "logic/form_layout.h"
#include "logic/info_logic.h"
#include "logic/language.h"

namespace quarnel {

class InfoDialog final : public InfoView, private TaggedControls {
 public:
  InfoDialog();
  ~InfoDialog() override;
  InfoDialog(const InfoDialog&) = delete;
  InfoDialog& operator=(const InfoDialog&) = delete;

  // Shows the dialog modally over `owner`.
  void Show(HWND owner);

 private:
  struct Control {
    const LayoutEntry* entry = nullptr;
    HWND window = nullptr;
    int sheet = -1;  // the page it stands on; -1 for none
    COLORREF colour = 0;
    bool coloured = false;
    HFONT font = nullptr;
  };

  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Build();
  HFONT FontFor(const LayoutEntry& entry);
  HBITMAP PictureWithAddress(const LayoutEntry& image, RECT area);
  void ShowSheet(int sheet);
  Control* Find(const std::string& name);
  void SetLabel(const std::string& name, const std::string& text);

  // InfoView
  std::string ProgramVersion() override;
  OsVersionRecord OsVersion() override;
  MemoryStatus Memory() override;
  std::string ThousandsSeparator() override;
  void ShowLanguage(int offset) override;
  void ShowFirstPage() override;
  void SetVersionText(const std::string& text) override;
  void SetOsText(const std::string& text) override;
  void SetMemoryTexts(const std::string& physical, const std::string& availablePhysical,
                      const std::string& paging, const std::string& availablePaging) override;
  std::string LinkText(InfoLink link) override;
  void FocusOK() override;
  int Launch(const std::string& target) override;
  void WarnLaunchFailed(const std::string& text) override;

  // TaggedControls: the tagged entries of the layout.
  std::size_t Count() const override { return tagged_.size(); }
  int Tag(std::size_t index) const override;
  void SetText(std::size_t index, const std::string& text) override;

  std::vector<LayoutEntry> layout_;
  std::vector<Control> controls_;
  std::vector<std::size_t> tagged_;  // indexes into controls_
  std::vector<HFONT> fonts_;
  HWND dialog_ = nullptr;
  HWND tabs_ = nullptr;
  HBITMAP picture_ = nullptr;
  InfoLogic logic_;
};

}  // namespace quarnel
