/*
 * Carries calls from C++ to the script's QuarnelPage object and brings the answers back. A stub
 * made with EM_JS or EM_ASYNC_JS turns pointers into script values, and a thin function in
 * quarnel::page wraps it in C++ types. Structured data crosses as JSON, rectangles through memory
 * the caller lends. The async stubs suspend the module until the script's promise settles, so
 * exported functions may be entered before such a call returns. A download needs its begin, pieces
 * and end in that order.
 */
#include "web_page/page_bridge.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

// Each call hands its texts over as UTF-8 and the script's answers come back
// the same way; a text the script gives is the module's to free. The bodies
// are the script's language, which the C++ formatter would mangle.
// clang-format off
EM_JS(void, page_build_forms, (const char* converter, const char* info), {
  QuarnelPage.buildForms(JSON.parse(UTF8ToString(converter)), JSON.parse(UTF8ToString(info)));
});
// The name comes from a string view, which need not end in a zero byte, so its length goes along
// to bound the read. Texts that come from c_str() need no length.
EM_JS(void, page_set_enabled, (const char* name, int length, int enabled),
      { QuarnelPage.setEnabled(UTF8ToString(name, length), enabled != 0); });
EM_JS(void, page_set_checked, (const char* name, int length, int checked),
      { QuarnelPage.setChecked(UTF8ToString(name, length), checked != 0); });
EM_JS(void, page_set_text, (const char* name, int length, const char* text),
      { QuarnelPage.setText(UTF8ToString(name, length), UTF8ToString(text)); });
EM_JS(void, page_set_hint, (const char* name, int length, const char* text),
      { QuarnelPage.setHint(UTF8ToString(name, length), UTF8ToString(text)); });
EM_JS(void, page_set_name, (const char* name, int length, const char* text),
      { QuarnelPage.setName(UTF8ToString(name, length), UTF8ToString(text)); });
EM_JS(void, page_set_menu_bar, (const char* captions),
      { QuarnelPage.setMenuBar(JSON.parse(UTF8ToString(captions))); });
EM_JS(void, page_set_shortcuts, (const char* shortcuts),
      { QuarnelPage.setShortcuts(JSON.parse(UTF8ToString(shortcuts))); });
EM_JS(void, page_set_title, (const char* title), { QuarnelPage.setTitle(UTF8ToString(title)); });
EM_JS(void, page_show_page, (int page), { QuarnelPage.showPage(page); });
EM_JS(int, page_shown_page, (), { return QuarnelPage.shownPage(); });
EM_JS(void, page_pane_changed, (int page), { QuarnelPage.paneChanged(page); });
EM_JS(void, page_pane_to_start, (int page), { QuarnelPage.paneToStart(page); });
EM_JS(void, page_focus_pane, (int page), { QuarnelPage.focusPane(page); });
EM_JS(void, page_set_busy, (int busy), { QuarnelPage.setBusy(busy != 0); });
EM_JS(void, page_show_status, (const char* text), { QuarnelPage.showStatus(UTF8ToString(text)); });
EM_ASYNC_JS(void, page_yield, (), { await QuarnelPage.yieldToPage(); });
// `out` is a byte address while HEAP32 counts in ints of four bytes, so shifting right by two
// gives the index: address 4096 becomes 1024, and top lands at 1025. The order left, top, width,
// height must match what Bounds unpacks.
EM_JS(void, page_frame_bounds, (int which, int* out), {
  const r = QuarnelPage.frameBounds(which);
  HEAP32[out >> 2] = r.left;
  HEAP32[(out >> 2) + 1] = r.top;
  HEAP32[(out >> 2) + 2] = r.width;
  HEAP32[(out >> 2) + 3] = r.height;
});
EM_JS(int, page_frame_state, (), { return QuarnelPage.frameState(); });
// Writes seven ints, so `out` needs room for that many; the array in SmallestFrame and its indices
// depend on this count and order.
EM_JS(void, page_must_show, (int* out), {
  const measured = QuarnelPage.mustShow();
  for (let i = 0; i < 7; ++i) HEAP32[(out >> 2) + i] = measured[i];
});
EM_JS(void, page_place_frame, (int left, int top, int width, int height),
      { QuarnelPage.placeFrame(left, top, width, height); });
EM_JS(void, page_end_program, (), { QuarnelPage.endProgram(); });
EM_ASYNC_JS(int, page_message, (const char* message),
            { return await QuarnelPage.message(JSON.parse(UTF8ToString(message))); });
