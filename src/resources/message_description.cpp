#include "resources/message_description.h"

#include <algorithm>
#include <cmath>

namespace quarnel {

MessageDescription DescribeMessage(const std::string& text, MessageKind kind, int buttons) {
  MessageDescription description;
  switch (kind) {
    case MessageKind::Warning:
      description.caption = "Warnung";
      description.icon = MessageIcon::Warning;
      break;
    case MessageKind::Error:
      description.caption = "Fehler";
      description.icon = MessageIcon::Error;
      break;
    case MessageKind::Confirmation:
      description.caption = "Bestätigung";
      description.icon = MessageIcon::Question;
      break;
  }
  description.text = text;
  if (buttons & kButtonYes) description.buttons.push_back({Answer::Yes, "&Ja", 'J'});
  if (buttons & kButtonNo) description.buttons.push_back({Answer::No, "&Nein", 'N'});
  if (buttons & kButtonOK) description.buttons.push_back({Answer::OK, "OK", 0});
  description.defaultAnswer = (buttons & kButtonOK) ? Answer::OK : Answer::Yes;
  description.escapeAnswer = (buttons & kButtonNo) ? Answer::No : Answer::OK;
  return description;
}

std::string ErrorBoxText(std::string message) {
  // A character beyond ASCII ends in a byte above that of "." as it does in
  // a code unit above it.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

MessageDescription DescribeErrorBox(const std::string& message, const std::string& reason) {
  MessageDescription description =
      DescribeMessage(ErrorBoxText(message), MessageKind::Error, kButtonOK);
  description.purpose = MessagePurpose::ErrorBox;
  description.caption = kApplicationTitle;
  description.reason = reason;
  return description;
}

MessageDescription DescribeLaunchWarning(const std::string& text) {
  MessageDescription description = DescribeMessage(text, MessageKind::Warning, kButtonOK);
  description.purpose = MessagePurpose::LaunchWarning;
  description.caption = "Fataler Dateifehler !";
  return description;
}

int MessageButtonWidth(int widestCaption, double scale) {
  const auto scaled = [scale](int pixels) { return static_cast<int>(std::lround(pixels * scale)); };
  return std::max(scaled(75), widestCaption + scaled(16));
}

}  // namespace quarnel
