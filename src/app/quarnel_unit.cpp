#include "quarnel_unit.h"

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

#include "AgOpenDialog.h"
#include "MenuBar.h"
#include "application.h"
#include "components.h"
#include "exceptions.h"
#include "form_loader.h"
#include "long_work.h"
#include "message_dialogs.h"
#include "quarnel_funct_unit.h"
#include "registry.h"
#include "rich_edit.h"
#include "sprache.h"
#include "window_frame.h"

namespace quarnel {

TRegistry* SettingsStore = nullptr;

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

// Where the file's own name begins in a full name: the folder part is what
// stands before, slash included.
qsizetype NameStart(const QString& fullName) { return fullName.lastIndexOf('/') + 1; }

QString NamePart(const QString& fullName) { return fullName.mid(NameStart(fullName)); }

QString FolderPart(const QString& fullName) { return fullName.left(NameStart(fullName)); }

// Rows of the string table that tell how far long work has come.
constexpr int kOpeningText = 820;
constexpr int kConvertingText = 821;
constexpr int kSavingText = 822;

void SaveBusy(TRichEdit* pane, QStatusBar* bar, const QString& fileName) {
  LongWork work(bar, kSavingText);
  pane->SaveToFile(fileName, [&](qint64 done, qint64 total) { work.Report(done, total); });
}

}  // namespace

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
    connect(shortcut, &QShortcut::activated, entry, &TMenuItem::Click);
  }
}

void TfrmConverter::SetCommandEnabled(TMenuItem* entry, TToolButton* button, bool enabled) {
  entry->setEnabled(enabled);
  button->setEnabled(enabled);
}

void TfrmConverter::FormCreate() {
  // The first-run place counts as a stored one does: the frame's corner,
  // kept as given until the frame is known, and stored as given where the
  // platform does not tell where a window is.
  placement_.SetTop(10);
  placement_.SetLeft(10);
  IntelToVerovevMode = true;
  PageControl1->setCurrentWidget(TabSheet1);
  TargetFileName = "VEROVEV.HEX";
  SourceCaption = "INTEL";
  TargetCaption = "VEROVEV";
  // The store lives as long as the program; the holder only hands it back
  // at exit (or when a later window makes its own, as tests do).
  static std::unique_ptr<TRegistry> holder;
  holder = std::make_unique<TRegistry>();
  SettingsStore = holder.get();
  LoadSettings();
}

namespace {

const QString kSettingsKey = "Software\\Velmor\\Quarnel\\1.0";

}  // namespace

void TfrmConverter::LoadSettings() {
  if (!SettingsStore->KeyExists(kSettingsKey)) {
    CreateSettings();
    return;
  }
  SettingsStore->OpenKey("\\" + kSettingsKey, true);
  LanguageCode = SettingsStore->ReadInteger("Sprache");
  if (LanguageCode == 1) {
    mnuDeutsch->Click();
  } else if (LanguageCode == 2) {
    mnuEnglish->Click();
  }
  // Each value is applied as soon as it is read, without correction.
  placement_.SetTop(SettingsStore->ReadInteger("WindowTop"));
  placement_.SetLeft(SettingsStore->ReadInteger("WindowLeft"));
  placement_.SetHeight(SettingsStore->ReadInteger("WindowHeight"));
  placement_.SetWidth(SettingsStore->ReadInteger("WindowWidth"));
}

void TfrmConverter::CreateSettings() {
  SettingsStore->CreateKey("\\" + kSettingsKey);
  SaveSettings();
}

void TfrmConverter::SaveSettings() {
  SettingsStore->OpenKey("\\" + kSettingsKey, true);
  SettingsStore->WriteInteger("Sprache", LanguageCode);
  QRect outer = OuterBounds();
  // A maximised window is stored as its rectangle shrunk by 10 pixels on
  // every side, so that the next start opens a normal window nearly as big.
  if (isMaximized()) outer = outer.marginsRemoved(QMargins(10, 10, 10, 10));
  // A platform that does not tell where a window is (Wayland) gets back the
  // place the window was given, never one it did not have.
  if (const std::optional<QPoint> given = placement_.UntoldPosition()) outer.moveTopLeft(*given);
  SettingsStore->WriteInteger("WindowTop", outer.top());
  SettingsStore->WriteInteger("WindowLeft", outer.left());
  SettingsStore->WriteInteger("WindowHeight", outer.height());
  SettingsStore->WriteInteger("WindowWidth", outer.width());
}

