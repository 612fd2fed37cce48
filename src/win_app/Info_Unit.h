// The information dialog for Windows, built from its form's layout: the
// picture with the address on it, the program's and the system's facts on
// the first page, the author on the second, the links and the system
// information button. It implements InfoView; what it shows and starts is
// the information logic's.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "logic/info_logic.h"
#include "logic/menu_keys.h"
#include "logic/sprache.h"
#include "resources/form_layout.h"

namespace quarnel {

class TfrmInfo final : public InfoView, private TaggedControls {
 public:
  TfrmInfo();
  ~TfrmInfo() override;
  TfrmInfo(const TfrmInfo&) = delete;
  TfrmInfo& operator=(const TfrmInfo&) = delete;

  // Shows the dialog modally over `owner`.
  void Show(HWND owner);

  // What the dialog shows while it is open, for tests that look at it as a
  // user does: a control's text (a page's caption), a link's hint, the page
  // in view.
  std::string Text(const std::string& name) const;
  std::string Hint(const std::string& name) const;
  int ShownPage() const;
  HWND Handle() const { return dialog_; }

 private:
  struct Control {
    const LayoutEntry* entry = nullptr;
    HWND window = nullptr;
    int sheet = -1;  // the page it stands on; -1 for none
    COLORREF colour = 0;
    bool coloured = false;
    HFONT font = nullptr;
  };

  // Where a parent's client area begins, in the dialog's client coordinates
  // at 96 dots per inch, and the page it stands on.
  struct Origin {
    int left = 0, top = 0, sheet = -1;
  };

  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK DialogKeys(int code, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void DrawOK(const DRAWITEMSTRUCT& item);
  // Makes the dialog's controls from the layout, each by the maker of its
  // kind (info_controls.h).
  void Build();
  // Sizes the dialog to the layout's client area and centres it.
  void Place();
  Origin AddSheet(const LayoutEntry& sheet, int index);
  // The control of any other kind; nullptr for one that draws nothing.
  HWND Make(const LayoutEntry& entry, Origin own);
  // The control's font, colour and hint.
  void Dress(Control& control);
  HFONT FontFor(const LayoutEntry& entry);
  HBITMAP PictureWithAddress(const LayoutEntry& image, RECT area);
  void ShowSheet(int sheet);
  Control* Find(const std::string& name);
  const Control* Find(const std::string& name) const;
  void SetLabel(const std::string& name, const std::string& text);

  // InfoView
  std::string ProgramVersion() override;
  OsVersionRecord OsVersion() override;
  MemoryStatus Memory() override;
  std::string ThousandsSeparator() override;
  void ShowFirstPage() override;
  void SetVersionText(const std::string& text) override;
  void SetOsText(const std::string& text) override;
  void SetMemoryTexts(const std::string& physical, const std::string& availablePhysical,
                      const std::string& paging, const std::string& availablePaging) override;
  std::string LinkText(InfoLink link) override;
  void FocusOK() override;
  int Launch(const std::string& target) override;
  Answer ShowMessage(const MessageDescription& message) override;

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
  WindowKeys keys_;
  HWND tips_ = nullptr;
  // The dialog takes part in the language walk while it shows.
  std::unique_ptr<FormRegistration> registration_;
  HBITMAP picture_ = nullptr;
  InfoLogic logic_;
};

}  // namespace quarnel
