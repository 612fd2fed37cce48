/*
 * Builds each JSON text by plain string appending, with no document tree and no state kept between
 * calls. Text taken from the arguments goes through one escaping routine, while keys, numbers,
 * booleans and icon names are written directly because they need no escaping. Lists open with a
 * bracket and put a comma before each element but the first, so an empty list comes out as [].
 */
#include "web_page/json_text.h"

#include <cstdio>

namespace quarnel {
namespace {

int AnswerNumber(Answer answer) { return static_cast<int>(answer); }

const char* IconName(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Warning:
      return "warning";
    case MessageIcon::Error:
      return "error";
    case MessageIcon::Question:
      return "question";
  }
  // Reached only by a value outside the cases above.
  return "warning";
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the test for
    // control characters below; unsigned, they are copied unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + '"';
}

std::string LayoutJson(const std::vector<LayoutEntry>& layout) {
  std::string json = "[";
  for (const LayoutEntry& entry : layout) {
    // A length of 1 means that only the opening bracket stands there.
    if (json.size() > 1) json += ',';
    json += "{\"className\":" + JsonString(entry.className) +
            ",\"name\":" + JsonString(entry.name) + ",\"settings\":{";
    // The text is already long here, so its length cannot tell the first setting; a flag does.
    bool first = true;
    for (const auto& [key, value] : entry.settings) {
      if (!first) json += ',';
      first = false;
      json += JsonString(key) + ':' + JsonString(value);
    }
    json += "}}";
  }
  return json + ']';
}

std::string MessageJson(const MessageDescription& message) {
  std::string buttons = "[";
  for (const MessageButton& button : message.buttons) {
    if (buttons.size() > 1) buttons += ',';
    // An access letter of 0 gives a view of length 0, hence "" rather than an escaped null
    // character.
    buttons +=
        "{\"answer\":" + std::to_string(AnswerNumber(button.answer)) +
        ",\"caption\":" + JsonString(button.caption) + ",\"letter\":" +
        JsonString(std::string_view(&button.accessLetter, button.accessLetter != 0 ? 1 : 0)) + '}';
  }
  buttons += ']';
  return "{\"caption\":" + JsonString(message.caption) + ",\"icon\":\"" + IconName(message.icon) +
         "\",\"text\":" + JsonString(message.text) + ",\"buttons\":" + buttons +
         ",\"default\":" + std::to_string(AnswerNumber(message.defaultAnswer)) +
         ",\"escape\":" + std::to_string(AnswerNumber(message.escapeAnswer)) +
         ",\"cancel\":" + std::to_string(AnswerNumber(Answer::Cancel)) +
         ",\"reason\":" + JsonString(message.reason) +
         ",\"widestPerScreen\":" + std::to_string(MessageDescription::kWidestPerScreen) + '}';
}

std::string FileRequestJson(const FileDialogRequest& request) {
  std::string filters = "[";
  for (const FileFilter& filter : request.filters) {
    if (filters.size() > 1) filters += ',';
    std::string patterns = "[";
    for (const std::string& pattern : filter.patterns) {
      if (patterns.size() > 1) patterns += ',';
      patterns += JsonString(pattern);
    }
    filters += "{\"shown\":" + JsonString(filter.shown) + ",\"patterns\":" + patterns + "]}";
  }
  filters += ']';
  // Starting from a std::string makes each + join text; two bare literals cannot be added.
  return std::string("{\"save\":") + (request.save ? "true" : "false") + ",\"filters\":" + filters +
         ",\"filterIndex\":" + std::to_string(request.filterIndex) +
         ",\"fileName\":" + JsonString(request.fileName) +
         ",\"defaultExtension\":" + JsonString(request.defaultExtension) + '}';
}

}  // namespace quarnel