// The request is read before the wait begins. The loose comparison with null also catches
// undefined; either becomes a null pointer, which Taken turns into no choice.
EM_ASYNC_JS(char*, page_choose_file, (const char* request), {
  const chosen = await QuarnelPage.chooseFile(JSON.parse(UTF8ToString(request)));
  return chosen == null ? 0 : allocateUTF8(chosen);
});
EM_JS(double, page_file_size, (const char* name),
      { return QuarnelPage.fileSize(UTF8ToString(name)); });
// The buffer at `into` must stay alive and hold `size` bytes until the answer comes, as the bytes
// are copied in only after the wait. HEAPU8 is looked up after the await too, so memory that grew
// meanwhile is written through its current view. Offsets and sizes travel as double, exact for
// whole numbers up to 2^53.
EM_ASYNC_JS(double, page_read_file, (const char* name, double offset, double size, char* into), {
  const bytes = await QuarnelPage.readFile(UTF8ToString(name), offset, size);
  if (bytes == null) return -1;
  HEAPU8.set(bytes, into);
  return bytes.length;
});
EM_JS(void, page_download_begin, (const char* name),
      { QuarnelPage.downloadBegin(UTF8ToString(name)); });
// slice copies the bytes out of the module's memory, so the script may keep a piece after the
// caller has reused its buffer; a subarray would only be a view.
EM_JS(void, page_download_piece, (const char* piece, int length),
      { QuarnelPage.downloadPiece(HEAPU8.slice(piece, piece + length)); });
EM_JS(void, page_download_end, (), { QuarnelPage.downloadEnd(); });
EM_JS(int, page_storage_has_key, (const char* key),
      { return QuarnelPage.storageHasKey(UTF8ToString(key)) ? 1 : 0; });
EM_JS(int, page_storage_make_key, (const char* key),
      { return QuarnelPage.storageMakeKey(UTF8ToString(key)) ? 1 : 0; });
// Null becomes a null pointer, while an empty text becomes a pointer to a lone zero byte, so the
// two stay distinct in C++.
EM_JS(char*, page_storage_value, (const char* key), {
  const value = QuarnelPage.storageValue(UTF8ToString(key));
  return value == null ? 0 : allocateUTF8(value);
});
EM_JS(int, page_storage_set_value, (const char* key, const char* value),
      { return QuarnelPage.storageSetValue(UTF8ToString(key), UTF8ToString(value)) ? 1 : 0; });
EM_ASYNC_JS(char*, page_info_next_event, (int left, int top),
            { return allocateUTF8(await QuarnelPage.infoNextEvent(left, top)); });
EM_JS(void, page_info_hide, (), { QuarnelPage.infoHide(); });
EM_JS(int, page_info_size, (int which), { return QuarnelPage.infoSize(which); });
EM_ASYNC_JS(char*, page_system_facts, (),
            { return allocateUTF8(await QuarnelPage.systemFacts()); });
EM_JS(char*, page_memory_facts, (), { return allocateUTF8(QuarnelPage.memoryFacts()); });
EM_JS(char*, page_thousands_separator, (),
      { return allocateUTF8(QuarnelPage.thousandsSeparator()); });
EM_JS(int, page_launch, (const char* target), { return QuarnelPage.launch(UTF8ToString(target)); });
EM_JS(void, page_info_focus_ok, (), { QuarnelPage.infoFocusOK(); });
EM_JS(void, page_info_first_page, (), { QuarnelPage.infoFirstPage(); });
// clang-format on

