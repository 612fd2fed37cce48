#include "resources/message_spec.h"

namespace quarnel {

MessageSpec DescribeMessage(const std::string& text, MessageKind kind, int buttons) {
  MessageSpec spec;
  switch (kind) {
    case MessageKind::Warning:
      spec.caption = "Warnung";
      spec.icon = MessageIcon::Warning;
      break;
    case MessageKind::Error:
      spec.caption = "Fehler";
      spec.icon = MessageIcon::Error;
      break;
    case MessageKind::Confirmation:
      spec.caption = "Bestätigung";
      spec.icon = MessageIcon::Question;
      break;
  }
  spec.text = text;
  if (buttons & kButtonYes) spec.buttons.push_back({Answer::Yes, "&Ja", 'J'});
  if (buttons & kButtonNo) spec.buttons.push_back({Answer::No, "&Nein", 'N'});
  if (buttons & kButtonOK) spec.buttons.push_back({Answer::OK, "OK", 0});
  spec.defaultAnswer = (buttons & kButtonOK) ? Answer::OK : Answer::Yes;
  spec.escapeAnswer = (buttons & kButtonNo) ? Answer::No : Answer::OK;
  return spec;
}

std::string ErrorBoxText(std::string message) {
  // A character beyond ASCII ends in a byte above that of "." as it does in
  // a code unit above it.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

MessageSpec DescribeErrorBox(const std::string& message, const std::string& reason) {
  MessageSpec spec = DescribeMessage(ErrorBoxText(message), MessageKind::Error, kButtonOK);
  spec.purpose = MessagePurpose::ErrorBox;
  spec.caption = kApplicationTitle;
  spec.reason = reason;
  return spec;
}

MessageSpec DescribeLaunchWarning(const std::string& text) {
  MessageSpec spec = DescribeMessage(text, MessageKind::Warning, kButtonOK);
  spec.purpose = MessagePurpose::LaunchWarning;
  spec.caption = "Fataler Dateifehler !";
  return spec;
}

}  // namespace quarnel
