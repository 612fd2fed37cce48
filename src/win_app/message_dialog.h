// The program's message dialogs, the error box and the launch warning, drawn
// as the window logic describes them: caption, icon, the text wrapped at
// half the screen's width, and the German buttons "&Ja", "&Nein" and "OK"
// whatever language the system speaks (the system's own message box labels
// its buttons in that).
#pragma once

#include <windows.h>

#include <exception>
#include <string>

#include "resources/message_description.h"

namespace quarnel {

// Shows `message` modally over `owner` and gives the button chosen: Enter
// the focused one, Escape the one the message names; the close box and
// Alt+F4 give Cancel.
Answer ShowMessageDialog(HWND owner, const MessageDescription& message);

// The application's error box for the failure that ended a handler.
void ShowFailure(HWND owner, std::exception_ptr failure);

// The system's reason an error box tells beside its text, as its tool tip;
// empty for another dialog.
std::string DialogReason(HWND dialog);

}  // namespace quarnel
