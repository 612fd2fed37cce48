// The page's message dialogs, drawn by its script as a message describes
// them, and the error box that every failure ending a command reaches.
#pragma once

#include <exception>

#include "resources/message_description.h"

namespace quarnel {

// Shows the message and waits for the user's answer.
Answer ShowMessageDialog(const MessageDescription& message);

// The error box of a failure: its message with the full stop the box's rule
// adds, and the system's reason where there is one.
void ShowErrorBox(std::exception_ptr failure);

}  // namespace quarnel
