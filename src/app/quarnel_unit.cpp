/*
 * Builds the main window from its form layout and stands between Qt and the program logic held in
 * logic_. Clicks, activation, closing and dropped files go from the window to logic_; the logic in
 * turn works through the window's other methods to fill panes, ask for files, show messages and
 * switch commands. Qt types stay on this side: texts cross as UTF-8 std::string, and settings and
 * progress go through two small adapters. The components must be loaded and bound before anything
 * else touches them, and the settings store must exist before the logic's own FormCreate runs.
 */
#include "app/quarnel_unit.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "app/AgOpenDialog.h"
#include "app/MenuBar.h"
#include "app/long_work.h"
#include "desktop/exceptions.h"
#include "desktop/registry.h"
#include "desktop/window_frame.h"
#include "lang/sprache.h"
#include "widgets/application.h"
#include "widgets/components.h"
#include "widgets/form_loader.h"
#include "widgets/message_dialogs.h"
#include "widgets/rich_edit.h"

namespace quarnel {

// Does not own the store: the holder inside TfrmConverter::FormCreate does. It is nullptr until
// the first window has run that method.
TRegistry* SettingsStore = nullptr;

namespace {

// Makes these classes known by name to the form loader, so it has to run before LoadFormLayout
// meets them in a layout.
void RegisterAppComponents() {
  // The initializer of a static local runs once per program, so a second window does not register
  // the classes again.
  static const bool registered = [] {
    RegisterComponentClass(
        "TMenuBar", [](QObject* parent) { return new TMenuBar(qobject_cast<QWidget*>(parent)); });
    RegisterComponentClass("TAgOpenDialog",
                           [](QObject* parent) { return new TAgOpenDialog(parent); });
    RegisterComponentClass("TAgSaveDialog",
                           [](QObject* parent) { return new TAgSaveDialog(parent); });
    return true;
  }();
  (void)registered;
}

// fromStdString reads the bytes as UTF-8, the counterpart of the toStdString calls below, so names
// with umlauts survive the way to the logic and back.
QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// The settings store the logic reads and writes, over the user's settings
// file.
class SettingsFileKeys : public SettingsKeys {
 public:
  // Keeps a reference only, so the registry must outlive this object.
  explicit SettingsFileKeys(TRegistry& registry) : registry_(registry) {}
  bool KeyExists(const std::string& path) override { return registry_.KeyExists(FromUtf8(path)); }
  bool OpenKey(const std::string& path, bool canCreate) override {
    return registry_.OpenKey(FromUtf8(path), canCreate);
  }
  void CreateKey(const std::string& path) override { registry_.CreateKey(FromUtf8(path)); }
  std::int32_t ReadInteger(const std::string& name) override {
    return registry_.ReadInteger(FromUtf8(name));
  }
  void WriteInteger(const std::string& name, std::int32_t value) override {
    registry_.WriteInteger(FromUtf8(name), value);
  }

 private:
  TRegistry& registry_;
};

// Long work as the logic sees it.
class LongWorkProgress : public Progress {
 public:
  // Building the adapter already starts the work: LongWork's constructor sets the wait cursor,
  // counts itself as running and handles pending events other than user input. Destroying the
  // adapter undoes the cursor and the count.
  LongWorkProgress(QStatusBar* bar, int stringId) : work_(bar, stringId) {}
  void Report(std::int64_t done, std::int64_t total) override { work_.Report(done, total); }

