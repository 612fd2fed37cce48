#include "qt_app/quarnel_unit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <optional>

#include "failure/failure.h"
#include "files/file_access.h"
#include "qt_desktop/window_frame.h"
#include "qt_settings/registry.h"
#include "qt_widgets/AgOpenDialog.h"
#include "qt_widgets/MenuBar.h"
#include "qt_widgets/application.h"
#include "qt_widgets/components.h"
#include "qt_widgets/form_language.h"
#include "qt_widgets/form_loader.h"
#include "qt_widgets/message_dialogs.h"
#include "qt_widgets/rich_edit.h"

namespace quarnel {

namespace {

void RegisterAppComponents() {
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

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// The settings store the logic reads and writes, over the user's settings
// file.
class SettingsFileKeys : public SettingsKeys {
 public:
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

}  // namespace

TfrmConverter::TfrmConverter(QWidget* parent)
    : QWidget(parent), placement_(this, [this] {
        const QPoint menuBar =
            MenuBar1->mapTo(this, QPoint(MenuBar1->ContentWidth(), MenuBar1->height()));
        const QTabBar* tabs = PageControl1->tabBar();
        const QPoint pageTabs =
            tabs->mapTo(this, QPoint(tabs->sizeHint().width(), tabs->sizeHint().height()));
        return MustShow{{menuBar.x(), menuBar.y()},
                        {pageTabs.x(), pageTabs.y()},
                        StatusBar1->isVisibleTo(this) ? StatusBar1->height() : 0};
      }) {
  RegisterAppComponents();
  const QList<QObject*> components = LoadFormLayout(this, ":/forms/frmConverter.form");
  BindComponents();
  RegisterForm(this, components);
  // The open and save dialogs as their lines in the layout set them.
  QFile layout(":/forms/frmConverter.form");
  layout.open(QIODevice::ReadOnly);
  const std::vector<LayoutEntry> entries = ParseFormLayout(layout.readAll().toStdString());
  logic_.UseFileDialogs(LayoutLine(entries, "OpenDialog1"), LayoutLine(entries, "SaveDialog1"));
  CreateShortcuts();
  connect(MenuBar1, &TMenuBar::PageKey, this, [this] {
    // Of two pages the next and the one before are the same.
    const Page other = ShownPage() == Page::Source ? Page::Target : Page::Source;
    ShowPage(other);
    FocusPane(other);
  });
  setAcceptDrops(true);
  // The panes would take a dropped file's name as text; the window opens it.
  RichEdit1->setAcceptDrops(false);
  RichEdit2->setAcceptDrops(false);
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

  // A button that shows only a picture is named after the menu entry of its
  // command (see NamingEntry).
  for (TToolButton* button : findChildren<TToolButton*>()) {
    const std::string entry(NamingEntry(button->objectName().toStdString()));
    if (!entry.empty()) button->NameAfter(FindComponent<TMenuItem>(this, entry.c_str()));
  }
}

void TfrmConverter::CreateShortcuts() {
  // The window has no menu of its own, so the keys of the shortcuts the
  // lists show are made here, for the entries whose keys run them.
  for (TMenuItem* entry : findChildren<TMenuItem*>()) {
    const std::optional<char> key = ShortcutLetter(entry->ShortCutText().toStdString());
    if (!key) continue;
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(*key)), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, entry, &TMenuItem::Click);
  }
}

void TfrmConverter::FormCreate() {
  // The store lives as long as the program; the holder only hands it back
  // at exit (or when a later window makes its own, as tests do).
  static std::unique_ptr<TRegistry> holder;
  holder = std::make_unique<TRegistry>();
  settings_ = std::make_unique<SettingsFileKeys>(*holder);
  logic_.Start();
}

QRect TfrmConverter::OuterBounds() const { return placement_.OuterBounds(); }

QSize TfrmConverter::MinimumOuterSize() const { return placement_.MinimumOuterSize(); }

void TfrmConverter::KeepContentsWhole() { setMinimumSize(placement_.MinimumClientSize()); }

void TfrmConverter::showEvent(QShowEvent* event) {
  KeepContentsWhole();
  placement_.Showing(event->spontaneous());
  QWidget::showEvent(event);
}

void TfrmConverter::FormActivate() { logic_.Activated(); }

void TfrmConverter::FormClose() { logic_.Closing(); }

void TfrmConverter::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TfrmConverter::closeEvent(QCloseEvent* event) {
  if (!ConverterLogic::MayClose()) {
    event->ignore();
    return;
  }
  // Closing ends the program even when storing the settings failed: the
  // error box has told the user, and a store that cannot be written must
  // not keep the window open.
  RunGuarded([this] { FormClose(); });
  event->accept();
}

void TfrmConverter::OpenFile(const QString& fullName) {
  OpenFile(QFile::encodeName(fullName).toStdString());
}

void TfrmConverter::OpenFile(const std::string& fullPath) { logic_.OpenFile(fullPath); }

void TfrmConverter::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() == 1 && urls.first().isLocalFile() && ConverterLogic::TakesDrop()) {
    event->acceptProposedAction();
  }
}

