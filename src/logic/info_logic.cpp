#include "logic/info_logic.h"

#include "logic/sprache.h"

namespace quarnel {
namespace {

// The link a handler of the layout opens; nothing for the system tool's.
struct InfoHandler {
  std::string_view name;
  std::optional<InfoLink> link;
};
constexpr InfoHandler kHandlers[] = {{"BitBtnSysClick", std::nullopt},
                                     {"sbtnHomepageClick", InfoLink::Homepage},
                                     {"sbtnEMailClick", InfoLink::EMail},
                                     {"sbtnIntelClick", InfoLink::Intel},
                                     {"sbtnVerovevClick", InfoLink::Verovev}};

}  // namespace

bool InfoLogic::KnowsHandler(std::string_view handler) {
  for (const InfoHandler& known : kHandlers)
    if (known.name == handler) return true;
  return false;
}

void InfoLogic::RunHandler(std::string_view handler) {
  for (const InfoHandler& known : kHandlers) {
    if (known.name != handler) continue;
    if (known.link) {
      OpenLink(*known.link);
    } else {
      StartSystemTool();
    }
  }
}

void InfoLogic::Activated() {
  const std::string version = view_.ProgramVersion();
  // Every form takes the language again, the main window too; its menu
  // bar, marks and title stay as they are.
  ApplyLanguage(LanguageOffset(LanguageCode));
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
void InfoLogic::StartSystemTool() { view_.Launch("MSInfo32.exe"); }

void InfoLogic::OpenLink(InfoLink link) {
  const std::string shown = view_.LinkText(link);
  const std::string target = link == InfoLink::Homepage ? shown
                             : link == InfoLink::EMail  ? MailLink(shown)
                                                        : WebLink(shown);
  ReportLaunchError(view_.Launch(target));
  view_.FocusOK();
}

void InfoLogic::ReportLaunchError(int code) {
  if (const std::optional<std::string> text = LaunchErrorText(code))
    view_.ShowMessage(DescribeLaunchWarning(*text));
}

}  // namespace quarnel
