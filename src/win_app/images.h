// Pictures the program carries as resources (PNG and JPEG), decoded by the
// system's imaging component and handed out as bitmaps of 32 bits a pixel.
#pragma once

#include <windows.h>
// The image lists need the system's base types first.
#include <commctrl.h>

namespace quarnel {

// The RCDATA resource `name` decoded and scaled to `width` x `height`
// (0 keeps the picture's own size); nothing when it cannot be decoded. The
// caller owns the bitmap. Alpha is premultiplied, as an image list and
// AlphaBlend take it.
HBITMAP LoadPictureResource(const wchar_t* name, int width = 0, int height = 0);

// An icon `size` pixels square made from the picture resource `name`.
HICON LoadIconResource(const wchar_t* name, int size);

// Gives `window` the program's icon, in the sizes of its frame and of the
// task bar, as the main window and each of the program's dialogs carry it.
// The icons are made once and kept while the program runs.
void GiveProgramIcon(HWND window);

// The eight pictures the menus and the tool bar share, in the image list's
// order, `size` pixels square: as they are, and greyed for a disabled
// command (lighter, without colour).
struct Pictures {
  HIMAGELIST normal = nullptr;
  HIMAGELIST greyed = nullptr;
  int size = 0;
};
const Pictures& SharedPictures(int size);

}  // namespace quarnel