void TfrmConverter::dropEvent(QDropEvent* event) {
  // A file dropped onto the window opens as if chosen in the open dialog.
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() != 1 || !urls.first().isLocalFile() || !ConverterLogic::TakesDrop()) return;
  event->acceptProposedAction();
  // The path is taken from the address's own bytes, since a name that is
  // not UTF-8 comes percent-encoded and would not survive a trip through
  // text.
  const QByteArray path =
      QByteArray::fromPercentEncoding(urls.first().path(QUrl::FullyEncoded).toUtf8());
  RunGuarded([&] { OpenFile(path.toStdString()); });
}

bool TfrmConverter::KnowsHandler(std::string_view handler) const {
  return ConverterLogic::KnowsHandler(handler);
}

void TfrmConverter::RunHandler(std::string_view handler) { logic_.RunHandler(handler); }

TRichEdit* TfrmConverter::Pane(Page page) const {
  return page == Page::Source ? RichEdit1 : RichEdit2;
}

TTabSheet* TfrmConverter::Sheet(Page page) const {
  return page == Page::Source ? TabSheet1 : TabSheet2;
}

void TfrmConverter::LoadSource(const std::string& fullName, Progress& progress) {
  // Names travel as the system's bytes, so that one that is not UTF-8 is
  // the file it names; only what is shown of them is made text.
  RichEdit1->LoadFromPath(
      fullName, [&](qint64 done, qint64 total) { progress.Report(done, total); },
      [&] { return progress.GoOn(); });
}

std::string TfrmConverter::SourceFirstLine() { return RichEdit1->Line(0).toStdString(); }

std::string_view TfrmConverter::SourceText() { return RichEdit1->Text(); }

void TfrmConverter::ReserveTarget(std::size_t bytes) {
  RichEdit2->Reserve(static_cast<qint64>(bytes));
}

void TfrmConverter::AppendTarget(std::string_view lines) { RichEdit2->AppendLines(lines); }

void TfrmConverter::SaveTarget(const std::string& fullName, Progress& progress) {
  RichEdit2->SaveToPath(fullName, [&](qint64 done, qint64 total) { progress.Report(done, total); });
}

void TfrmConverter::ClearPane(Page page) { Pane(page)->Clear(); }

void TfrmConverter::CaretToStart(Page page) { Pane(page)->CaretToStart(); }

void TfrmConverter::FocusPane(Page page) { Pane(page)->setFocus(); }

void TfrmConverter::ShowPage(Page page) { PageControl1->setCurrentWidget(Sheet(page)); }

Page TfrmConverter::ShownPage() {
  return PageControl1->currentWidget() == TabSheet2 ? Page::Target : Page::Source;
}

void TfrmConverter::SetPageCaption(Page page, const std::string& caption) {
  Sheet(page)->SetCaption(FromUtf8(caption));
  KeepContentsWhole();
}

