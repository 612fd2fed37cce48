// The table every view runs, through the Qt window offscreen: its real
// controls clicked, its real dialogs answered with keys and buttons, its
// settings file written and read.
#include "parity.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "fresh_settings.h"
#include "logic/sprache.h"
#include "qt_app/quarnel_unit.h"
#include "qt_desktop/seams.h"
#include "qt_info/Info_Unit.h"
#include "qt_settings/registry.h"
#include "qt_test_files.h"
#include "qt_test_main.h"
#include "qt_widgets/MenuBar.h"
#include "qt_widgets/components.h"
#include "qt_widgets/rich_edit.h"

using namespace quarnel;
using namespace quarnel::testing;

namespace {

// Observe's "stored" branch spells this same key again, without the root name, so the two must
// change together or values written here are not the ones read back.
const QString kKey = "HKEY_CURRENT_USER\\Software\\Velmor\\Quarnel\\1.0";

// One driver serves one row: rows() builds it afresh, so folder, windows and recorded texts start
// empty. Files and settings are laid down before Start, so that the window finds them. Do needs
// Start to have run, and so do the keys in Observe that look at the window.
class QtDriver : public parity::ParityDriver {
 public:
  std::string View() override { return "qt"; }
  QtDriver() {
    // Language and work pace are program-wide state that outlives a driver, so both are set here
    // and put back in the destructor; otherwise one row would colour the next.
    settings_.Renew();
    LanguageCode = 1;
    CurrentWorkPace() = {0, 0};
  }
  ~QtDriver() override {
    // The dialog was built with the window as its argument and goes first: a Qt parent deletes its
    // children, which would leave info_ holding a dead pointer.
    info_.reset();
    window_.reset();
    CurrentWorkPace() = {};
    LanguageCode = 1;
  }

  // The slash at the end lets a file name be appended directly.
  std::string WorkFolder() override { return (work_.path() + "/").toStdString(); }

  void PutFile(const std::string& name, const std::string& bytes) override {
    const QString path = work_.filePath(QString::fromStdString(name));
    // A name ending in a slash asks for a folder, and the bytes are then ignored. The name must
    // not be empty, since back() needs a last character.
    if (name.back() == '/') {
      QDir().mkpath(path);
    } else {
      WriteAll(path, QByteArray::fromStdString(bytes));
    }
  }

  void StoreSettings(const std::optional<parity::Pairs>& settings) override {
    // No settings at all leaves the file unwritten, whereas an empty list still writes one holding
    // just the header and the key.
    if (!settings) return;
    QByteArray text = "REGEDIT4\r\n\r\n[" + kKey.toUtf8() + "]\r\n";
    for (const auto& [name, value] : *settings) {
      // A pair named "key" adds no value line, so a list with nothing else yields a bare key.
      if (name == "key") continue;
      const QString shown = QString::fromStdString(value);
      // Rows give numbers in decimal, the file takes eight hex digits: "dword:255" becomes
      // dword:000000ff, and "dword:-1" becomes dword:ffffffff through the unsigned cast.
      if (shown.startsWith("dword:")) {
        text += QString("\"%1\"=dword:%2\r\n")
                    .arg(QString::fromStdString(name))
                    .arg(static_cast<quint32>(shown.mid(6).toInt()), 8, 16, QChar('0'))
                    .toUtf8();
      } else {
        // Any other value drops its first three characters as a prefix. Both texts go into one arg
        // call, so a "%1" inside a name or value is not replaced in turn.
        text +=
            QString("\"%1\"=\"%2\"\r\n").arg(QString::fromStdString(name), shown.mid(3)).toUtf8();
      }
    }
    QDir().mkpath(QFileInfo(TRegistry::DefaultFileName()).path());
    WriteAll(TRegistry::DefaultFileName(), text);
  }

  void Start() override {
    // The program's start: the main window, then the information dialog.
    window_ = std::make_unique<TfrmConverter>();
    info_ = std::make_unique<TfrmInfo>(window_.get());
    window_->InfoDialog = info_.get();
    // Empty messages are skipped, so status_ keeps the last real text even after the status bar
    // has been cleared.
    QObject::connect(window_->StatusBar1, &QStatusBar::messageChanged, window_.get(),
                     [this](const QString& text) {
                       if (!text.isEmpty()) status_ = text.toStdString();
                     });
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // What the start showed, the boxes of settings it could not read.
    dialogs_ += startDialogs_;
  }

  void Do(const parity::Step& step) override {
    // The answers must be in place before the action, because the dialogs it opens are met, and
    // answered, while it is still running.
    answers_ = QList<std::string>(step.answers.begin(), step.answers.end());
    const QString act = QString::fromStdString(step.act);
    // Everything after the first space: "menu mnuSave" gives "mnuSave".
    const QString name = act.section(' ', 1);
    if (act == "quit") {
      window_->close();
    } else if (act.startsWith("menu ")) {
      FindComponent<TMenuItem>(window_.get(), name.toLatin1().constData())->Click();
    } else {
      QTest::mouseClick(FindComponent<TToolButton>(window_.get(), name.toLatin1().constData()),
                        Qt::LeftButton);
    }
    // Answers left over must not reach the dialogs of the next step.
    answers_.clear();
  }