namespace quarnel::page {
namespace {

// A text the script allocated, taken over and freed.
std::optional<std::string> Taken(char* text) {
  // Null means the script gave no text, which is not the same as an empty one. The copy must come
  // before the free, and a pointer may be passed here only once.
  if (text == nullptr) return std::nullopt;
  std::string taken(text);
  std::free(text);
  return taken;
}

int Length(std::string_view text) { return static_cast<int>(text.size()); }

// `which` picks the rectangle: 0 the frame, 1 its restored bounds, 2 the viewport. The stub fills
// the array before it returns, so a local one will do.
OuterRect Bounds(int which) {
  int values[4] = {};
  page_frame_bounds(which, values);
  return {values[0], values[1], values[2], values[3]};
}

}  // namespace

void BuildForms(const std::string& converterLayoutJson, const std::string& infoLayoutJson) {
  page_build_forms(converterLayoutJson.c_str(), infoLayoutJson.c_str());
}
void SetEnabled(std::string_view name, bool enabled) {
  page_set_enabled(name.data(), Length(name), enabled);
}
void SetChecked(std::string_view name, bool checked) {
  page_set_checked(name.data(), Length(name), checked);
}
void SetText(std::string_view name, const std::string& text) {
  page_set_text(name.data(), Length(name), text.c_str());
}
void SetHint(std::string_view name, const std::string& hint) {
  page_set_hint(name.data(), Length(name), hint.c_str());
}
void SetName(std::string_view name, const std::string& spoken) {
  page_set_name(name.data(), Length(name), spoken.c_str());
}
void SetMenuBar(const std::string& captionsJson) { page_set_menu_bar(captionsJson.c_str()); }
void SetShortcuts(const std::string& shortcutsJson) { page_set_shortcuts(shortcutsJson.c_str()); }
void SetTitle(const std::string& title) { page_set_title(title.c_str()); }
void ShowPage(int page) { page_show_page(page); }
int ShownPage() { return page_shown_page(); }
void PaneChanged(int page) { page_pane_changed(page); }
void PaneToStart(int page) { page_pane_to_start(page); }
void FocusPane(int page) { page_focus_pane(page); }
void SetBusy(bool busy) { page_set_busy(busy); }
void ShowStatus(const std::string& text) { page_show_status(text.c_str()); }
void Yield() { page_yield(); }
OuterRect FrameBounds() { return Bounds(0); }
OuterRect RestoredBounds() { return Bounds(1); }
OuterRect Viewport() { return Bounds(2); }
int FrameState() { return page_frame_state(); }
void PlaceFrame(const OuterRect& bounds) {
  page_place_frame(bounds.left, bounds.top, bounds.width, bounds.height);
}
OuterSize SmallestFrame() {
  // Where the menu bar and the tabs end, the status bar's height and the
  // frame's width and height around the client area.
  int measured[7] = {};
  page_must_show(measured);
  // Indices 0 to 3 are two pairs, 4 is the status bar's height, and 5 and 6 are what the frame
  // adds in width and height.
  return SmallestOuterSize({measured[0], measured[1]}, {measured[2], measured[3]}, measured[4],
                           {measured[5], measured[6], 0, 0});
}
void EndProgram() { page_end_program(); }
// The number is passed on unchecked; ShowMessageDialog brings it into the range of Answer.
int Message(const std::string& messageJson) { return page_message(messageJson.c_str()); }
std::optional<std::string> ChooseFile(const std::string& requestJson) {
  return Taken(page_choose_file(requestJson.c_str()));
}
std::int64_t FileSize(const std::string& name) {
  return static_cast<std::int64_t>(page_file_size(name.c_str()));
}
std::int64_t ReadFile(const std::string& name, std::int64_t offset, std::int64_t size, char* into) {
  return static_cast<std::int64_t>(
      page_read_file(name.c_str(), static_cast<double>(offset), static_cast<double>(size), into));
}
void DownloadBegin(const std::string& name) { page_download_begin(name.c_str()); }
// The length goes with the pointer, so a piece may hold zero bytes and needs no terminator.
void DownloadPiece(std::string_view piece) { page_download_piece(piece.data(), Length(piece)); }
void DownloadEnd() { page_download_end(); }
bool StorageHasKey(const std::string& key) { return page_storage_has_key(key.c_str()) != 0; }
bool StorageMakeKey(const std::string& key) { return page_storage_make_key(key.c_str()) != 0; }
std::optional<std::string> StorageValue(const std::string& key) {
  return Taken(page_storage_value(key.c_str()));
}
bool StorageSetValue(const std::string& key, const std::string& value) {
  return page_storage_set_value(key.c_str(), value.c_str()) != 0;
}
// Only the corner of `place` crosses to the script, not its width or height. A missing text is
// answered as "close", so the caller sees the dialog as closed.
std::string InfoNextEvent(const OuterRect& place) {
  return Taken(page_info_next_event(place.left, place.top)).value_or("close");
}
void InfoHide() { page_info_hide(); }
int InfoWidth() { return page_info_size(0); }
int InfoHeight() { return page_info_size(1); }
// Here and in MemoryFacts no text and an empty text look the same to the caller.
std::string SystemFacts() { return Taken(page_system_facts()).value_or(""); }
std::string MemoryFacts() { return Taken(page_memory_facts()).value_or(""); }
std::string ThousandsSeparator() { return Taken(page_thousands_separator()).value_or("."); }
int Launch(const std::string& target) { return page_launch(target.c_str()); }
void InfoFocusOK() { page_info_focus_ok(); }
void InfoFirstPage() { page_info_first_page(); }

}  // namespace quarnel::page