 private:
  LongWork work_;
};

}  // namespace

// The order of the steps matters: register the classes, load the layout, bind the pointers, and
// only then make the shortcuts and run FormCreate, which use them. The function handed to
// placement_ reads MenuBar1 when it is called, not here, so it must not be called before
// BindComponents. It gives the lower right corner of the menu buttons in window coordinates: with
// the bar at (0, 0), buttons 180 wide and a height of 24, that is (180, 24).
TfrmConverter::TfrmConverter(QWidget* parent)
    : QWidget(parent), placement_(this, [this] {
        return MenuBar1->mapTo(this, QPoint(MenuBar1->ContentWidth(), MenuBar1->height()));
      }) {
  RegisterAppComponents();
  const QList<QObject*> components = LoadFormLayout(this, ":/forms/frmConverter.form");
  BindComponents();
  RegisterForm(this, components);
  CreateShortcuts();
  setAcceptDrops(true);
  // The panes would take a dropped file's name as text; the window opens it.
  RichEdit1->setAcceptDrops(false);
  RichEdit2->setAcceptDrops(false);
  // In a scroll area the viewport is the child that lies under the pointer, so it has to refuse
  // drops as well as the pane around it; only then does the drag reach the window's own handlers.
  RichEdit1->viewport()->setAcceptDrops(false);
  RichEdit2->viewport()->setAcceptDrops(false);
  // The creation handler runs under a guard: a failure shows the error box,
  // skips the rest of the handler, and the window is made all the same.
  RunGuarded([this] { FormCreate(); });
  // The window manager's frame is asked for now, so that the answer is
  // there when the window first shows.
  AskFrameExtents(this);
}

TfrmConverter::~TfrmConverter() = default;

// Looks each component up by the name it bears in the form layout, so renaming one there means
// changing the string here too. It must follow LoadFormLayout, which creates the components.
void TfrmConverter::BindComponents() {
  CoolBar1 = FindComponent<TCoolBar>(this, "CoolBar1");
  MenuBar1 = FindComponent<TMenuBar>(this, "MenuBar1");
  ToolBar1 = FindComponent<TToolBar>(this, "ToolBar1");
  tbnOpen = FindComponent<TToolButton>(this, "tbnOpen");
  tbnSave = FindComponent<TToolButton>(this, "tbnSave");
  tbnSaveAs = FindComponent<TToolButton>(this, "tbnSaveAs");
  tbnClose = FindComponent<TToolButton>(this, "tbnClose");
  ToolButton3 = FindComponent<TToolSeparator>(this, "ToolButton3");
  tbnSwitch = FindComponent<TToolButton>(this, "tbnSwitch");
  tbnConvert = FindComponent<TToolButton>(this, "tbnConvert");
  ToolButton4 = FindComponent<TToolSeparator>(this, "ToolButton4");
  tbnQuit = FindComponent<TToolButton>(this, "tbnQuit");
  StatusBar1 = FindComponent<TStatusBar>(this, "StatusBar1");
  PageControl1 = FindComponent<TPageControl>(this, "PageControl1");
  TabSheet1 = FindComponent<TTabSheet>(this, "TabSheet1");
  RichEdit1 = FindComponent<TRichEdit>(this, "RichEdit1");
  TabSheet2 = FindComponent<TTabSheet>(this, "TabSheet2");
  RichEdit2 = FindComponent<TRichEdit>(this, "RichEdit2");
  OpenDialog1 = FindComponent<TAgOpenDialog>(this, "OpenDialog1");
  SaveDialog1 = FindComponent<TAgSaveDialog>(this, "SaveDialog1");
  MainMenu1 = FindComponent<TMainMenu>(this, "MainMenu1");
  mnuDatei = FindComponent<TMenuItem>(this, "mnuDatei");
  mnuOpen = FindComponent<TMenuItem>(this, "mnuOpen");
  mnuSave = FindComponent<TMenuItem>(this, "mnuSave");
  mnuSaveAs = FindComponent<TMenuItem>(this, "mnuSaveAs");
  mnuClose = FindComponent<TMenuItem>(this, "mnuClose");
  N2 = FindComponent<TMenuItem>(this, "N2");
  mnuSwitch = FindComponent<TMenuItem>(this, "mnuSwitch");
  mnuConvert = FindComponent<TMenuItem>(this, "mnuConvert");
  N1 = FindComponent<TMenuItem>(this, "N1");
  mnuQuit = FindComponent<TMenuItem>(this, "mnuQuit");
  mnuLanguage = FindComponent<TMenuItem>(this, "mnuLanguage");
  mnuDeutsch = FindComponent<TMenuItem>(this, "mnuDeutsch");
  mnuEnglish = FindComponent<TMenuItem>(this, "mnuEnglish");
  mnuHelp = FindComponent<TMenuItem>(this, "mnuHelp");
  mnuInfo = FindComponent<TMenuItem>(this, "mnuInfo");
  ImageList1 = FindComponent<TImageList>(this, "ImageList1");

  // A button that shows only a picture is named by the command it runs; the
  // Quit button's hint is the Close button's once the language has been
  // applied, so the hint cannot name it.
  const QPair<TToolButton*, TMenuItem*> commands[] = {
      {tbnOpen, mnuOpen},   {tbnSave, mnuSave},     {tbnSaveAs, mnuSaveAs},
      {tbnClose, mnuClose}, {tbnSwitch, mnuSwitch}, {tbnConvert, mnuConvert},
      {tbnQuit, mnuQuit}};
  for (const auto& [button, entry] : commands) button->NameAfter(entry);
}

void TfrmConverter::CreateShortcuts() {
  // The window has no menu of its own, so the shortcuts the lists show are
  // made here. Ctrl+C is left to the panes, where it copies.
  const QPair<QKeySequence, TMenuItem*> keys[] = {{QKeySequence(Qt::CTRL | Qt::Key_O), mnuOpen},
                                                  {QKeySequence(Qt::CTRL | Qt::Key_S), mnuSave},
                                                  {QKeySequence(Qt::CTRL | Qt::Key_Q), mnuQuit}};
  for (const auto& [key, entry] : keys) {
    auto* shortcut = new QShortcut(key, this);
    shortcut->setContext(Qt::WindowShortcut);
    // The key runs the entry's Click, so it takes the same way as choosing the entry in the menu.
    connect(shortcut, &QShortcut::activated, entry, &TMenuItem::Click);
  }
}

void TfrmConverter::FormCreate() {
  // The store lives as long as the program; the holder only hands it back
  // at exit (or when a later window makes its own, as tests do).
  static std::unique_ptr<TRegistry> holder;
  holder = std::make_unique<TRegistry>();
  SettingsStore = holder.get();
  // Must be in place before the call below, because the logic reaches the store through
  // Settings(), which dereferences settings_.
  settings_ = std::make_unique<SettingsFileKeys>(*holder);
  logic_.FormCreate();
}

void TfrmConverter::LoadSettings() { logic_.LoadSettings(); }
void TfrmConverter::CreateSettings() { logic_.CreateSettings(); }
void TfrmConverter::SaveSettings() { logic_.SaveSettings(); }

QRect TfrmConverter::OuterBounds() const { return placement_.OuterBounds(); }

QSize TfrmConverter::MinimumOuterSize() const { return placement_.MinimumOuterSize(); }

// A spontaneous show comes from the window system, for instance when a minimized window is
// restored; one caused by show() is not spontaneous. The placement is told which it is before the
// base class handles the event.
void TfrmConverter::showEvent(QShowEvent* event) {
  placement_.Showing(event->spontaneous());
  QWidget::showEvent(event);
}

void TfrmConverter::FormActivate() { logic_.FormActivate(); }

void TfrmConverter::FormClose() { logic_.FormClose(); }

void TfrmConverter::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // ActivationChange arrives both when the window gains and when it loses activation; the second
  // test lets only the gain through.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TfrmConverter::closeEvent(QCloseEvent* event) {
  // A close asked for while long work runs (the window manager's close
  // button) waits until the work is done.
  if (LongWork::Running()) {
    // An ignored close event leaves the window open.
    event->ignore();
    // Repeated requests share one waiting timer instead of each starting its own.
    if (!closeWaiting_) {
      closeWaiting_ = true;
      // LongWork handles timer events while it reports, so this can fire in the middle of the
      // work; close() then comes back here and a new wait begins. With 350 ms of work left, the
      // tries at about 100, 200 and 300 ms are put off and the one at about 400 ms goes through.
      // Naming this as the context drops the timer if the window is destroyed first.
      QTimer::singleShot(100, this, [this] {
        // Cleared before close(), because that call runs closeEvent at once; with the flag still
        // set, work that goes on would get no further try and the request would be lost.
        closeWaiting_ = false;
        close();
      });
    }
    return;
  }
  // Closing ends the program even when storing the settings failed: the
  // error box has told the user, and a store that cannot be written must
  // not keep the window open.
  RunGuarded([this] { FormClose(); });
  event->accept();
}

