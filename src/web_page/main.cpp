// The page's entry points, which its script calls: the program's start, the
// events of the window's controls, and what the script reads of the panes to
// draw the lines in view. The calls that run the logic may wait for the
// user (they are called as asynchronous calls), the panes' are immediate.
#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "logic/long_work.h"
#include "logic/menu_keys.h"
#include "logic/text_colours.h"
#include "web_page/page_bridge.h"
#include "web_page/quarnel_unit.h"

namespace {

std::unique_ptr<quarnel::TfrmConverter> frmConverter;
// The page's key presses and releases, as every window takes them.
quarnel::WindowKeys windowKeys;

const quarnel::WebPane* PaneOf(int page) {
  return frmConverter ? &frmConverter->Pane(page == 1 ? 1 : 0) : nullptr;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void quarnel_start() {
  frmConverter = std::make_unique<quarnel::TfrmConverter>();
  frmConverter->Create();
}

EMSCRIPTEN_KEEPALIVE void quarnel_run(const char* handler) {
  if (frmConverter) frmConverter->RunHandler(handler);
}

EMSCRIPTEN_KEEPALIVE void quarnel_open_dropped(const char* name) {
  if (frmConverter) frmConverter->OpenDropped(name);
}

EMSCRIPTEN_KEEPALIVE void quarnel_close() {
  if (frmConverter) frmConverter->Close();
}

// What the page hands over while a call above still runs: these never wait.
EMSCRIPTEN_KEEPALIVE void quarnel_hold(const char* handler) {
  if (frmConverter) frmConverter->HoldHandler(handler);
}

EMSCRIPTEN_KEEPALIVE void quarnel_hold_close() {
  if (frmConverter) frmConverter->HoldClose();
}

EMSCRIPTEN_KEEPALIVE void quarnel_activated() {
  if (frmConverter) frmConverter->Activated();
}

// Where tests stand in for time: the pace of long work.
EMSCRIPTEN_KEEPALIVE void quarnel_set_work_pace(double quietMs, double updateMs) {
  quarnel::CurrentWorkPace().quietMs = static_cast<std::int64_t>(quietMs);
  quarnel::CurrentWorkPace().updateMs = static_cast<std::int64_t>(updateMs);
}

// The smallest frame, its width in the upper 16 bits and its height in the
// lower: what the user may shrink the window to.
EMSCRIPTEN_KEEPALIVE int quarnel_smallest_frame() {
  const quarnel::OuterSize smallest = quarnel::page::SmallestFrame();
  return std::min(smallest.width, 0x7fff) << 16 | std::min(smallest.height, 0xffff);
}

// The colour of a text over the information picture, 0xRRGGBB, from the
// mean colour the page measured beneath it.
EMSCRIPTEN_KEEPALIVE int quarnel_text_over_picture(int red, int green, int blue) {
  const quarnel::Rgb text =
      quarnel::TextOverPicture({static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                                static_cast<std::uint8_t>(blue)});
  return text.red << 16 | text.green << 8 | text.blue;
}

EMSCRIPTEN_KEEPALIVE int quarnel_ended() { return frmConverter && frmConverter->Ended() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE double quarnel_pane_count(int page) {
  const quarnel::WebPane* pane = PaneOf(page);
  return pane ? static_cast<double>(pane->Count()) : 0;
}

EMSCRIPTEN_KEEPALIVE const char* quarnel_pane_line(int page, double index) {
  const quarnel::WebPane* pane = PaneOf(page);
  return pane ? pane->Line(static_cast<std::size_t>(index)).data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE double quarnel_pane_line_length(int page, double index) {
  const quarnel::WebPane* pane = PaneOf(page);
  return pane ? static_cast<double>(pane->Line(static_cast<std::size_t>(index)).size()) : 0;
}

EMSCRIPTEN_KEEPALIVE double quarnel_pane_widest(int page) {
  const quarnel::WebPane* pane = PaneOf(page);
  return pane ? static_cast<double>(pane->Widest()) : 0;
}

EMSCRIPTEN_KEEPALIVE double quarnel_pane_size(int page) {
  const quarnel::WebPane* pane = PaneOf(page);
  return pane ? static_cast<double>(pane->Text().size()) : 0;
}

EMSCRIPTEN_KEEPALIVE const char* quarnel_pane_text(int page) {
  const quarnel::WebPane* pane = PaneOf(page);
  return pane ? pane->Text().data() : nullptr;
}

// What a key press or release means to the window: `key` 0 Alt, 1 F10,
// 2 Tab, 3 any other; the answer 0 nothing, 1 toggle the menu bar's
// highlight, 2 the next page, 3 the page before.
EMSCRIPTEN_KEEPALIVE int quarnel_window_key(int key, int down, int repeat, int shift, int ctrl) {
  using quarnel::Key;
  quarnel::KeyEvent event;
  event.key = key == 0 ? Key::Alt : key == 1 ? Key::F10 : key == 2 ? Key::Tab : Key::Other;
  event.down = down != 0;
  event.repeat = repeat != 0;
  event.shift = shift != 0;
  event.ctrl = ctrl != 0;
  switch (windowKeys.Take(event)) {
    case quarnel::KeyMeaning::None:
      return 0;
    case quarnel::KeyMeaning::ToggleMenuBar:
      return 1;
    case quarnel::KeyMeaning::NextPage:
      return 2;
    case quarnel::KeyMeaning::PreviousPage:
      return 3;
  }
  return 0;
}

// A letter typed in an open list, whose entries' captions come one a line
// (an empty line for a separator): -1 when no entry has it, else twice the
// entry's index, plus one when the entry runs at once (see LetterInList).
EMSCRIPTEN_KEEPALIVE int quarnel_list_letter(const char* captions, int highlighted,
                                             const char* letter) {
  std::vector<std::string> lines;
  std::istringstream text(captions);
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  const quarnel::ListLetter choice = quarnel::LetterInList(lines, highlighted, letter);
  return choice.entry < 0 ? -1 : choice.entry * 2 + (choice.run ? 1 : 0);
}

}  // extern "C"
