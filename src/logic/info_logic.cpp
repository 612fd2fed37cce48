#include "logic/info_logic.h"

#include "logic/language.h"

namespace quarnel {

void InfoLogic::FormActivate() {
  const std::string version = view_.ProgramVersion();
  view_.ShowLanguage(LanguageOffset(LanguageCode));
  view_.ShowFirstPage();
  view_.SetVersionText(version);
  view_.SetOsText(OsVersionText(view_.OsVersion()));
  const MemoryStatus memory = view_.Memory();
  const std::string separator = view_.ThousandsSeparator();
  view_.SetMemoryTexts(
      MemoryText(memory.totalPhys, separator), MemoryText(memory.availPhys, separator),
      MemoryText(memory.totalSwap, separator), MemoryText(memory.availSwap, separator));
}

// The system's information tool: a failure to start it is not told.
void InfoLogic::BitBtnSysClick() { view_.Launch("MSInfo32.exe"); }

void InfoLogic::LinkClick(InfoLink link) {
  const std::string shown = view_.LinkText(link);
  const std::string target = link == InfoLink::Homepage ? shown
                             : link == InfoLink::EMail  ? MailLink(shown)
                                                        : WebLink(shown);
  ReportLaunchError(view_.Launch(target));
  view_.FocusOK();
}

void InfoLogic::ReportLaunchError(int code) {
  if (const std::optional<std::string> text = LaunchErrorText(code)) view_.WarnLaunchFailed(*text);
}

}  // namespace quarnel
