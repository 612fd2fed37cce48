// JSON texts for the page's script: what the logic hands the drawing (a
// layout, a message, a file dialog's request) written as JSON, which the
// script reads with JSON.parse. Writing only; the script answers in plain
// values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "logic/file_dialogs.h"
#include "resources/form_layout.h"
#include "resources/message_description.h"

namespace quarnel {

// `text` as a JSON string, quotes included; UTF-8 passes as it is.
std::string JsonString(std::string_view text);

// The layout's lines: [{"className":..,"name":..,"settings":{..}}, ...].
std::string LayoutJson(const std::vector<LayoutEntry>& layout);

// A message dialog: caption, icon, text, buttons with their access letters,
// the default and the Escape answer, the system's reason.
std::string MessageJson(const MessageDescription& message);

// A file dialog's request: save or open, the filters, the choice, the name.
std::string FileRequestJson(const FileDialogRequest& request);

}  // namespace quarnel
