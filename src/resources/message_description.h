// What a message dialog, the error box and the launch warning are, for every
// window to draw alike: caption, icon, text, buttons in their order, which
// button is the default and which one Escape chooses. The close box and
// Alt+F4 always answer Cancel, which no button gives. And the rules both
// windows follow for each message: caption and icon by kind, the buttons'
// captions and letters, the error box's full stop.
#pragma once

#include <string>
#include <system_error>
#include <vector>

namespace quarnel {

enum class MessageKind { Warning, Error, Confirmation };

// The buttons of a message dialog, combined with |.
enum MessageButtons { kButtonYes = 1, kButtonNo = 2, kButtonOK = 4 };

enum class Answer { None, Yes, No, OK, Cancel };

enum class MessageIcon { Warning, Error, Question };

// What a message is shown for: a command's question or message, the error
// box of a failure, or the warning of a launch that failed.
enum class MessagePurpose { Command, ErrorBox, LaunchWarning };

struct MessageButton {
  Answer answer = Answer::None;
  std::string caption;    // "&" marks the access letter
  char accessLetter = 0;  // upper case; 0 for none
};

struct MessageDescription {
  MessagePurpose purpose = MessagePurpose::Command;
  std::string caption;
  MessageIcon icon = MessageIcon::Warning;
  std::string text;                    // UTF-8; CR LF, LF or CR break its lines
  std::vector<MessageButton> buttons;  // left to right; the first has the focus
  Answer defaultAnswer = Answer::OK;   // Enter on no button in particular
  Answer escapeAnswer = Answer::OK;    // Escape
  // The system's reason for a failure, told beside the text (as a tool tip
  // and to screen readers) so that the text stays as the program words it.
  std::string reason;
  // Wrapped at most to this fraction of the screen's width.
  static constexpr int kWidestPerScreen = 2;
};

// How wide each button of a message dialog is, in the view's pixels: as
// wide as the widest caption of the set (`widestCaption`, measured by the
// view) with 8 pixels on either side, and never narrower than 75; `scale`
// is the view's pixels per pixel at 96 dots per inch.
int MessageButtonWidth(int widestCaption, double scale = 1.0);

// The application's title, the error box's caption; no language changes it.
inline constexpr const char* kApplicationTitle = "Quarnel";

// A message dialog of the commands: caption and icon by kind ("Warnung",
// "Fehler", "Bestätigung"), the buttons asked for in the order Yes, No, OK.
// The default is OK where it shows, else Yes; Escape chooses No where it
// shows, else OK.
MessageDescription DescribeMessage(const std::string& text, MessageKind kind, int buttons);

// The error box: the application's title, the stop icon, one OK button, and
// the message with a full stop added unless it ends in a character whose
// code is at most that of "." ("!", ")", "'", "." ...). `reason` is the
// system's reason, or empty.
MessageDescription DescribeErrorBox(const std::string& message, const std::string& reason = {});

// The warning of a launch that failed: "Fataler Dateifehler !", the warning
// icon and one OK button; the text as it stands, even when empty.
MessageDescription DescribeLaunchWarning(const std::string& text);

// The error box's text for a message.
std::string ErrorBoxText(std::string message);

}  // namespace quarnel
