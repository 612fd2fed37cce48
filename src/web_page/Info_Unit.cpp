#include "web_page/Info_Unit.h"

#include <cstdlib>

#include "logic/window_bounds.h"
#include "quarnel_version.h"
#include "web_page/message_dialogs.h"
#include "web_page/page_bridge.h"
#include "web_page/page_resources.h"

namespace quarnel {
namespace {

// The fields of a text the script gives, split at its tabs.
std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  for (std::size_t tab; (tab = text.find('\t', at)) != std::string::npos; at = tab + 1)
    fields.push_back(text.substr(at, tab - at));
  fields.push_back(text.substr(at));
  return fields;
}

std::uint32_t Number(const std::string& text) {
  return static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

}  // namespace

TfrmInfo::TfrmInfo() : layout_(ParseFormLayout(kInfoLayout)), logic_(*this) {}

TfrmInfo::~TfrmInfo() = default;

void TfrmInfo::ShowModal() {
  // The dialog stands at the centre of the page, wherever the main window
  // is.
  const OuterRect viewport = page::Viewport();
  const OuterRect place = CentredOn(page::InfoWidth(), page::InfoHeight(), viewport);
  // Its own loop, as a modal dialog's: each thing the user does in it runs
  // here until it closes.
  for (;;) {
    const std::string event = page::InfoNextEvent(place);
    // The dialog has no cancel button: Escape does not close it.
    if (event == "close") break;
    try {
      if (event == "activate") {
        logic_.Activated();
        FocusOK();
      } else if (InfoLogic::KnowsHandler(event)) {
        logic_.RunHandler(event);
      }
    } catch (...) {
      ShowErrorBox(std::current_exception());
    }
  }
  page::InfoHide();
}

std::string TfrmInfo::ProgramVersion() { return QUARNEL_VERSION; }

OsVersionRecord TfrmInfo::OsVersion() {
  // NAME, VERSION (as "major.minor.build", or empty) and the browser.
  const std::vector<std::string> facts = Fields(page::SystemFacts());
  OsVersionRecord record;
  record.system = facts.size() > 0 ? facts[0] : "";
  record.detail = facts.size() > 2 ? facts[2] : "";
  std::uint32_t numbers[3] = {};
  if (facts.size() > 1) {
    std::size_t at = 0;
    for (std::uint32_t& number : numbers) {
      if (at >= facts[1].size()) break;
      const std::size_t dot = facts[1].find('.', at);
      number = Number(facts[1].substr(at, dot - at));
      at = dot == std::string::npos ? facts[1].size() : dot + 1;
    }
  }
  record.major = numbers[0];
  record.minor = numbers[1];
  record.build = numbers[2];
  // A Windows system is one of the NT family, with the version the browser
  // tells, as the program for Windows names it.
  record.platformId = record.system == "Windows" ? 2 : kPlatformBrowser;
  return record;
}

MemoryStatus TfrmInfo::Memory() {
  const std::vector<std::string> facts = Fields(page::MemoryFacts());
  MemoryStatus memory;
  memory.totalPhys = facts.size() > 0 ? std::strtoull(facts[0].c_str(), nullptr, 10) : 0;
  memory.availPhys = facts.size() > 1 ? std::strtoull(facts[1].c_str(), nullptr, 10) : 0;
  return memory;
}

std::string TfrmInfo::ThousandsSeparator() { return page::ThousandsSeparator(); }

void TfrmInfo::ShowFirstPage() { page::InfoFirstPage(); }

void TfrmInfo::SetVersionText(const std::string& text) { page::SetText("lblVersion", text); }

void TfrmInfo::SetOsText(const std::string& text) { page::SetText("lblOS", text); }

void TfrmInfo::SetMemoryTexts(const std::string& physical, const std::string& availablePhysical,
                              const std::string& paging, const std::string& availablePaging) {
  page::SetText("lblMemory", physical);
  page::SetText("lblMemoryAvail", availablePhysical);
  page::SetText("lblPageMemory", paging);
  page::SetText("lblPageMemoryAvail", availablePaging);
}

std::string TfrmInfo::LinkText(InfoLink link) {
  const char* name = link == InfoLink::Homepage ? "sbtnHomepage"
                     : link == InfoLink::EMail  ? "sbtnEMail"
                     : link == InfoLink::Intel  ? "sbtnIntel"
                                                : "sbtnVerovev";
  // The web links show a name and keep their host in the hint.
  return LayoutLine(layout_, name)
      .Get(link == InfoLink::Homepage || link == InfoLink::EMail ? "caption" : "hint");
}

void TfrmInfo::FocusOK() { page::InfoFocusOK(); }

int TfrmInfo::Launch(const std::string& target) { return page::Launch(target); }

Answer TfrmInfo::ShowMessage(const MessageDescription& message) {
  return ShowMessageDialog(message);
}

void TfrmInfo::SetText(std::size_t index, const std::string& text) {
  page::SetText(layout_[index + 1].name, text);
}

}  // namespace quarnel