  std::string Observe(const std::string& key) override {
    const QString asked = QString::fromStdString(key);
    // Names may contain spaces, as section() keeps all that follows the first one, but only
    // Latin-1 characters survive the conversion.
    const QByteArray name = asked.section(' ', 1).toLatin1();
    if (asked == "page0") return window_->TabSheet1->Caption().toStdString();
    if (asked == "page1") return window_->TabSheet2->Caption().toStdString();
    if (asked == "shown") return std::to_string(window_->PageControl1->currentIndex());
    if (asked == "enabled") {
      std::string flags;
      const QPair<TMenuItem*, TToolButton*> pairs[] = {{window_->mnuSave, window_->tbnSave},
                                                       {window_->mnuSaveAs, window_->tbnSaveAs},
                                                       {window_->mnuConvert, window_->tbnConvert},
                                                       {window_->mnuSwitch, window_->tbnSwitch}};
      // One character per pair, in the order above, with x where entry and button disagree: save
      // and save as on, convert off, switch on in the menu only gives "110x".
      for (const auto& [entry, button] : pairs)
        flags += entry->isEnabled() != button->isEnabled() ? 'x' : entry->isEnabled() ? '1' : '0';
      return flags;
    }
    if (asked.startsWith("caption "))
      return FindComponent<TMenuItem>(window_.get(), name.constData())->Caption().toStdString();
    if (asked.startsWith("hint "))
      return FindComponent<TToolButton>(window_.get(), name.constData())->Hint().toStdString();
    if (asked.startsWith("checked "))
      return FindComponent<TMenuItem>(window_.get(), name.constData())->isChecked() ? "1" : "0";
    if (asked == "menubar") {
      QStringList captions;
      for (QToolButton* button : window_->MenuBar1->Buttons()) captions.append(button->text());
      return captions.join('|').toStdString();
    }
    if (asked == "title") return window_->windowTitle().toStdString();
    if (asked == "source") return std::string(window_->RichEdit1->Text());
    if (asked == "target") return std::string(window_->RichEdit2->Text());
    if (asked == "status") return status_;
    if (asked.startsWith("stored ")) {
      TRegistry store;
      if (!store.OpenKey("\\Software\\Velmor\\Quarnel\\1.0", false)) return "<none>";
      try {
        return std::to_string(store.ReadInteger(QString::fromLatin1(name)));
      } catch (const std::exception&) {
        return "<none>";
      }
    }
    // Looked up by the whole key in what MeetInfo recorded; before the information dialog has been
    // shown the result is an empty string.
    if (asked.startsWith("info")) return info_seen_[key];
    if (asked == "on screen") {
      for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(window_->frameGeometry())) return "yes";
      return "no";
    }
    if (asked.startsWith("file ")) {
      const QFileInfo file(work_.filePath(QString::fromLatin1(name)));
      if (file.isDir()) return "<folder>";
      if (!file.exists()) return "<none>";
      return ReadAll(file.filePath()).toStdString();
    }
    if (asked == "dialogs") return dialogs_.join('\n').toStdString();
    return "<unknown key>";
  }

 private:
  // window_ stays null until the main window's constructor has returned, so boxes shown from
  // within it are kept in startDialogs_ until Start adds them.
  void Line(const QString& line) { (window_ ? dialogs_ : startDialogs_).append(line); }

