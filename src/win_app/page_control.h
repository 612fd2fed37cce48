// The page control of the Windows window: the tab control with the source
// page and the target page, each filled by a Scintilla pane, made at the
// layout's sizes. The page in view shows its pane; the other's is hidden.
#pragma once

#include <windows.h>
// The common controls' declarations need the system's base types first.
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "logic/converter_view.h"
#include "pane/scintilla_text.h"
#include "resources/form_layout.h"

namespace quarnel {

class PageControl {
 public:
  // Makes the tabs with the layout's page captions and both panes.
  void Create(HWND owner, int id, const std::vector<LayoutEntry>& layout);
  HWND Tabs() const { return tabs_; }

  // Puts the tabs at `bounds` of the owner and the panes inside them.
  void Place(const RECT& bounds);

  ScintillaText& Text(Page page) { return page == Page::Source ? *source_ : *target_; }
  HWND PaneWindow(Page page) const { return page == Page::Source ? sourcePane_ : targetPane_; }

  void Show(Page page);
  Page Shown() const;
  void SetCaption(Page page, const std::string& caption);
  std::string Caption(int page) const;
  // The owner's WM_NOTIFY: true when the user turned the page, whose pane
  // is then shown.
  bool Notify(const NMHDR& header);

  // Holds the painting of the page's pane, its scroll bars too, while long
  // work changes its text piece by piece: a pane in view otherwise draws its
  // scroll bars anew at once for every piece, which under Wine costs more
  // than the piece itself. A pane not in view is left alone. Painting
  // resumes with ResumePainting, and before the panes are shown or placed.
  void HoldPainting(Page page);
  // Lets the held pane paint again, with its scroll bars set once for all
  // the pieces that came meanwhile.
  void ResumePainting();

 private:
  HWND MakePane(HWND owner, const LayoutEntry& layout);
  // Shows the pane of the page the tabs have selected.
  void ShowPane(Page page);
  // Sets the pane's scroll bars for the text it holds now.
  static void SetScrollBars(HWND pane);

  HWND tabs_ = nullptr;
  HWND sourcePane_ = nullptr;
  HWND targetPane_ = nullptr;
  HWND held_ = nullptr;  // the pane whose painting is held
  std::unique_ptr<ScintillaText> source_;
  std::unique_ptr<ScintillaText> target_;
};

}  // namespace quarnel