void TfrmConverter::OpenFile(const QString& fullName) { logic_.OpenFile(fullName.toStdString()); }

void TfrmConverter::dragEnterEvent(QDragEnterEvent* event) {
  // No file is taken while long work runs.
  const QList<QUrl> urls = event->mimeData()->urls();
  // Exactly one local file is taken; several files, a web address or plain text leave the event
  // unaccepted, so the drag is refused.
  if (urls.size() == 1 && urls.first().isLocalFile() && !LongWork::Running()) {
    event->acceptProposedAction();
  }
}

void TfrmConverter::dropEvent(QDropEvent* event) {
  // A file dropped onto the window opens as if chosen in the open dialog.
  const QList<QUrl> urls = event->mimeData()->urls();
  // Tested again because the drop is an event of its own, and long work may have begun since the
  // drag entered the window.
  if (urls.size() != 1 || !urls.first().isLocalFile() || LongWork::Running()) return;
  event->acceptProposedAction();
  // The guard keeps an exception from passing through Qt's event handling, which does not support
  // it; a failure shows the error box instead.
  RunGuarded([&] { OpenFile(urls.first().toLocalFile()); });
}

void TfrmConverter::mnuOpenClick() { logic_.mnuOpenClick(); }
void TfrmConverter::mnuConvertClick() { logic_.mnuConvertClick(); }
void TfrmConverter::tbnSaveClick() { logic_.tbnSaveClick(); }
void TfrmConverter::tbnSaveAsClick() { logic_.tbnSaveAsClick(); }
void TfrmConverter::mnuCloseClick() { logic_.mnuCloseClick(); }
void TfrmConverter::mnuSwitchClick() { logic_.mnuSwitchClick(); }
void TfrmConverter::mnuQuitClick() { logic_.mnuQuitClick(); }
void TfrmConverter::mnuInfoClick() { logic_.mnuInfoClick(); }
void TfrmConverter::mnuDeutschClick() { logic_.mnuDeutschClick(); }
void TfrmConverter::mnuEnglishClick() { logic_.mnuEnglishClick(); }

