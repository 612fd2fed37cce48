// The information dialog's logic, without a toolkit: what it shows each time
// it becomes the active form, and what its links and buttons start, with the
// warning for a launch that failed. A dialog forwards its events here and
// implements InfoView.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "resources/info_texts.h"
#include "resources/message_description.h"

namespace quarnel {

// The dialog's links, by what they open.
enum class InfoLink { Homepage, EMail, Intel, Verovev };

class InfoView {
 public:
  virtual ~InfoView() = default;

  // The system's facts.
  // The version text of the program's own file: "1.0.1.0", "n.a." or empty.
  virtual std::string ProgramVersion() = 0;
  virtual OsVersionRecord OsVersion() = 0;
  virtual MemoryStatus Memory() = 0;
  // The desktop's thousands separator, UTF-8.
  virtual std::string ThousandsSeparator() = 0;

  // The dialog: the first page, and the computed lines. Its tagged texts
  // follow the language walk over every form, as the main window's do.
  virtual void ShowFirstPage() = 0;
  virtual void SetVersionText(const std::string& text) = 0;
  virtual void SetOsText(const std::string& text) = 0;
  virtual void SetMemoryTexts(const std::string& physical, const std::string& availablePhysical,
                              const std::string& paging, const std::string& availablePaging) = 0;
  // What a link shows: the address, or the host in its hint.
  virtual std::string LinkText(InfoLink link) = 0;
  virtual void FocusOK() = 0;

  // The launcher: the shell's result for opening `target`, above 32 for
  // success.
  virtual int Launch(const std::string& target) = 0;
  // A message box over the dialog.
  virtual Answer ShowMessage(const MessageDescription& message) = 0;
};

class InfoLogic {
 public:
  explicit InfoLogic(InfoView& view) : view_(view) {}

  // The dialog stands at the centre of the screen, wherever the main window
  // is (see CentredOn), and has no cancel button: Escape does not close it,
  // only OK and the close box do.

  // What the layout's handlers run: the system tool's button and the links.
  static bool KnowsHandler(std::string_view handler);
  void RunHandler(std::string_view handler);

  // Each showing computes everything afresh.
  void Activated();
  void StartSystemTool();
  void OpenLink(InfoLink link);
  // Warns of a launch that ended with `code`; nothing above 32.
  void ReportLaunchError(int code);

 private:
  InfoView& view_;
};

}  // namespace quarnel
