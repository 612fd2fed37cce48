#include "web_page/quarnel_unit.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "failure/failure.h"
#include "resources/message_description.h"
#include "web_page/Info_Unit.h"
#include "web_page/json_text.h"
#include "web_page/message_dialogs.h"
#include "web_page/page_bridge.h"
#include "web_page/page_resources.h"

namespace quarnel {
namespace {

int PageNumber(Page page) { return page == Page::Source ? 0 : 1; }

// The loader's pieces: large enough that a big file takes few trips to the
// browser, small enough that the page draws between them.
constexpr std::int64_t kPiece = std::int64_t{4} << 20;

Desktop PageDesktop() {
  const OuterRect viewport = page::Viewport();
  return Desktop{{viewport}, viewport, viewport};
}

}  // namespace

TfrmConverter::TfrmConverter() : layout_(ParseFormLayout(kConverterLayout)), logic_(*this) {
  SetStringRows([](int id) { return OwnStringTable().Row(id); });
  logic_.UseFileDialogs(LayoutLine(layout_, "OpenDialog1"), LayoutLine(layout_, "SaveDialog1"));
  for (const LayoutEntry& entry : layout_)
    if (entry.className == "TMenuItem") captions_[entry.name] = entry.Get("caption");
}

TfrmConverter::~TfrmConverter() = default;

void TfrmConverter::Create() {
  page::BuildForms(LayoutJson(layout_), LayoutJson(ParseFormLayout(kInfoLayout)));
  for (const LayoutEntry& entry : layout_)
    if (entry.className == "TMenuItem") NameToolButton(entry.name, entry.Get("caption"));
  // The keys of the shortcuts the lists show, for the entries they run.
  std::string shortcuts = "[";
  for (const LayoutEntry& entry : layout_) {
    const std::optional<char> key = ShortcutLetter(entry.Get("shortcut"));
    if (!key) continue;
    if (shortcuts.size() > 1) shortcuts += ',';
    shortcuts += "{\"key\":" + JsonString(std::string(1, *key)) +
                 ",\"entry\":" + JsonString(entry.name) + '}';
  }
  page::SetShortcuts(shortcuts + ']');
  registration_ = std::make_unique<FormRegistration>(static_cast<TaggedControls&>(*this));
  RebuildMenuBar();
  Guarded([this] { logic_.Start(); });
  // The information dialog is made after the main window, so that nothing
  // the window's creation does reaches it.
  info_ = std::make_unique<TfrmInfo>();
  page::FocusPane(0);
}

template <typename Work>
void TfrmConverter::Guarded(Work&& work) {
  try {
    work();
  } catch (...) {
    ShowErrorBox(std::current_exception());
  }
}

void TfrmConverter::RunHandler(const std::string& handler) {
  if (ended_) return;
  Guarded([&] { logic_.RunHandler(handler); });
  CloseIfAskedAgain();
}

void TfrmConverter::OpenDropped(const std::string& name) {
  if (ended_ || !ConverterLogic::TakesDrop()) return;
  Guarded([&] { logic_.OpenFile(name); });
  CloseIfAskedAgain();
}

void TfrmConverter::HoldHandler(const std::string& handler) {
  if (!ended_) logic_.HoldHandler(handler);
}

void TfrmConverter::HoldClose() {
  if (!ended_) ConverterLogic::HoldClose();
}

void TfrmConverter::CloseIfAskedAgain() {
  if (!closeAgain_) return;
  closeAgain_ = false;
  Close();
}

void TfrmConverter::Close() {
  if (ended_ || !ConverterLogic::MayClose()) return;
  // Closing ends the program even when storing the settings failed: the
  // error box has told the user.
  Guarded([this] { logic_.Closing(); });
  ended_ = true;
  page::EndProgram();
}

void TfrmConverter::Activated() {
  if (!ended_) Guarded([this] { logic_.Activated(); });
}

// The panes.

void TfrmConverter::LoadSource(const std::string& fullName, Progress& progress) {
  // A file that cannot be read at all leaves the pane as it was.
  const std::int64_t size = page::FileSize(fullName);
  std::unique_ptr<char[]> piece(new char[kPiece]);
  std::int64_t n = size < 0 ? -1 : page::ReadFile(fullName, 0, std::min(kPiece, size), piece.get());
  if (n < 0) throw EFOpenError("Datei " + fullName + " kann nicht geöffnet werden");
  source_.Clear();
  source_.Reserve(static_cast<std::size_t>(size + size / 16 + 1024));
  CrLfNormalizer normaliser;
  OutputBuffer normalised;
  for (std::int64_t done = 0; n > 0;) {
    done += n;
    normalised.Clear();
    normaliser.Feed(std::string_view(piece.get(), static_cast<std::size_t>(n)), normalised);
    source_.Append(normalised.View());
    progress.Report(done, size);
    // A read that fails later ends the load: what came stays.
    n = done < size ? page::ReadFile(fullName, done, std::min(kPiece, size - done), piece.get())
                    : 0;
  }
  page::PaneChanged(0);
}

std::string TfrmConverter::SourceFirstLine() { return std::string(source_.Line(0)); }

std::string_view TfrmConverter::SourceText() { return source_.Text(); }

void TfrmConverter::ReserveTarget(std::size_t bytes) { target_.Reserve(bytes); }

void TfrmConverter::AppendTarget(std::string_view lines) {
  target_.Append(lines);
  page::PaneChanged(1);
}

void TfrmConverter::SaveTarget(const std::string& fullName, Progress& progress) {
  // The pane's text goes out as it stands, in pieces: its lines end with
  // CR LF, as the pane holds them.
  const std::string_view text = target_.Text();
  page::DownloadBegin(fullName.substr(fullName.find_last_of("\\/") + 1));
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(kPiece), text.size() - at);
    page::DownloadPiece(text.substr(at, n));
    at += n;
    progress.Report(static_cast<std::int64_t>(at), static_cast<std::int64_t>(text.size()));
  }
  page::DownloadEnd();
}

