// The modal message dialog the commands ask and tell the user with, and the
// application's error box.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <system_error>

class QWidget;

namespace quarnel {

enum class MsgDlgType { Warning, Error, Confirmation };

enum MsgDlgButton { mbYes = 1, mbNo = 2, mbOK = 4 };
using MsgDlgButtons = int;

enum class ModalResult { None, Yes, No, OK, Cancel };

// Shows a modal dialog with the kind's German caption and icon, the message,
// and the given buttons in the order Yes, No, OK. Returns the button chosen,
// or Cancel when the dialog was closed by its close box.
ModalResult MessageDlg(const QString& message, MsgDlgType type, MsgDlgButtons buttons);

// The error box's text: "." is added to a message whose last character's
// code is above that of ".".
QString ErrorBoxText(const QString& message);

// Shows the application's error box: caption the application's title, stop
// icon, one OK button.
// The system's reason, where `code` gives one, is told beside the message:
// as its tool tip and to screen readers, the message itself staying as it is.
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