// These five go through the menu entry's Click, so button and entry share one path. Save and Save
// As have handlers of their own above, which call the logic directly.
void TfrmConverter::tbnOpenClick() { mnuOpen->Click(); }
void TfrmConverter::tbnCloseClick() { mnuClose->Click(); }
void TfrmConverter::tbnSwitchClick() { mnuSwitch->Click(); }
void TfrmConverter::tbnConvertClick() { mnuConvert->Click(); }
void TfrmConverter::tbnQuitClick() { mnuQuit->Click(); }

TRichEdit* TfrmConverter::Pane(Page page) const {
  return page == Page::Source ? RichEdit1 : RichEdit2;
}

TTabSheet* TfrmConverter::Sheet(Page page) const {
  return page == Page::Source ? TabSheet1 : TabSheet2;
}

void TfrmConverter::LoadSource(const std::string& fullName, Progress& progress) {
  // The callback holds progress by reference and is good only during this call. Each report can
  // paint the window and run timers, so other window code may run while the file is still loading.
  RichEdit1->LoadFromFile(FromUtf8(fullName),
                          [&](qint64 done, qint64 total) { progress.Report(done, total); });
}

std::string TfrmConverter::SourceFirstLine() { return RichEdit1->Line(0).toStdString(); }

// The view owns no text: use it up before the source pane is loaded anew or cleared.
std::string_view TfrmConverter::SourceText() { return RichEdit1->Text(); }