QRect TfrmConverter::OuterBounds() const { return placement_.OuterBounds(); }

QSize TfrmConverter::MinimumOuterSize() const { return placement_.MinimumOuterSize(); }

void TfrmConverter::showEvent(QShowEvent* event) {
  placement_.Showing(event->spontaneous());
  QWidget::showEvent(event);
}

void TfrmConverter::FormActivate() {
  // The pane of the page in view takes the focus; the other one is hidden.
  if (PageControl1->currentWidget() == TabSheet2) {
    RichEdit2->setFocus();
  } else {
    RichEdit1->setFocus();
  }
}

void TfrmConverter::FormClose() { SaveSettings(); }

void TfrmConverter::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TfrmConverter::closeEvent(QCloseEvent* event) {
  // A close asked for while long work runs (the window manager's close
  // button) waits until the work is done.
  if (LongWork::Running()) {
    event->ignore();
    if (!closeWaiting_) {
      closeWaiting_ = true;
      QTimer::singleShot(100, this, [this] {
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

void TfrmConverter::mnuOpenClick() {
  if (!OpenDialog1->Execute()) return;
  OpenFile(OpenDialog1->FileName());
}

void TfrmConverter::OpenFile(const QString& fullName) {
  LastFileName = fullName;
  SourceFileName = NamePart(LastFileName);
  LastFolder = FolderPart(LastFileName);

  {
    LongWork work(StatusBar1, kOpeningText);
    RichEdit1->LoadFromFile(LastFileName,
                            [&](qint64 done, qint64 total) { work.Report(done, total); });
  }
  RichEdit1->CaretToStart();
  PageControl1->setCurrentWidget(TabSheet1);

  if (IntelToVerovevMode) {
    const QByteArray first = RichEdit1->Line(0);
    if (first.isEmpty() || first[0] != ':') {
      const ModalResult answer = MessageDlg(
          SourceFileName + " ist kein INTEL-Hexfile!" + " Wollen Sie die Datei wirklich laden?",
          MsgDlgType::Warning, mbYes | mbNo);
      if (answer == ModalResult::No) {
        RichEdit1->Clear();
        return;
      }
    }
  }
  TabSheet1->SetCaption(SourceCaption + " - " + NamePart(LastFileName));
  RichEdit1->setFocus();
  SetCommandEnabled(mnuConvert, tbnConvert, true);
  SetCommandEnabled(mnuSwitch, tbnSwitch, false);
}

void TfrmConverter::dragEnterEvent(QDragEnterEvent* event) {
  // No file is taken while long work runs.
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() == 1 && urls.first().isLocalFile() && !LongWork::Running()) {
    event->acceptProposedAction();
  }
}

void TfrmConverter::dropEvent(QDropEvent* event) {
  // A file dropped onto the window opens as if chosen in the open dialog.
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() != 1 || !urls.first().isLocalFile() || LongWork::Running()) return;
  event->acceptProposedAction();
  RunGuarded([&] { OpenFile(urls.first().toLocalFile()); });
}

void TfrmConverter::mnuConvertClick() {
  SetCommandEnabled(mnuSave, tbnSave, true);
  SetCommandEnabled(mnuSaveAs, tbnSaveAs, true);

  // The pass reads the source pane's text in place, in blocks on both
  // cores, and each block's target lines go straight into the target pane.
  const Direction direction =
      IntelToVerovevMode ? Direction::IntelToVerovev : Direction::VerovevToIntel;
  PassOutcome outcome;
  {
    LongWork work(StatusBar1, kConvertingText);
    const std::string_view source = RichEdit1->Text();
    // A listing line is at most one and a half times its record, and an Intel
    // record shorter than its listing line.
    const std::size_t room =
        direction == Direction::IntelToVerovev ? source.size() / 2 * 3 : source.size();
    RichEdit2->Reserve(static_cast<qint64>(room) + 1024);
    outcome = ConvertInBlocks(source, direction, [&](std::string_view converted, std::size_t done) {
      RichEdit2->AppendLines(converted);
      work.Report(static_cast<qint64>(done), static_cast<qint64>(source.size()));
      return true;
    });
  }

  if (outcome.completed) {
    PageControl1->setCurrentWidget(TabSheet2);
    TabSheet2->SetCaption(TargetCaption + " - " + TargetFileName);
  } else {
    MessageDlg(QString::fromStdString(StopMessage(direction, SourceFileName.toStdString())),
               MsgDlgType::Error, mbOK);
  }
}

void TfrmConverter::tbnSaveClick() {
  const QString target = LastFolder + TargetFileName;
  if (QFileInfo::exists(target)) {
    if (MessageDlg("Wollen Sie " + TargetFileName + " wirklich überschreiben?",
                   MsgDlgType::Confirmation, mbYes | mbNo) == ModalResult::Yes) {
      SaveBusy(RichEdit2, StatusBar1, target);
    }
  } else {
    SaveBusy(RichEdit2, StatusBar1, target);
  }
}

void TfrmConverter::tbnSaveAsClick() {
  SaveDialog1->SetFileName(TargetFileName);
  if (!SaveDialog1->Execute()) return;
  LastFileName = SaveDialog1->FileName();
  TargetFileName = NamePart(LastFileName);
  LastFolder = FolderPart(LastFileName);
  SaveBusy(RichEdit2, StatusBar1, LastFolder + TargetFileName);
  RichEdit2->CaretToStart();
  PageControl1->setCurrentWidget(TabSheet2);
  TabSheet2->SetCaption(TargetCaption + " - " + NamePart(LastFileName));
  RichEdit2->setFocus();
}

void TfrmConverter::mnuCloseClick() {
  RichEdit1->Clear();
  RichEdit2->Clear();
  PageControl1->setCurrentWidget(TabSheet1);
  RichEdit1->setFocus();
  TabSheet1->SetCaption(SourceCaption);
  TabSheet2->SetCaption(TargetCaption);
  SetCommandEnabled(mnuSave, tbnSave, false);
  SetCommandEnabled(mnuSaveAs, tbnSaveAs, false);
  SetCommandEnabled(mnuConvert, tbnConvert, false);
  SetCommandEnabled(mnuSwitch, tbnSwitch, true);
}

void TfrmConverter::mnuSwitchClick() {
  QString label;
  if (IntelToVerovevMode) {
    IntelToVerovevMode = false;
    label = "VEROVEV -> INTEL";
    SourceCaption = "VEROVEV";
    TargetCaption = "INTEL";
    TargetFileName = "INTEL.HEX";
  } else {
    IntelToVerovevMode = true;
    label = "INTEL -> VEROVEV";
    SourceCaption = "INTEL";
    TargetCaption = "VEROVEV";
    TargetFileName = "VEROVEV.HEX";
  }
  mnuSwitch->SetCaption(label);
  tbnSwitch->SetHint(label);
  TabSheet1->SetCaption(SourceCaption);
  TabSheet2->SetCaption(TargetCaption);
}

void TfrmConverter::mnuQuitClick() { close(); }

void TfrmConverter::mnuInfoClick() {
  if (auto* dialog = qobject_cast<QDialog*>(InfoDialog)) ExecDialog(*dialog);
}

void TfrmConverter::SetLanguage(bool english) {
  // The two entries form no radio group: both marks are set here.
  mnuDeutsch->setCheckable(true);
  mnuEnglish->setCheckable(true);
  mnuDeutsch->setChecked(!english);
  mnuEnglish->setChecked(english);
  MenuBar1->SetMenu(nullptr);
  const int code = english ? 2 : 1;
  ApplyLanguage(LanguageOffset(code));
  MenuBar1->SetMenu(MainMenu1);
  LanguageCode = code;
  setWindowTitle("Quarnel");
}

void TfrmConverter::mnuDeutschClick() { SetLanguage(false); }

void TfrmConverter::mnuEnglishClick() { SetLanguage(true); }

void TfrmConverter::tbnOpenClick() { mnuOpen->Click(); }
void TfrmConverter::tbnCloseClick() { mnuClose->Click(); }
void TfrmConverter::tbnSwitchClick() { mnuSwitch->Click(); }
void TfrmConverter::tbnConvertClick() { mnuConvert->Click(); }
void TfrmConverter::tbnQuitClick() { mnuQuit->Click(); }

}  // namespace quarnel