void TfrmConverter::ClearPane(Page page) {
  PaneOf(page).Clear();
  page::PaneChanged(PageNumber(page));
}

void TfrmConverter::CaretToStart(Page page) { page::PaneToStart(PageNumber(page)); }

void TfrmConverter::FocusPane(Page page) { page::FocusPane(PageNumber(page)); }

void TfrmConverter::ShowPage(Page page) { page::ShowPage(PageNumber(page)); }

Page TfrmConverter::ShownPage() { return page::ShownPage() == 1 ? Page::Target : Page::Source; }

void TfrmConverter::SetPageCaption(Page page, const std::string& caption) {
  page::SetText(page == Page::Source ? "TabSheet1" : "TabSheet2", caption);
  KeepContentsWhole();
}

void TfrmConverter::KeepContentsWhole() {
  // A caption that grew widens a frame that would cut it.
  if (page::FrameState() != 0) return;
  const OuterRect bounds = page::FrameBounds();
  if (bounds.width <= 0 || bounds.height <= 0) return;  // not laid out yet
  const OuterSize smallest = page::SmallestFrame();
  if (bounds.width < smallest.width || bounds.height < smallest.height)
    page::PlaceFrame({bounds.left, bounds.top, std::max(bounds.width, smallest.width),
                      std::max(bounds.height, smallest.height)});
}

// The commands' controls.

void TfrmConverter::SetEnabled(std::string_view control, bool enabled) {
  page::SetEnabled(control, enabled);
}

void TfrmConverter::SetChecked(std::string_view menuEntry, bool checked) {
  page::SetChecked(menuEntry, checked);
}

void TfrmConverter::SetCaption(std::string_view menuEntry, const std::string& caption) {
  if (const auto entry = captions_.find(menuEntry); entry != captions_.end())
    entry->second = caption;
  page::SetText(menuEntry, caption);
  NameToolButton(menuEntry, caption);
}

void TfrmConverter::NameToolButton(std::string_view menuEntry, const std::string& caption) {
  const std::string_view button = NamedButton(menuEntry);
  if (!button.empty()) page::SetName(button, SpokenCaption(caption));
}

void TfrmConverter::SetHint(std::string_view toolButton, const std::string& hint) {
  page::SetHint(toolButton, hint);
}