// Lets the target pane make room in one go for what AppendTarget will add, rather than growing
// step by step.
void TfrmConverter::ReserveTarget(std::size_t bytes) {
  RichEdit2->Reserve(static_cast<qint64>(bytes));
}

void TfrmConverter::AppendTarget(std::string_view lines) { RichEdit2->AppendLines(lines); }

void TfrmConverter::SaveTarget(const std::string& fullName, Progress& progress) {
  // Writes the target pane, whichever page is showing.
  RichEdit2->SaveToFile(FromUtf8(fullName),
                        [&](qint64 done, qint64 total) { progress.Report(done, total); });
}

void TfrmConverter::ClearPane(Page page) { Pane(page)->Clear(); }

void TfrmConverter::CaretToStart(Page page) { Pane(page)->CaretToStart(); }

void TfrmConverter::FocusPane(Page page) { Pane(page)->setFocus(); }

void TfrmConverter::ShowPage(Page page) { PageControl1->setCurrentWidget(Sheet(page)); }

Page TfrmConverter::ShownPage() {
  // Anything but the target sheet counts as the source page, even when the page control has no
  // current page.
  return PageControl1->currentWidget() == TabSheet2 ? Page::Target : Page::Source;
}

void TfrmConverter::SetPageCaption(Page page, const std::string& caption) {
  Sheet(page)->SetCaption(FromUtf8(caption));
}

void TfrmConverter::SetCommandEnabled(Command command, bool enabled) {
  const QPair<TMenuItem*, TToolButton*> controls[] = {
      {mnuSave, tbnSave}, {mnuSaveAs, tbnSaveAs}, {mnuSwitch, tbnSwitch}, {mnuConvert, tbnConvert}};
  // The command's number picks the row, so the rows must stand in the order of the Command values,
  // counted from 0: number 2 gives mnuSwitch and tbnSwitch. A new command needs a row here, or the
  // index runs past the end.
  const auto& [entry, button] = controls[static_cast<int>(command)];
  entry->setEnabled(enabled);
  button->setEnabled(enabled);
}

void TfrmConverter::SetSwitchLabel(const std::string& label) {
  // The label goes to both places because the button shows only a picture and can carry the text
  // only as its hint.
  mnuSwitch->SetCaption(FromUtf8(label));
  tbnSwitch->SetHint(FromUtf8(label));
}

void TfrmConverter::SetLanguageMarks(bool english) {
  // The two entries form no radio group: both marks are set here.
  mnuDeutsch->setCheckable(true);
  mnuEnglish->setCheckable(true);
  // Both marks follow from the one flag, so exactly one entry is marked; setting only the chosen
  // one would leave the earlier mark standing.
  mnuDeutsch->setChecked(!english);
  mnuEnglish->setChecked(english);
}

void TfrmConverter::ShowLanguage(int offset) {
  // The menu bar takes the menu anew, so that its entries show their texts.
  MenuBar1->SetMenu(nullptr);
  ApplyLanguage(offset);
  // SetMenu does nothing for the menu the bar already has. Without the nullptr step before, this
  // call would be skipped and the buttons would keep the captions of the old language.
  MenuBar1->SetMenu(MainMenu1);
}

void TfrmConverter::SetTitle(const std::string& title) { setWindowTitle(FromUtf8(title)); }

void TfrmConverter::ClickLanguageEntry(bool english) {
  (english ? mnuEnglish : mnuDeutsch)->Click();
}