  // Every dialog the program shows: recorded, then answered as the step
  // says.
  void Meet(QDialog* dialog) {
    if (auto* files = qobject_cast<QFileDialog*>(dialog)) return MeetFiles(files);
    if (dialog == info_.get()) return MeetInfo();
    QStringList buttons;
    for (auto* button : dialog->findChildren<QPushButton*>()) buttons.append(button->text());
    const auto* text = dialog->findChild<QLabel*>("Message");
    // One line per dialog, such as "Title|Message|Yes,No", with "|+reason" added when the dialog
    // carries an accessible description.
    Line(dialog->windowTitle() + "|" + (text ? text->text() : QString()) + "|" + buttons.join(',') +
         (dialog->accessibleDescription().isEmpty() ? "" : "|+reason"));
    const QString answer = NextAnswer();
    if (answer == "yes" || answer == "no" || answer == "ok") {
      const QString button = answer == "yes" ? "Yes" : answer == "no" ? "No" : "OK";
      QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
    } else if (answer == "enter" || answer == "escape" || answer.startsWith("key ")) {
      // For "key J" the last character serves as the key code. Qt's letter keys have the codes of
      // the capitals, so the row must give a capital letter.
      const Qt::Key key = answer == "enter"    ? Qt::Key_Return
                          : answer == "escape" ? Qt::Key_Escape
                                               : Qt::Key(answer.back().unicode());
      QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, key);
    } else {
      // With no answer left, or an unknown one, the dialog is closed, so that an unexpected box
      // does not keep the row waiting.
      dialog->close();
    }
  }

  void MeetFiles(QFileDialog* files) {
    auto* edit = files->findChild<QLineEdit*>("fileNameEdit");
    // Counted from 1; 0 means the selected filter is not in the list.
    const int filter =
        static_cast<int>(files->nameFilters().indexOf(files->selectedNameFilter())) + 1;
    Line(QString(files->acceptMode() == QFileDialog::AcceptSave ? "save" : "open") + "|" +
         (edit ? edit->text() : QString()) + "|filter=" + QString::number(filter));
    QString answer = NextAnswer();
    // Any other answer, an empty one included, cancels the dialog.
    if (!answer.startsWith("file ") && !answer.startsWith("gone ")) {
      files->reject();
      return;
    }
    // Both prefixes are five characters long. "file new text.txt filter=2" leaves "new text.txt
    // filter=2"; the marker is found at 12, the number starts eight further on, filter index 1 is
    // selected and the name is cut to "new text.txt".
    QString name = answer.mid(5);
    if (const auto at = name.indexOf(" filter="); at >= 0) {
      files->selectNameFilter(files->nameFilters().value(name.mid(at + 8).toInt() - 1));
      name.truncate(at);
    }
    const QFileInfo chosen(work_.filePath(name));
    // The directory comes first because selectFile gets a bare name, which the dialog looks up in
    // its current directory.
    files->setDirectory(chosen.absolutePath());
    files->selectFile(chosen.fileName());
    // QFileDialog declares accept protected, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(files, "accept");
    // "gone" removes the file only after accept has run, since an open dialog can refuse a name
    // that does not exist.
    if (answer.startsWith("gone ")) QFile::remove(chosen.filePath());
  }

  void MeetInfo() {
    for (QWidget* control : info_->findChildren<QWidget*>()) {
      // Controls without an object name have no key a row could ask for.
      if (control->objectName().isEmpty()) continue;
      const std::string name = control->objectName().toStdString();
      if (auto* label = qobject_cast<QLabel*>(control))
        info_seen_["info " + name] = label->text().toStdString();
      if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        info_seen_["info " + name] = button->text().toStdString();
        info_seen_["info hint " + name] = button->toolTip().toStdString();
      }
      if (auto* page = qobject_cast<TTabSheet*>(control))
        info_seen_["info " + name] = page->Caption().toStdString();
      if (auto* group = qobject_cast<QGroupBox*>(control))
        info_seen_["info " + name] = group->title().toStdString();
    }
    info_seen_["info page"] = std::to_string(info_->PageControl2->currentIndex());
    const QPoint off = info_->frameGeometry().center() - info_->screen()->geometry().center();
    // Two pixels of slack in total for rounded centres: an offset of (1, -1) still counts as
    // centred, (2, 1) does not.
    info_seen_["info centred"] = off.manhattanLength() <= 2 ? "yes" : "no";
    // The dialog uses up one answer, whatever it says, so later answers stay matched to their
    // dialogs.
    NextAnswer();
    QTest::keyClick(info_->focusWidget() ? info_->focusWidget() : info_.get(), Qt::Key_Escape);
    // Whether Escape closes the dialog is recorded before OK is clicked, and OK is needed only if
    // it is still open.
    info_seen_["info escape"] = info_->isVisible() ? "stays" : "closes";
    if (info_->isVisible()) QTest::mouseClick(info_->BitBtnOK, Qt::LeftButton);
  }

  QString NextAnswer() {
    return answers_.empty() ? QString() : QString::fromStdString(answers_.takeFirst());
  }

  FreshSettings settings_;
  QTemporaryDir work_;
  std::unique_ptr<TfrmConverter> window_;
  std::unique_ptr<TfrmInfo> info_;
  QList<std::string> answers_;
  QStringList dialogs_;
  QStringList startDialogs_;
  std::string status_;
  std::map<std::string, std::string> info_seen_;
  // Declared last, so it is destroyed before the members Meet works on, yet it is still in place
  // while the destructor's body takes the windows down.
  ReplacedSeams seams_{
      [this](Seams& seams) { seams.dialogObserver = [this](QDialog* dialog) { Meet(dialog); }; }};
};

}  // namespace

class ParityTest : public QObject {
  Q_OBJECT

 private slots:
  void rows_data() {
    QTest::addColumn<int>("row");
    // Each data row carries only its index, under the table's own name, and rows() fetches the
    // entry again.
    for (std::size_t at = 0; at < parity::Rows().size(); ++at)
      QTest::newRow(parity::Rows()[at].name.c_str()) << static_cast<int>(at);
  }

  void rows() {
    QFETCH(int, row);
    const parity::Row& tested = parity::Rows()[static_cast<std::size_t>(row)];
    if (const auto reason = parity::Unable(tested, "qt")) QSKIP(reason->c_str());
    QtDriver driver;
    const std::vector<std::string> differences = parity::RunRow(driver, tested);
    // All differences are printed first, as the single check below ends the test without naming
    // them. The "%s" keeps percent signs in a text from being read as formats.
    for (const std::string& difference : differences) qWarning("%s", difference.c_str());
    QVERIFY2(differences.empty(), "the window shows other than the row says");
  }
};

QUARNEL_TEST_MAIN(ParityTest)
#include "parity_test.moc"
