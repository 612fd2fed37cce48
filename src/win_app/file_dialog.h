// The open and save dialogs for Windows: the system's common file dialogs,
// shown as the window logic's request describes them.
#pragma once

#include <windows.h>

#include <optional>

#include "logic/file_dialogs.h"

namespace quarnel {

// Shows the dialog over `owner`: the full name and filter choice the user
// accepted, or nothing when cancelled.
std::optional<FileDialogChoice> AskFile(HWND owner, const FileDialogRequest& request);

}  // namespace quarnel
