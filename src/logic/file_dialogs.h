// The open and save dialogs as the window's logic keeps them: their filter,
// options and default extension from the layout, the name each starts with
// and the filter choice of its last accepted showing. A window shows the
// dialog a request describes and answers with what the user chose.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "resources/form_layout.h"

namespace quarnel {

// One choice of a filter: its shown text and the patterns it matches,
// "*.HEX" or "*.*" (every file), without regard to case.
struct FileFilter {
  std::string shown;
  std::vector<std::string> patterns;
};

// "Text (*.pattern)|*.pattern|Text|pattern;pattern..." as its choices.
std::vector<FileFilter> ParseFileFilter(std::string_view filter);

struct FileDialogRequest {
  bool save = false;
  std::vector<FileFilter> filters;
  int filterIndex = 1;   // the choice selected at the start, from 1
  std::string fileName;  // the name the dialog starts with: a bare name or a full one
  // The folder of the last name accepted in either dialog, where the dialog
  // starts unless `fileName` is a full name; empty: the system's choice.
  std::string folder;
  std::string defaultExtension;  // "HEX", given a name typed without one; empty: none
  bool mustExist = false;        // only the name of an existing file is accepted
  bool overwritePrompt = false;  // asks before an existing file is chosen
  bool placesBar = true;         // the column of common places, where the system has one
};

struct FileDialogChoice {
  std::string fileName;  // full
  int filterIndex = 1;
};

// One dialog component: what the layout set, and what the last accepted
// showing left.
class FileDialogMemory {
 public:
  FileDialogMemory() = default;
  // From the layout's TAgOpenDialog or TAgSaveDialog entry.
  explicit FileDialogMemory(const LayoutEntry& entry);

  // The request for the next showing; `preset` replaces the name held (the
  // save dialog starts with the name the command proposes).
  FileDialogRequest Request(const std::string& folder,
                            const std::optional<std::string>& preset = std::nullopt) const;
  // Keeps what an accepted showing chose.
  void Accept(const FileDialogChoice& choice);

 private:
  FileDialogRequest request_;
};

}  // namespace quarnel