void TfrmConverter::DropMenuBar() { page::SetMenuBar("[]"); }

void TfrmConverter::RebuildMenuBar() {
  // One button per top entry of the main menu, with its caption as it is
  // now; the buttons keep it until they are made again.
  std::string json = "[";
  for (const LayoutEntry& entry : layout_) {
    if (entry.className != "TMenuItem" || entry.Get("parent") != "MainMenu1") continue;
    if (json.size() > 1) json += ',';
    json += "{\"entry\":" + JsonString(entry.name) +
            ",\"caption\":" + JsonString(captions_[entry.name]) + '}';
  }
  page::SetMenuBar(json + ']');
  KeepContentsWhole();
}

void TfrmConverter::SetTitle(const std::string& title) { page::SetTitle(title); }

int TfrmConverter::Tag(std::size_t index) const { return layout_[index + 1].Int("tag"); }

void TfrmConverter::SetText(std::size_t index, const std::string& text) {
  const LayoutEntry& entry = layout_[index + 1];
  // A tool button shows only its picture: its hint is what speaks.
  if (entry.className == "TToolButton") {
    page::SetHint(entry.name, text);
  } else {
    SetCaption(entry.name, text);
  }
}

// The dialogs.

std::optional<FileDialogChoice> TfrmConverter::AskFile(const FileDialogRequest& request) {
  const std::optional<std::string> chosen = page::ChooseFile(FileRequestJson(request));
  if (!chosen) return std::nullopt;
  const std::size_t tab = chosen->find('\t');
  FileDialogChoice choice;
  choice.filterIndex = std::max(1, std::atoi(chosen->substr(0, tab).c_str()));
  choice.fileName = tab == std::string::npos ? *chosen : chosen->substr(tab + 1);
  return choice;
}

Answer TfrmConverter::ShowMessage(const MessageDescription& message) {
  return ShowMessageDialog(message);
}

void TfrmConverter::ShowInfo() {
  info_->ShowModal();
  Activated();
}

PathKind TfrmConverter::Probe(const std::string&) {
  // A page sees no folder of the user's: a download never replaces a file
  // without the browser's own question.
  return PathKind::None;
}

// Long work.

void TfrmConverter::SetBusy(bool busy) {
  page::SetBusy(busy);
  // What is to be painted (a dialog just closed) is painted before the
  // work holds the page.
  if (busy) KeepResponsive();
}

void TfrmConverter::ShowStatus(const std::string& text) { page::ShowStatus(text); }

void TfrmConverter::KeepResponsive() { page::Yield(); }

void TfrmConverter::CloseAgain() { closeAgain_ = true; }

// The frame.

void TfrmConverter::CloseWindow() { Close(); }

OuterRect TfrmConverter::WindowBounds() { return page::FrameBounds(); }

WindowState TfrmConverter::State() {
  switch (page::FrameState()) {
    case 1:
      return WindowState::Maximized;
    case 2:
      return WindowState::Minimized;
    default:
      return WindowState::Normal;
  }
}

OuterRect TfrmConverter::RestoredBounds() { return page::RestoredBounds(); }

std::optional<std::pair<int, int>> TfrmConverter::UntoldPosition() { return std::nullopt; }

void TfrmConverter::PlaceWanted() {
  // The numbers stay as the settings gave them; the window stands where it
  // can be reached in the page, at least as big as its menu bar and page
  // tabs need.
  const OuterSize smallest = page::SmallestFrame();
  page::PlaceFrame(UsableBounds(*wanted_, smallest.width, smallest.height, PageDesktop()));
}

void TfrmConverter::Want(StoredValue which, int value) {
  wanted_ = WithStoredValue(wanted_, WindowBounds(), which, value);
  PlaceWanted();
}

void TfrmConverter::SetTop(int top) { Want(StoredValue::Top, top); }
void TfrmConverter::SetLeft(int left) { Want(StoredValue::Left, left); }
void TfrmConverter::SetHeight(int height) { Want(StoredValue::Height, height); }
void TfrmConverter::SetWidth(int width) { Want(StoredValue::Width, width); }

}  // namespace quarnel
