// The controls of the Windows information dialog, one maker for each kind
// its layout holds: the tab control and its pages, the bit buttons, the
// group boxes, bevels and panels that part it, the picture, the labels and
// links, and the tool tips that show the hints. Each makes its control in
// the dialog at the box it is given, in the dialog's client pixels.
#pragma once

#include <windows.h>

#include <string>

#include "resources/form_layout.h"

namespace quarnel {

struct ControlBox {
  int left = 0, top = 0, width = 0, height = 0;
};

HWND MakeTabs(HWND dialog, ControlBox box);
// Adds the page `index` with its caption to the tabs; returns where the
// pages' children stand: the tabs' display area in the dialog's client
// pixels.
RECT AddTab(HWND tabs, HWND dialog, int index, const std::wstring& caption);

// The OK kind of button (default=1) is drawn by its owner, with its green
// check beside its caption, and is the default button, which Enter presses;
// the other kind is a plain push button with the id given.
HWND MakeBitButton(HWND dialog, const LayoutEntry& entry, ControlBox box, int id);
HWND MakeGroupBox(HWND dialog, const LayoutEntry& entry, ControlBox box, int id);
HWND MakeBevel(HWND dialog, ControlBox box);
// Only a lowered panel draws a frame; any other panel is no control at all
// (nullptr).
HWND MakePanel(HWND dialog, const LayoutEntry& entry, ControlBox box);
HWND MakePicture(HWND dialog, HBITMAP picture, ControlBox box);
// A label, or a link (TSpeedButton), in `font`: a link grows about its
// centre and a right-aligned label to the left, as wide as its text needs.
HWND MakeLabel(HWND dialog, const LayoutEntry& entry, ControlBox box, int id, HFONT font);

// The tool tips the hints show in.
HWND MakeToolTips(HWND dialog);
void AddToolTip(HWND tips, HWND dialog, HWND control, const std::string& hint);

}  // namespace quarnel
