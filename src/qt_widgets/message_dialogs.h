// The modal message dialogs the commands ask and tell the user with, the
// application's error box and the launch warning, drawn as the window's
// logic describes them.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <system_error>

#include "resources/message_description.h"

class QWidget;

namespace quarnel {

// Shows the message dialog `message` describes, modally: its caption and
// icon, the text, and its buttons in a centred row. Returns the button
// chosen, or Cancel when the dialog was closed by its close box.
Answer ShowMessageForm(const MessageDescription& message);

// Shows the application's error box: caption the application's title, stop
// icon, one OK button. The system's reason, where `code` gives one, is told
// beside the message: as its tool tip and to screen readers, the message
// itself staying as it is.
void ShowErrorBox(const QString& message, std::error_code code = {});

// Makes `dialog` a fixed-size dialog with a close box only: no minimise or
// maximise box, and never left minimised or maximised where a window manager
// or decoration offers those all the same (minimising would hide the window
// it belongs to with it).
void MakeFixedDialog(QDialog& dialog);

// Puts `window` with its frame at the centre of its screen, as far as the
// frame is known: the window manager's frame round it, or round another
// window of ours before it has framed this one; none without a manager.
void CentreByFrame(QWidget& window);

// Runs a dialog modally and tells the seams' dialog observer once it shows.
int ExecDialog(QDialog& dialog);

}  // namespace quarnel