std::optional<std::string> TfrmConverter::AskFileToOpen() {
  // A dialog left without a choice gives no value, which the caller can tell from a file name.
  if (!OpenDialog1->Execute()) return std::nullopt;
  return OpenDialog1->FileName().toStdString();
}

std::optional<std::string> TfrmConverter::AskFileToSave(const std::string& proposedName) {
  // Set before Execute, so that the dialog opens with the proposed name; afterwards FileName gives
  // the user's choice.
  SaveDialog1->SetFileName(FromUtf8(proposedName));
  if (!SaveDialog1->Execute()) return std::nullopt;
  return SaveDialog1->FileName().toStdString();
}

// Translates the logic's message into the dialog's terms and the result back. The buttons are a
// set of bits: kButtonYes | kButtonNo becomes mbYes | mbNo, and a click on No comes back as
// Answer::No. A kind other than Warning or Error is shown as a confirmation.
Answer TfrmConverter::Message(const std::string& text, MessageKind kind, int buttons) {
  const MsgDlgType type = kind == MessageKind::Warning ? MsgDlgType::Warning
                          : kind == MessageKind::Error ? MsgDlgType::Error
                                                       : MsgDlgType::Confirmation;
  MsgDlgButtons shown = 0;
  if (buttons & kButtonYes) shown |= mbYes;
  if (buttons & kButtonNo) shown |= mbNo;
  if (buttons & kButtonOK) shown |= mbOK;
  switch (MessageDlg(FromUtf8(text), type, shown)) {
    case ModalResult::Yes:
      return Answer::Yes;
    case ModalResult::No:
      return Answer::No;
    case ModalResult::OK:
      return Answer::OK;
    case ModalResult::Cancel:
      return Answer::Cancel;
    case ModalResult::None:
      break;
  }
  return Answer::None;
}

void TfrmConverter::ShowInfo() {
  // The cast gives nullptr for an unset InfoDialog or an object that is no dialog, and then
  // nothing is shown.
  if (auto* dialog = qobject_cast<QDialog*>(InfoDialog)) ExecDialog(*dialog);
}

bool TfrmConverter::FileExists(const std::string& fullName) {
  return QFileInfo::exists(FromUtf8(fullName));
}

// The caller must keep the returned object for as long as the work lasts. While it lives,
// LongWork::Running() is true, so closing waits and dropped files are refused; letting it go ends
// the wait cursor and clears the status bar if it showed progress.
std::unique_ptr<Progress> TfrmConverter::BeginLongWork(int stringId) {
  return std::make_unique<LongWorkProgress>(StatusBar1, stringId);
}

void TfrmConverter::CloseWindow() { close(); }

OuterRect TfrmConverter::WindowBounds() {
  const QRect outer = placement_.OuterBounds();
  // Passes width and height rather than the right and bottom edges, since QRect counts those as
  // the last pixel inside: left 100 and width 800 give right() 899, not 900.
  return {outer.left(), outer.top(), outer.width(), outer.height()};
}

bool TfrmConverter::Maximized() { return isMaximized(); }

std::optional<std::pair<int, int>> TfrmConverter::UntoldPosition() {
  // Only changes the type, from QPoint to a plain pair; when the placement has no such position,
  // the result is empty too.
  if (const std::optional<QPoint> given = placement_.UntoldPosition()) {
    return std::pair{given->x(), given->y()};
  }
  return std::nullopt;
}

void TfrmConverter::SetTop(int top) { placement_.SetTop(top); }
void TfrmConverter::SetLeft(int left) { placement_.SetLeft(left); }
void TfrmConverter::SetHeight(int height) { placement_.SetHeight(height); }
void TfrmConverter::SetWidth(int width) { placement_.SetWidth(width); }

// Valid only once FormCreate has filled settings_; before that there is nothing to refer to.
SettingsKeys& TfrmConverter::Settings() { return *settings_; }

}  // namespace quarnel
