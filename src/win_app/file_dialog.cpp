#include "win_app/file_dialog.h"

// The dialogs' declarations need the system's base types first.
#include <commdlg.h>

#include <algorithm>
#include <string>
#include <vector>

#include "win_app/test_seams.h"
#include "win_platform/wide_text.h"

namespace quarnel {
namespace {

// The choices as the system reads them: text and patterns, each ended by a
// zero, the whole ended by a second.
std::wstring SystemFilter(const std::vector<FileFilter>& filters) {
  std::wstring wide;
  for (const FileFilter& choice : filters) {
    wide += Wide(choice.shown);
    wide.push_back(L'\0');
    for (std::size_t at = 0; at < choice.patterns.size(); ++at)
      wide += (at > 0 ? L";" : L"") + Wide(choice.patterns[at]);
    wide.push_back(L'\0');
  }
  wide.push_back(L'\0');
  return wide;
}

}  // namespace

std::optional<FileDialogChoice> AskFile(HWND owner, const FileDialogRequest& request) {
  const std::wstring filter = SystemFilter(request.filters);
  // A full name may be long: the system's own limit for a path.
  std::vector<wchar_t> name(32768, L'\0');
  std::wstring held = Wide(request.fileName);
  std::wstring folder = Wide(request.folder);
  // A full name held starts the dialog in its folder, with its own name.
  if (const std::size_t slash = held.find_last_of(L"\\/"); slash != std::wstring::npos) {
    folder = held.substr(0, slash + 1);
    held.erase(0, slash + 1);
  }
  std::copy_n(held.begin(), std::min(held.size(), name.size() - 1), name.begin());
  const std::wstring extension = Wide(request.defaultExtension);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = static_cast<DWORD>(request.filterIndex);
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_PATHMUSTEXIST |
                 (request.overwritePrompt ? OFN_OVERWRITEPROMPT : 0) |
                 (request.mustExist ? OFN_FILEMUSTEXIST : 0) | (request.save ? 0 : OFN_READONLY);
  dialog.FlagsEx = request.placesBar ? 0 : OFN_EX_NOPLACESBAR;
  const auto& stand_in = CurrentWindowSeams().fileDialog;
  const bool accepted = stand_in       ? stand_in(dialog, request.save)
                        : request.save ? GetSaveFileNameW(&dialog) != 0
                                       : GetOpenFileNameW(&dialog) != 0;
  if (!accepted) return std::nullopt;
  return FileDialogChoice{Narrow(name.data()), static_cast<int>(dialog.nFilterIndex)};
}

}  // namespace quarnel
