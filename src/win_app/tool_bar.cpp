#include "win_app/tool_bar.h"

#include <commctrl.h>

#include "win_app/images.h"
#include "win_app/screen.h"
#include "win_platform/wide_text.h"

namespace quarnel {
namespace {

constexpr int kFirstId = 2000;

}  // namespace

ToolBar::ToolBar(const std::vector<LayoutEntry>& layout,
                 std::function<void(const std::string&)> click)
    : click_(std::move(click)) {
  for (const LayoutEntry& line : layout) {
    if (line.className != "TToolButton" && line.className != "TToolSeparator") continue;
    Button button;
    button.name = line.name;
    button.hint = line.Get("hint");
    button.onclick = line.Get("onclick");
    button.tag = line.Int("tag");
    button.image = line.Int("image", -1);
    button.width = line.Int("width", 8);
    button.enabled = line.Int("enabled", 1) != 0;
    button.id = line.className == "TToolButton" ? kFirstId + static_cast<int>(buttons_.size()) : 0;
    buttons_.push_back(std::move(button));
  }
}

void ToolBar::Create(HWND owner, int id) {
  bar_ = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                         WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TRANSPARENT |
                             TBSTYLE_TOOLTIPS | CCS_NORESIZE | CCS_NODIVIDER | CCS_NOPARENTALIGN,
                         0, 0, 0, 0, owner, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
  SendMessageW(bar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  const Pictures& pictures = SharedPictures(Scaled(16));
  SendMessageW(bar_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(pictures.normal));
  SendMessageW(bar_, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(pictures.greyed));
  for (const Button& made : buttons_) {
    TBBUTTON button{};
    if (made.id == 0) {
      button.fsStyle = BTNS_SEP;
      button.iBitmap = Scaled(made.width);
    } else {
      button.iBitmap = made.image;
      button.idCommand = made.id;
      button.fsState = made.enabled ? TBSTATE_ENABLED : 0;
      button.fsStyle = BTNS_BUTTON;
    }
    SendMessageW(bar_, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
  }
  SendMessageW(bar_, TB_AUTOSIZE, 0, 0);
}

SIZE ToolBar::Size() const {
  SIZE size{};
  SendMessageW(bar_, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size));
  return size;
}

const ToolBar::Button* ToolBar::Find(std::string_view name) const {
  for (const Button& button : buttons_)
    if (button.name == name) return &button;
  return nullptr;
}

void ToolBar::SetHint(std::string_view name, const std::string& hint) {
  for (Button& button : buttons_)
    if (button.name == name) button.hint = hint;
}

void ToolBar::SetEnabled(std::string_view name, bool enabled) {
  for (Button& button : buttons_) {
    if (button.name != name) continue;
    button.enabled = enabled;
    SendMessageW(bar_, TB_ENABLEBUTTON, static_cast<WPARAM>(button.id), enabled);
  }
}

std::string ToolBar::Hint(std::string_view name) const {
  const Button* button = Find(name);
  return button != nullptr ? button->hint : std::string();
}

bool ToolBar::Enabled(std::string_view name) const {
  const Button* button = Find(name);
  return button != nullptr &&
         SendMessageW(bar_, TB_ISBUTTONENABLED, static_cast<WPARAM>(button->id), 0) != 0;
}

int ToolBar::Id(std::string_view name) const {
  const Button* button = Find(name);
  return button != nullptr ? button->id : 0;
}

bool ToolBar::Command(int id) {
  for (const Button& button : buttons_) {
    if (button.id == 0 || button.id != id) continue;
    if (SendMessageW(bar_, TB_ISBUTTONENABLED, static_cast<WPARAM>(id), 0)) click_(button.onclick);
    return true;
  }
  return false;
}

bool ToolBar::Notify(NMHDR& header) {
  if (header.code != TTN_GETDISPINFOW) return false;
  for (const Button& button : buttons_) {
    if (button.id == 0 || static_cast<UINT_PTR>(button.id) != header.idFrom) continue;
    tip_ = Wide(button.hint);
    reinterpret_cast<NMTTDISPINFOW&>(header).lpszText = tip_.data();
    return true;
  }
  return false;
}

}  // namespace quarnel
