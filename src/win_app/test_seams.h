// The points where a test of the Windows window stands in for the user and
// the system: it sees each of the program's dialogs as it shows, and answers
// the file dialogs in the system's place.
#pragma once

#include <windows.h>
// The file dialogs' request needs the system's base types first.
#include <commdlg.h>

#include <functional>

namespace quarnel {

struct WindowSeams {
  // Called with each of the program's own dialogs right after it shows: the
  // message dialogs, the error box, the launch warning, the information
  // dialog.
  std::function<void(HWND dialog)> dialogObserver;
  // Stands in for the system's file dialog, given the request as it goes to
  // the system: true when a name was accepted (written into the request).
  std::function<bool(OPENFILENAMEW& request, bool save)> fileDialog;
};

WindowSeams& CurrentWindowSeams();

// The message a dialog posts to itself as it shows, to tell the observer.
inline constexpr UINT kDialogShown = WM_APP + 1;

}  // namespace quarnel
