// The information dialog's logic, without a toolkit: what it shows each time
// it becomes the active form, and what its links and buttons start, with the
// warning for a launch that failed. A dialog forwards its events here and
// implements InfoView.
#pragma once

#include <string>

#include "logic/info_texts.h"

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

  // The dialog: every tagged control's text in the rows at `offset`, the
  // first page, and the computed lines.
  virtual void ShowLanguage(int offset) = 0;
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
  // The German warning box "Fataler Dateifehler !" with `text`.
  virtual void WarnLaunchFailed(const std::string& text) = 0;
};

class InfoLogic {
 public:
  explicit InfoLogic(InfoView& view) : view_(view) {}

  // Each showing computes everything afresh.
  void FormActivate();
  void BitBtnSysClick();
  void LinkClick(InfoLink link);
  // Warns of a launch that ended with `code`; nothing above 32.
  void ReportLaunchError(int code);

 private:
  InfoView& view_;
};

}  // namespace quarnel
