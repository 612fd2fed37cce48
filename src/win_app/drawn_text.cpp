/*
 * Finds how far text really reaches when drawn, because glyphs such as slanted ones can pass the
 * width DrawTextW reports. DrawnRight draws the text off screen and looks for ink, and
 * MeasureDrawnText joins that with the reported size. For tool tips, FitTipMargin turns the excess
 * into right margin, and UnclipTip lets the glyphs be drawn into it.
 */
#include "win_app/drawn_text.h"

#include <algorithm>
#include <cstdint>

namespace quarnel {

int DrawnRight(HDC dc, const std::wstring& text, UINT flags, int width, int height) {
  // Drawn black on white into a picture wider than the rectangle, without
  // clipping: the rightmost column with ink is where the glyphs end.
  const int pictureWidth = std::max(width, 1) * 2 + 64;
  const int pictureHeight = std::max(height, 1) + 8;
  HDC memory = CreateCompatibleDC(dc);
  BITMAPINFO info{};
  // The negative height puts the top row first, and 32-bit pixels leave no padding between rows,
  // which the scan's indexing relies on.
  info.bmiHeader = {
      sizeof(BITMAPINFOHEADER), pictureWidth, -pictureHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP picture = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (memory == nullptr || picture == nullptr) {
    if (picture != nullptr) DeleteObject(picture);
    if (memory != nullptr) DeleteDC(memory);
    return width;
  }
  const HGDIOBJ oldPicture = SelectObject(memory, picture);
  const HGDIOBJ oldFont = SelectObject(memory, GetCurrentObject(dc, OBJ_FONT));
  RECT all{0, 0, pictureWidth, pictureHeight};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(memory, RGB(0, 0, 0));
  SetBkMode(memory, TRANSPARENT);
  RECT area{0, 0, width, height};
  // With DT_CALCRECT left in, DrawTextW would only measure and leave no ink.
  DrawTextW(memory, text.c_str(), static_cast<int>(text.size()), &area,
            (flags & ~static_cast<UINT>(DT_CALCRECT)) | DT_NOCLIP);
  // GDI may batch its drawing, so it must finish before the pixels are read directly.
  GdiFlush();
  int right = 0;
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  for (int y = 0; y < pictureHeight; ++y) {
    // Each row is searched only down to the best edge so far: with right at 40, columns below 40
    // are skipped. Text without ink gives 0.
    for (int x = pictureWidth - 1; x >= right; --x) {
      if ((pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(pictureWidth) +
                  static_cast<std::size_t>(x)] &
           0xFFFFFFu) != 0xFFFFFFu) {
        right = x + 1;
        break;
      }
    }
  }
  SelectObject(memory, oldFont);
  SelectObject(memory, oldPicture);
  DeleteObject(picture);
  DeleteDC(memory);
  return right;
}

DrawnText MeasureDrawnText(HDC dc, const std::wstring& text, UINT flags, int width) {
  RECT measured{0, 0, width, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, flags | DT_CALCRECT);
  DrawnText drawn;
  // Reported width 100 with ink ending at 103 gives breakWidth 100 and size.cx 103; wrapping at
  // 103 could break lines differently.
  drawn.breakWidth = measured.right;
  drawn.size = {std::max(static_cast<int>(measured.right),
                         DrawnRight(dc, text, flags, measured.right, measured.bottom)),
                measured.bottom};
  return drawn;
}

void FitTipMargin(HWND tips, const std::wstring& text) {
  HDC dc = GetDC(tips);
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(tips, WM_GETFONT, 0, 0)));
  const DrawnText drawn = MeasureDrawnText(dc, text, DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(tips, dc);
  RECT margin{};
  SendMessageW(tips, TTM_GETMARGIN, 0, reinterpret_cast<LPARAM>(&margin));
  const LONG shortfall = drawn.size.cx - drawn.breakWidth;
  // The margin only grows, so one that is already wide enough stays.
  if (shortfall <= margin.right) return;
  margin.right = shortfall;
  SendMessageW(tips, TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(&margin));
}

LRESULT UnclipTip(NMTTCUSTOMDRAW& draw) {
  if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) draw.uDrawFlags |= DT_NOCLIP;
  return CDRF_DODEFAULT;
}

}  // namespace quarnel
