// The room a text takes as the system draws it. Under Wine the measure
// DrawText gives (DT_CALCRECT) can fall short of the glyphs it then draws,
// with some faces by a pixel for every few letters: a control made as big
// as the measure cuts its text's last character, and a wider one breaks
// the lines elsewhere, again up to its edge.
#pragma once

#include <windows.h>
// The tool tips' declarations need the system's base types first.
#include <commctrl.h>

#include <string>

namespace quarnel {

// Where a text breaks and how much room its glyphs take, drawn with
// DrawText in the font selected into `dc` with `flags`: the lines break at
// `breakWidth`, as DrawText breaks them in a rectangle that wide (with
// DT_WORDBREAK at most `width`), and their glyphs reach `size.cx`, which may
// be wider. A text that breaks is drawn in a rectangle `breakWidth` wide,
// not clipped, inside a window `size` big; one that does not break shows
// whole in a rectangle `size` big.
struct DrawnText {
  int breakWidth = 0;
  SIZE size{};
};
DrawnText MeasureDrawnText(HDC dc, const std::wstring& text, UINT flags, int width = 0);

// How far the glyphs of `text`, drawn into `width` x `height` with DrawText
// in the font selected into `dc` with `flags` and not clipped, reach to the
// right: 0 for a text that draws nothing.
int DrawnRight(HDC dc, const std::wstring& text, UINT flags, int width, int height);

// Widens the right margin of the tool tip control `tips` so that `text`,
// one of its tips, has room as drawn: the control sizes a tip by DrawText's
// measure, and draws it clipped to that unless its owner answers the tip's
// custom drawing with UnclipTip. The margin stays as wide as the widest
// shortfall among its tips.
void FitTipMargin(HWND tips, const std::wstring& text);

// The answer to a tool tip's NM_CUSTOMDRAW: its text drawn unclipped, into
// the margin FitTipMargin made.
LRESULT UnclipTip(NMTTCUSTOMDRAW& draw);

}  // namespace quarnel
