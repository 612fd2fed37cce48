// What the page's C++ asks of its script (page/*.js), the one place where
// the module calls out: the script draws the forms, runs the browser's file
// chooser, downloads, storage and links, and waits for the user's answers.
// The functions marked "waits" suspend the module until the answer comes,
// while the page goes on (the module is built with Asyncify).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "logic/window_bounds.h"

namespace quarnel::page {

// The forms: built from their layouts; the main window shown.
void BuildForms(const std::string& converterLayoutJson, const std::string& infoLayoutJson);

// A control of either form by its layout name.
void SetEnabled(std::string_view name, bool enabled);
void SetChecked(std::string_view name, bool checked);
// The text a control shows: a caption, a label's or a page's text.
void SetText(std::string_view name, const std::string& text);
// A tool button's or a link's hint.
void SetHint(std::string_view name, const std::string& hint);
// What screen readers call a control.
void SetName(std::string_view name, const std::string& spoken);
// The menu bar's buttons, made from these captions; none: no buttons.
void SetMenuBar(const std::string& captionsJson);
// The keys that run menu entries: [{"key":"O","entry":"mnuOpen"}, ...].
void SetShortcuts(const std::string& shortcutsJson);
void SetTitle(const std::string& title);

// The pages and their panes; 0 the source, 1 the target.
void ShowPage(int page);
int ShownPage();
void PaneChanged(int page);
void PaneToStart(int page);
void FocusPane(int page);

// Long work.
void SetBusy(bool busy);
void ShowStatus(const std::string& text);
// Lets the page draw and take events; waits.
void Yield();

// The main window's frame within the page's viewport, which is its screen.
OuterRect FrameBounds();
OuterRect RestoredBounds();
OuterRect Viewport();
// 0 normal, 1 maximised, 2 minimised.
int FrameState();
void PlaceFrame(const OuterRect& bounds);
// The smallest frame that keeps the menu bar and the page tabs whole, as
// the page lays them out now (SmallestOuterSize).
OuterSize SmallestFrame();
// The window has closed: the program has ended.
void EndProgram();

// Dialogs; each waits for its answer. A message's answer as the Answer's
// number.
int Message(const std::string& messageJson);
// The file the user chose, as "FILTER<tab>NAME"; nothing when cancelled.
std::optional<std::string> ChooseFile(const std::string& requestJson);

// The files the user gave the page (chosen or dropped), by name: their size
// (-1 for none), and `size` bytes from `offset` into `into` (the count read,
// -1 when the file can no longer be read); the read waits.
std::int64_t FileSize(const std::string& name);
std::int64_t ReadFile(const std::string& name, std::int64_t offset, std::int64_t size, char* into);

// A download of the pieces given between begin and end.
void DownloadBegin(const std::string& name);
void DownloadPiece(std::string_view piece);
void DownloadEnd();

// The browser's storage for the page: false where it refuses.
bool StorageHasKey(const std::string& key);
bool StorageMakeKey(const std::string& key);
std::optional<std::string> StorageValue(const std::string& key);
bool StorageSetValue(const std::string& key, const std::string& value);

// The information dialog: shown at `place` (or where it stands), and the
// next thing the user did in it: a handler's name, "close" for OK or the
// close box, "activate" once it is shown; waits.
std::string InfoNextEvent(const OuterRect& place);
void InfoHide();
int InfoWidth();
int InfoHeight();
// What the page can know of the system, as "NAME<tab>VERSION<tab>BROWSER";
// waits, as the browser answers later.
std::string SystemFacts();
// Memory as "TOTAL<tab>AVAILABLE" bytes, 0 where the page cannot know.
std::string MemoryFacts();
std::string ThousandsSeparator();
// Opens a link target in the browser: above 32 when it did.
int Launch(const std::string& target);
void InfoFocusOK();
void InfoFirstPage();

}  // namespace quarnel::page