void TfrmConverter::SetEnabled(std::string_view control, bool enabled) {
  const QString name = QString::fromUtf8(control.data(), static_cast<qsizetype>(control.size()));
  if (auto* entry = findChild<TMenuItem*>(name)) entry->setEnabled(enabled);
  if (auto* button = findChild<TToolButton*>(name)) button->setEnabled(enabled);
}

void TfrmConverter::SetChecked(std::string_view menuEntry, bool checked) {
  auto* entry = FindComponent<TMenuItem>(this, std::string(menuEntry).c_str());
  entry->setCheckable(true);
  entry->setChecked(checked);
}

void TfrmConverter::SetCaption(std::string_view menuEntry, const std::string& caption) {
  FindComponent<TMenuItem>(this, std::string(menuEntry).c_str())->SetCaption(FromUtf8(caption));
}

void TfrmConverter::SetHint(std::string_view toolButton, const std::string& hint) {
  FindComponent<TToolButton>(this, std::string(toolButton).c_str())->SetHint(FromUtf8(hint));
}

void TfrmConverter::DropMenuBar() { MenuBar1->SetMenu(nullptr); }

void TfrmConverter::RebuildMenuBar() {
  MenuBar1->SetMenu(MainMenu1);
  KeepContentsWhole();
}

void TfrmConverter::SetTitle(const std::string& title) { setWindowTitle(FromUtf8(title)); }

std::optional<FileDialogChoice> TfrmConverter::AskFile(const FileDialogRequest& request) {
  return TAgOpenDialog::Execute(request);
}

Answer TfrmConverter::ShowMessage(const MessageDescription& message) {
  return ShowMessageForm(message);
}

void TfrmConverter::ShowInfo() {
  if (auto* dialog = qobject_cast<QDialog*>(InfoDialog)) ExecDialog(*dialog);
}

PathKind TfrmConverter::Probe(const std::string& fullName) {
  // The file layer reaches a path of any length, as the save will; what it
  // cannot tell counts as something there, so that the user is asked.
  switch (WhatStandsAt(fullName)) {
    case Standing::Nothing:
      return PathKind::None;
    case Standing::File:
      return PathKind::File;
    case Standing::Folder:
      return PathKind::Folder;
    case Standing::Other:
    case Standing::Unknown:
      break;
  }
  return PathKind::Other;
}

void TfrmConverter::SetBusy(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // What is to be painted (a dialog just closed, a window just shown) is
    // painted before the work holds the window.
    KeepResponsive();
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void TfrmConverter::CloseAgain() {
  QMetaObject::invokeMethod(
      this, [this] { close(); }, Qt::QueuedConnection);
}

void TfrmConverter::ShowStatus(const std::string& text) {
  if (text.empty()) {
    StatusBar1->clearMessage();
  } else {
    StatusBar1->showMessage(FromUtf8(text));
  }
}

void TfrmConverter::KeepResponsive() {
  // Paint and answer the window manager; keys and clicks wait.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmConverter::CloseWindow() { close(); }

OuterRect TfrmConverter::WindowBounds() {
  const QRect outer = placement_.OuterBounds();
  return {outer.left(), outer.top(), outer.width(), outer.height()};
}

WindowState TfrmConverter::State() {
  return isMinimized()   ? WindowState::Minimized
         : isMaximized() ? WindowState::Maximized
                         : WindowState::Normal;
}

OuterRect TfrmConverter::RestoredBounds() {
  // Qt keeps a minimised window's place as the place it comes back to.
  return WindowBounds();
}

std::optional<std::pair<int, int>> TfrmConverter::UntoldPosition() {
  if (const std::optional<QPoint> given = placement_.UntoldPosition()) {
    return std::pair{given->x(), given->y()};
  }
  return std::nullopt;
}

void TfrmConverter::SetTop(int top) { placement_.SetTop(top); }
void TfrmConverter::SetLeft(int left) { placement_.SetLeft(left); }
void TfrmConverter::SetHeight(int height) { placement_.SetHeight(height); }
void TfrmConverter::SetWidth(int width) { placement_.SetWidth(width); }

SettingsKeys& TfrmConverter::Settings() { return *settings_; }

}  // namespace quarnel
