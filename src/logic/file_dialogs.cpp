/*
 * Turns a dialog's layout entry into a request kept as a template, and hands out adjusted copies
 * of it. A preset name and the folder go only into the copy, so the template keeps its own. Accept
 * writes the chosen name and filter index back unchecked; Request checks the index when it is next
 * used.
 */
#include "logic/file_dialogs.h"

namespace quarnel {
namespace {

// An empty text gives one empty part, and a separator at the end gives an empty last part.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  while (true) {
    const std::size_t end = text.find(separator);
    parts.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

std::vector<FileFilter> ParseFileFilter(std::string_view filter) {
  std::vector<FileFilter> choices;
  const std::vector<std::string> parts = Split(filter, '|');
  // Parts go in pairs of shown text and patterns; a last part without a partner is dropped, so
  // "A|*.a|B" gives one choice and an empty filter none.
  for (std::size_t at = 0; at + 1 < parts.size(); at += 2) {
    FileFilter choice{parts[at], {}};
    for (std::string& pattern : Split(parts[at + 1], ';'))
      if (!pattern.empty()) choice.patterns.push_back(std::move(pattern));
    choices.push_back(std::move(choice));
  }
  return choices;
}

FileDialogMemory::FileDialogMemory(const LayoutEntry& entry) {
  request_.save = entry.className == "TAgSaveDialog";
  request_.filters = ParseFileFilter(entry.Get("Filter"));
  request_.filterIndex = 1;
  // The default extension is written as a pattern ("*.HEX").
  std::string extension = entry.Get("DefaultExt");
  if (extension.rfind("*.", 0) == 0) extension.erase(0, 2);
  request_.defaultExtension = extension;
  const std::vector<std::string> options = Split(entry.Get("Options"), ',');
  const auto has = [&](std::string_view option) {
    for (const std::string& given : options)
      if (given == option) return true;
    return false;
  };
  request_.mustExist = has("ofFileMustExist");
  request_.overwritePrompt = has("ofOverwritePrompt");
  request_.placesBar = entry.Int("ShowPlacesBar", 1) != 0;
}

FileDialogRequest FileDialogMemory::Request(const std::string& folder,
                                            const std::optional<std::string>& preset) const {
  FileDialogRequest request = request_;
  if (preset) request.fileName = *preset;
  // With no filters at all the index is 1 as well.
  if (request.filterIndex < 1 || request.filterIndex > static_cast<int>(request.filters.size()))
    request.filterIndex = 1;
  request.folder = folder;
  return request;
}

void FileDialogMemory::Accept(const FileDialogChoice& choice) {
  request_.fileName = choice.fileName;
  request_.filterIndex = choice.filterIndex;
}

}  // namespace quarnel
