#include "qt_widgets/rich_edit.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <future>

#include "failure/failure.h"
#include "qt_test_files.h"
#include "qt_test_main.h"

using quarnel::TRichEdit;
using namespace quarnel::testing;

namespace {

// Makes a thing of the given kind at `path`: "fifo", "device" (a null or
// zero device of our own, which needs root), "folder", "file", "link to X"
// or "dangling link". Returns false when it cannot be made here.
bool Make(const QString& kind, const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  if (kind == "fifo") return ::mkfifo(name.constData(), 0600) == 0;
  if (kind == "null device") return ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  if (kind == "zero device") return ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 5)) == 0;
  if (kind == "folder") return QDir().mkdir(path);
  if (kind == "file") {
    WriteAll(path, "old");
    return true;
  }
  if (kind.startsWith("link to ")) {
    const QString target = path + ".target";
    return Make(kind.mid(8), target) && QFile::link(QFileInfo(target).fileName(), path);
  }
  if (kind == "dangling link") return QFile::link(QFileInfo(path).fileName() + ".target", path);
  return false;
}

QString KindOf(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return "nothing";
  if (S_ISLNK(info.st_mode)) return "link";
  if (S_ISFIFO(info.st_mode)) return "fifo";
  if (S_ISCHR(info.st_mode)) return "device";
  if (S_ISDIR(info.st_mode)) return "folder";
  return "file";
}

QList<QByteArray> LinesOf(const TRichEdit& pane) {
  QList<QByteArray> lines;
  for (int i = 0; i < pane.Count(); ++i) lines.append(pane.Line(i));
  return lines;
}

// What a screen reader hears of a pane's text while it is alive: every
// change told, as "insert AT LENGTH" or "remove AT LENGTH", the text of
// each kept beside it.
class ScreenReader {
 public:
  explicit ScreenReader(const QObject* pane) {
    pane_ = pane;
    heard_.clear();
    texts_.clear();
    previous_ = QAccessible::installUpdateHandler(&Hear);
    QAccessible::setActive(true);
  }
  ~ScreenReader() {
    QAccessible::setActive(false);
    QAccessible::installUpdateHandler(previous_);
    pane_ = nullptr;
  }
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;

  // Whether the platform's bridge to screen readers is up, as it is on an
  // accessibility bus; it comes up a moment after the application starts.
  // Offscreen there is no such bridge: the tests that need it run again on
  // a bus (rich_edit_test.screenReadersHear).
  static bool Works() {
    if (QGuiApplication::platformName() == "offscreen") return false;
    return QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000);
  }
  const QStringList& Heard() const { return heard_; }
  const QStringList& Texts() const { return texts_; }
  void Forget() {
    heard_.clear();
    texts_.clear();
  }

 private:
  static void Hear(QAccessibleEvent* event) {
    if (event->object() != pane_) return;
    const auto tell = [](const char* kind, int at, const QString& text) {
      heard_.append(QString("%1 %2 %3").arg(kind).arg(at).arg(text.size()));
      texts_.append(text);
    };
    if (event->type() == QAccessible::TextInserted) {
      const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
      tell("insert", inserted->changePosition(), inserted->textInserted());
    } else if (event->type() == QAccessible::TextRemoved) {
      const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
      tell("remove", removed->changePosition(), removed->textRemoved());
    } else if (event->type() == QAccessible::TextUpdated) {
      const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
      tell("remove", updated->changePosition(), updated->textRemoved());
      tell("insert", updated->changePosition(), updated->textInserted());
    }
  }

  static inline const QObject* pane_ = nullptr;
  static inline QStringList heard_;
  static inline QStringList texts_;
  QAccessible::UpdateHandler previous_ = nullptr;
};

}  // namespace

class RichEditTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
  }

  void loadsLinesWhateverTheirEnds_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QByteArray>("text");  // as the pane holds it
    using L = QList<QByteArray>;
    QTest::newRow("empty") << QByteArray() << L{} << QByteArray();
    QTest::newRow("one line, no end") << QByteArray("A") << L{"A"} << QByteArray("A");
    QTest::newRow("one line, CR LF") << QByteArray("A\r\n") << L{"A"} << QByteArray("A\r\n");
    QTest::newRow("two lines") << QByteArray("A\r\nB") << L{"A", "B"} << QByteArray("A\r\nB");
    QTest::newRow("empty line counted")
        << QByteArray("A\r\n\r\n") << L{"A", ""} << QByteArray("A\r\n\r\n");
    QTest::newRow("lone CR") << QByteArray("A\rB\r") << L{"A", "B"} << QByteArray("A\r\nB\r\n");
    QTest::newRow("lone LF") << QByteArray("A\nB\n") << L{"A", "B"} << QByteArray("A\r\nB\r\n");
    QTest::newRow("mixed") << QByteArray("A\r\nB\rC\nD") << L{"A", "B", "C", "D"}
                           << QByteArray("A\r\nB\r\nC\r\nD");
    QTest::newRow("NUL and high bytes kept")
        << QByteArray("a\0b\xE4\xFF\n", 6) << L{QByteArray("a\0b\xE4\xFF", 5)}
        << QByteArray("a\0b\xE4\xFF\r\n", 7);
  }

  void loadsLinesWhateverTheirEnds() {
    QFETCH(QByteArray, file);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QByteArray, text);
    const QString path = dir_->filePath("in.txt");
    WriteAll(path, file);
    TRichEdit pane;
    pane.LoadFromFile(path);
    QCOMPARE(LinesOf(pane), lines);
    QCOMPARE(QByteArray(pane.Text().data(), static_cast<qsizetype>(pane.Text().size())), text);
    // Reading at or beyond the count gives the empty line.
    QCOMPARE(pane.Line(pane.Count() + (text.endsWith('\n') ? 1 : 0)), QByteArray());
    QCOMPARE(pane.Line(1000000), QByteArray());
    // Saving writes the text with CR LF line ends, byte for byte.
    pane.SaveToFile(dir_->filePath("out.txt"));
    QCOMPARE(ReadAll(dir_->filePath("out.txt")), text);
  }

  // A loaded text is edited as any other: the line ends, the code page, the
  // undo and the document without style bytes hold for it too, whether the
  // load took the whole file or ended part way.
  void editsALoadedTextAsAnyOther_data() {
    QTest::addColumn<int>("piecesTaken");  // 0: the whole file
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("whole file") << 0 << QByteArray("AB\r\nC\xE4\r\nDE\r\n");
    QTest::newRow("ended after a piece") << 1 << QByteArray("AB\r\nC\xE4");
  }

  void editsALoadedTextAsAnyOther() {
    QFETCH(int, piecesTaken);
    QFETCH(QByteArray, text);
    const std::size_t savedPiece = quarnel::PanePieceBytes();
    const auto restore = qScopeGuard([&] { quarnel::PanePieceBytes() = savedPiece; });
    quarnel::PanePieceBytes() = 5;
    const QString path = dir_->filePath("in.txt");
    WriteAll(path, "AB\nC\xE4\nDE\n");
    TRichEdit pane;
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    pane.AppendLines("old\r\n");
    // The load ends once the first piece has come.
    qint64 done = 0;
    pane.LoadFromFile(
        path, [&](qint64 read, qint64) { done = read; },
        [&] { return piecesTaken == 0 || done == 0; });
    const auto ask = [&](unsigned int message) { return static_cast<int>(pane.send(message)); };
    QCOMPARE(QByteArray(pane.Text().data(), static_cast<qsizetype>(pane.Text().size())), text);
    QCOMPARE(ask(SCI_GETCODEPAGE), 0);
    QCOMPARE(ask(SCI_GETEOLMODE), SC_EOL_CRLF);
    QCOMPARE(ask(SCI_GETDOCUMENTOPTIONS),
             SC_DOCUMENTOPTION_STYLES_NONE | SC_DOCUMENTOPTION_TEXT_LARGE);
    QCOMPARE(ask(SCI_GETMODIFY), 0);
    QCOMPARE(ask(SCI_CANUNDO), 0);
    // The byte 0xE4 is one character: the caret passes it in one step.
    pane.send(SCI_GOTOPOS, 4);
    pane.send(SCI_CHARRIGHT);
    QCOMPARE(ask(SCI_GETCURRENTPOS), 5);
    pane.send(SCI_DOCUMENTEND);
    QTest::keyClick(&pane, Qt::Key_Return);
    QCOMPARE(QByteArray(pane.Text().data(), static_cast<qsizetype>(pane.Text().size())),
             text + "\r\n");
    QCOMPARE(ask(SCI_GETMODIFY), 1);
    pane.send(SCI_UNDO);
    QCOMPARE(QByteArray(pane.Text().data(), static_cast<qsizetype>(pane.Text().size())), text);
  }

  // A pane's text is written where it stands; a line that the user ended
  // otherwise than with CR LF is written with it. Texts longer than one
  // piece of the writer too.
  void savesEveryLineEndAsCrLf_data() {
    QTest::addColumn<QByteArray>("text");  // as the pane holds it
    QTest::addColumn<QByteArray>("saved");
    const QByteArray many = QByteArray("03 0030:02 33 7A 00AF\r\n").repeated(300000);
    QTest::newRow("CR LF only") << QByteArray("A\r\nB\r\n") << QByteArray("A\r\nB\r\n");
    QTest::newRow("lone LF and CR") << QByteArray("A\nB\rC\r\n") << QByteArray("A\r\nB\r\nC\r\n");
    QTest::newRow("no end at the end") << QByteArray("A\r\nB") << QByteArray("A\r\nB");
    QTest::newRow("CR at the very end") << QByteArray("A\r") << QByteArray("A\r\n");
    QTest::newRow("empty lines") << QByteArray("\n\r\n\r") << QByteArray("\r\n\r\n\r\n");
    QTest::newRow("many lines, a lone LF inside")
        << many + "typed\n" + many << many + "typed\r\n" + many;
  }

  void savesEveryLineEndAsCrLf() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, saved);
    TRichEdit pane;
    pane.send(SCI_SETTEXT, 0, reinterpret_cast<sptr_t>(text.constData()));
    QCOMPARE(pane.Text().size(), static_cast<std::size_t>(text.size()));
    pane.SaveToFile(dir_->filePath("out.txt"));
    QCOMPARE(ReadAll(dir_->filePath("out.txt")), saved);
  }

  void appendsLikeLineByLine_data() {
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QByteArrayList>("appended");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty pane") << QByteArray() << QByteArrayList{"A", "B"}
                                << QByteArray("A\r\nB\r\n");
    QTest::newRow("after a line end")
        << QByteArray("X\r\n") << QByteArrayList{"A"} << QByteArray("X\r\nA\r\n");
    QTest::newRow("after typed text")
        << QByteArray("A") << QByteArrayList{"B"} << QByteArray("A\r\nB");
    QTest::newRow("after typed text, several")
        << QByteArray("A") << QByteArrayList{"B", "C"} << QByteArray("A\r\nB\r\nC");
    QTest::newRow("after typed text, with an empty line")
        << QByteArray("A") << QByteArrayList{"B", "", "C", "D"}
        << QByteArray("A\r\nB\r\nC\r\nD\r\n");
    QTest::newRow("empty lines into an empty pane")
        << QByteArray() << QByteArrayList{"", ""} << QByteArray("\r\n\r\n");
  }

  // AppendLines puts in one insertion exactly what AppendLine gives line by
  // line.
  void appendsLikeLineByLine() {
    QFETCH(QByteArray, typed);
    QFETCH(QByteArrayList, appended);
    QFETCH(QByteArray, text);
    TRichEdit single;
    TRichEdit bulk;
    single.send(SCI_SETTEXT, 0, reinterpret_cast<sptr_t>(typed.constData()));
    bulk.send(SCI_SETTEXT, 0, reinterpret_cast<sptr_t>(typed.constData()));
    std::string joined;
    for (const QByteArray& line : appended) {
      single.AppendLine(line.toStdString());
      joined += line.toStdString() + "\r\n";
    }
    bulk.AppendLines(joined);
    const auto textOf = [](const TRichEdit& pane) {
      return QByteArray(pane.Text().data(), static_cast<qsizetype>(pane.Text().size()));
    };
    QCOMPARE(textOf(single), text);
    QCOMPARE(textOf(bulk), text);
    QCOMPARE(bulk.send(SCI_GETCURRENTPOS), static_cast<sptr_t>(text.size()));
  }

  void clearEmptiesThePane() {
    TRichEdit pane;
    pane.AppendLines("A\r\nB\r\n");
    pane.Clear();
    QCOMPARE(pane.Count(), 0);
    QCOMPARE(pane.Line(0), QByteArray());
    QVERIFY(!pane.send(SCI_GETMODIFY));
  }

  // A text bigger than the pane holds is refused whole: a file bigger than
  // that before it is read, a file that grows past it by its line ends once
  // it does, and converted lines before they go in. Nothing of it is shown.
  void refusesATextBeyondItsLimit_data() {
    QTest::addColumn<QByteArray>("fileText");  // none: the lines are appended
    QTest::addColumn<QByteArray>("appended");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("kept");
    QTest::newRow("file bigger") << QByteArray(101, 'A') << QByteArray()
                                 << "Zu wenig Arbeitsspeicher" << QByteArray("kept\r\n");
    QTest::newRow("file growing by its line ends")
        << QByteArray(60, '\n') << QByteArray() << "Zu wenig Arbeitsspeicher" << QByteArray();
    QTest::newRow("lines appended")
        << QByteArray() << QByteArray(96, 'B') + "\r\n"
        << "Fehler bei Einfügen von RichEdit-Zeile" << QByteArray("kept\r\n");
  }

  void refusesATextBeyondItsLimit() {
    QFETCH(QByteArray, fileText);
    QFETCH(QByteArray, appended);
    QFETCH(QString, message);
    QFETCH(QByteArray, kept);
    const std::int64_t saved = quarnel::PaneTextLimit();
    const std::size_t savedPiece = quarnel::PanePieceBytes();
    const auto restore = qScopeGuard([&] {
      quarnel::PaneTextLimit() = saved;
      quarnel::PanePieceBytes() = savedPiece;
    });
    quarnel::PaneTextLimit() = 100;
    quarnel::PanePieceBytes() = 16;
    TRichEdit pane;
    pane.AppendLines("kept\r\n");
    const QString path = dir_->filePath("in.hex");
    WriteAll(path, fileText);
    try {
      if (appended.isEmpty()) {
        pane.LoadFromFile(path);
      } else {
        pane.AppendLines(
            std::string_view(appended.constData(), static_cast<std::size_t>(appended.size())));
      }
      QFAIL("the text was taken");
    } catch (const quarnel::EOutOfResources& failure) {
      QCOMPARE(QString::fromStdString(failure.what()), message);
    }
    QCOMPARE(QByteArray(pane.Text().data(), static_cast<qsizetype>(pane.Text().size())), kept);
  }

  // Only regular files are read: a pipe would block the window and a device
  // could pour out text without end.
  void failsToOpen_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"nothing", "folder", "fifo", "link to fifo", "zero device"}) {
      QTest::newRow(kind) << kind;
    }
  }

  void failsToOpen() {
    QFETCH(QString, kind);
    const QString path = dir_->filePath("in.hex");
    if (kind != "nothing" && !Make(kind, path)) QSKIP("mknod needs root");
    TRichEdit pane;
    pane.AppendLines("kept\r\n");
    try {
      pane.LoadFromFile(path);
      QFAIL("no failure raised");
    } catch (const quarnel::EFOpenError& failure) {
      QCOMPARE(QString::fromStdString(failure.what()),
               "Datei " + path + " kann nicht geöffnet werden");
    }
    QCOMPARE(pane.Line(0), QByteArray("kept"));
  }

  void saveIntoMissingFolderFails() {
    TRichEdit pane;
    const QString path = dir_->filePath("nowhere/out.hex");
    try {
      pane.SaveToFile(path);
      QFAIL("no failure raised");
    } catch (const quarnel::EFCreateError& failure) {
      QCOMPARE(QString::fromStdString(failure.what()),
               "Datei " + path + " kann nicht erstellt werden");
    }
  }

  void saveOntoReadOnlyFileFails() {
    const QString path = dir_->filePath("old.hex");
    WriteAll(path, "old");
    QFile::setPermissions(path, QFile::ReadOwner);
    TRichEdit pane;
    pane.AppendLines("new\r\n");
    QVERIFY_THROWS_EXCEPTION(quarnel::EFCreateError, pane.SaveToFile(path));
    QCOMPARE(ReadAll(path), QByteArray("old"));
  }

  // A disk that fills up while writing leaves the old file whole.
  void failedWriteKeepsTheOldFile() {
    const QString path = dir_->filePath("old.hex");
    WriteAll(path, "old");
    TRichEdit pane;
    pane.AppendLines(std::string(200000, 'x') + "\r\n");
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100000, saved.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
    bool raised = false;
    try {
      pane.SaveToFile(path);
    } catch (const quarnel::EOutOfResources& failure) {
      raised = QString::fromStdString(failure.what()) == "Das Speichern des Streams ist mißlungen";
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    QVERIFY(raised);
    QCOMPARE(ReadAll(path), QByteArray("old"));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"old.hex"});
  }

  // Links lead to the file that is written and stay links; devices and pipes
  // are written where they are; a pipe nobody reads fails at once.
  void saveOntoEveryKind_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("kindAfter");
    QTest::addColumn<QString>("holder");  // the name that holds the text, or ""
    QTest::newRow("nothing") << "nothing" << true << "file"
                             << "out.hex";
    QTest::newRow("file") << "file" << true << "file"
                          << "out.hex";
    QTest::newRow("link to file") << "link to file" << true << "link"
                                  << "out.hex.target";
    QTest::newRow("dangling link") << "dangling link" << true << "link"
                                   << "out.hex.target";
    QTest::newRow("fifo with reader") << "fifo" << true << "fifo"
                                      << "";
    QTest::newRow("fifo without reader") << "fifo" << false << "fifo"
                                         << "";
    QTest::newRow("null device") << "null device" << true << "device"
                                 << "";
    QTest::newRow("folder") << "folder" << false << "folder"
                            << "";
  }

  void saveOntoEveryKind() {
    QFETCH(QString, kind);
    QFETCH(bool, saved);
    QFETCH(QString, kindAfter);
    QFETCH(QString, holder);
    const QString path = dir_->filePath("out.hex");
    if (kind != "nothing" && !Make(kind, path)) QSKIP("mknod needs root");
    const QStringList namesBefore =
        QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    std::future<QByteArray> reader;
    if (QByteArray(QTest::currentDataTag()) == "fifo with reader") {
      // The pane waits for no reader, so the reader opens first; it reads
      // what one save writes, or gives up after ten seconds.
      const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
      QVERIFY(fd >= 0);
      reader = std::async(std::launch::async, [fd] {
        QByteArray got;
        char buffer[64];
        for (int tries = 0; got.size() < 5 && tries < 1000; ++tries) {
          const ssize_t n = ::read(fd, buffer, sizeof buffer);
          if (n > 0) got.append(buffer, n);
          if (n <= 0) ::usleep(10000);
        }
        ::close(fd);
        return got;
      });
    }
    TRichEdit pane;
    pane.AppendLines("new\r\n");
    bool raised = false;
    try {
      pane.SaveToFile(path);
    } catch (const quarnel::EFCreateError& failure) {
      raised =
          QString::fromStdString(failure.what()) == "Datei " + path + " kann nicht erstellt werden";
    }
    QCOMPARE(!raised, saved);
    QCOMPARE(KindOf(path), kindAfter);
    if (!holder.isEmpty()) QCOMPARE(ReadAll(dir_->filePath(holder)), QByteArray("new\r\n"));
    if (reader.valid()) QCOMPARE(reader.get(), QByteArray("new\r\n"));
    QStringList namesAfter =
        QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    if (kind == "nothing") namesAfter.removeOne("out.hex");
    if (kind == "dangling link") namesAfter.removeOne("out.hex.target");
    QCOMPARE(namesAfter, namesBefore);
  }

  // The pane takes the desktop's colours and follows a change of them.
  void followsTheDesktopColours() {
    const QPalette light = QApplication::palette();
    TRichEdit pane;
    pane.resize(300, 200);
    pane.AppendLines("10 0000:82 B7\r\n");
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QPalette dark = light;
    dark.setColor(QPalette::Base, QColor(30, 30, 35));
    dark.setColor(QPalette::Text, QColor(230, 230, 220));
    dark.setColor(QPalette::Highlight, QColor(40, 90, 160));
    dark.setColor(QPalette::HighlightedText, QColor(255, 255, 250));
    for (const QPalette& colours : {dark, light}) {
      QApplication::setPalette(colours);
      QCoreApplication::processEvents();
      const QImage shown = pane.viewport()->grab().toImage();
      // Below the text, the paper; in the text, the text colour somewhere.
      QCOMPARE(shown.pixelColor(150, 150), colours.color(QPalette::Base));
      bool textSeen = false;
      for (int x = 0; x < 100 && !textSeen; ++x) {
        for (int y = 0; y < 15 && !textSeen; ++y) {
          textSeen = shown.pixelColor(x, y) == colours.color(QPalette::Text);
        }
      }
      QVERIFY(textSeen);
      QCOMPARE(pane.send(SCI_GETCARETFORE), sptr_t(colours.color(QPalette::Text).red() |
                                                   colours.color(QPalette::Text).green() << 8 |
                                                   colours.color(QPalette::Text).blue() << 16));
    }
  }

  void saveKeepsPermissionsOfTheReplacedFile() {
    const QString path = dir_->filePath("old.hex");
    WriteAll(path, "old");
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QFile::setPermissions(path, mode);
    TRichEdit pane;
    pane.AppendLines("new\r\n");
    pane.SaveToFile(path);
    QCOMPARE(ReadAll(path), QByteArray("new\r\n"));
    QCOMPARE(QFile::permissions(path) & QFileDevice::Permissions(0x7077), mode);
  }

  // Screen readers read the pane a piece at a time, with byte positions as
  // offsets, through the pane's own answers.
  void screenReadersReadPieces_data() {
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("after");
    const QString umlaut(QChar(0xe4));
    QTest::newRow("line") << int(QAccessible::LineBoundary) << 12 << "03 0030:\r\n"
                          << ":0300\r\n"
                          << umlaut + "\r\n";
    QTest::newRow("line at the end") << int(QAccessible::LineBoundary) << -1 << umlaut + "\r\n"
                                     << ""
                                     << "";
    QTest::newRow("character") << int(QAccessible::CharBoundary) << 1 << "0"
                               << "3"
                               << " ";
    QTest::newRow("word") << int(QAccessible::WordBoundary) << 12 << "0030"
                          << "0300" << umlaut;
    QTest::newRow("Latin-1 byte") << int(QAccessible::CharBoundary) << 17 << "\n" << umlaut << "\r";
  }

  void screenReadersReadPieces() {
    QFETCH(int, boundary);
    QFETCH(int, offset);
    QFETCH(QString, before);
    QFETCH(QString, at);
    QFETCH(QString, after);
    TRichEdit pane;
    pane.AppendLines("03 0030:\r\n:0300\r\n\xe4\r\n");
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&pane);
    QVERIFY(face && face->textInterface());
    QAccessibleTextInterface* text = face->textInterface();
    QCOMPARE(face->role(), QAccessible::EditableText);
    QVERIFY(face->state().multiLine);
    QCOMPARE(text->characterCount(), 20);
    QCOMPARE(text->cursorPosition(), 20);
    int start = 0;
    int end = 0;
    const auto kind = QAccessible::TextBoundaryType(boundary);
    QCOMPARE(text->textBeforeOffset(offset, kind, &start, &end), before);
    QCOMPARE(text->textAtOffset(offset, kind, &start, &end), at);
    if (!at.isEmpty()) QCOMPARE(text->text(start, end), at);
    QCOMPARE(text->textAfterOffset(offset, kind, &start, &end), after);
    text->setSelection(0, 3, 7);
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    QCOMPARE(std::make_pair(start, end), std::make_pair(3, 7));
  }

  // A screen reader that asks for all of a huge text gets its first
  // megabyte, not a copy of the whole; a small text comes whole. (What a
  // screen reader hears of lines appended and of a pane emptied is checked
  // over AT-SPI by app.screen_reader.)
  void screenReadersGetBoundedPieces_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("small") << 100;
    QTest::newRow("8 MB") << (8 << 20);
  }

  void screenReadersGetBoundedPieces() {
    QFETCH(int, size);
    TRichEdit pane;
    const QByteArray lines(size, 'A');
    pane.AppendLines(std::string_view(lines.constData(), static_cast<std::size_t>(lines.size())));
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&pane)->textInterface();
    QCOMPARE(text->characterCount(), size);
    QCOMPARE(text->text(0, size).size(), std::min(size, 1 << 20));
    QCOMPARE(text->text(size - 10, size), QString(10, 'A'));
  }

  // A screen reader hears of every change the user makes in a pane, with
  // its position and the characters that came or went.
  void screenReadersHearEdits_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("heard");
    QTest::addColumn<QStringList>("texts");
    const int none = 0;
    QTest::newRow("typing") << QByteArray() << false << "ab" << none << none
                            << QStringList{"insert 0 1", "insert 1 1"} << QStringList{"a", "b"};
    QTest::newRow("Backspace") << QByteArray("abc") << false << "" << int(Qt::Key_Backspace) << none
                               << QStringList{"remove 2 1"} << QStringList{"c"};
    QTest::newRow("typing over a selection")
        << QByteArray("abc") << true << "x" << none << none
        << QStringList{"remove 0 3", "insert 0 1"} << QStringList{"abc", "x"};
    QTest::newRow("cutting") << QByteArray(
                                    "a\xe4"
                                    "c")
                             << true << "" << int(Qt::Key_X) << int(Qt::ControlModifier)
                             << QStringList{"remove 0 3"}
                             << QStringList{QString("a") + QChar(0xe4) + "c"};
    QTest::newRow("undo") << QByteArray() << false << "a" << int(Qt::Key_Z)
                          << int(Qt::ControlModifier) << QStringList{"insert 0 1", "remove 0 1"}
                          << QStringList{"a", "a"};
  }

  void screenReadersHearEdits() {
    QFETCH(QByteArray, text);
    QFETCH(bool, selectAll);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, heard);
    QFETCH(QStringList, texts);
    TRichEdit pane;
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    // The text stands without its line end; the caret behind it.
    if (!text.isEmpty()) {
      pane.send(SCI_SETTEXT, 0, reinterpret_cast<sptr_t>(text.constData()));
      pane.send(SCI_EMPTYUNDOBUFFER);
      pane.send(SCI_DOCUMENTEND);
    }
    if (selectAll) pane.send(SCI_SELECTALL);
    const ScreenReader reader(&pane);
    if (!ScreenReader::Works()) QSKIP("no bridge to screen readers here");
    if (!typed.isEmpty()) QTest::keyClicks(&pane, typed);
    if (key != 0) QTest::keyClick(&pane, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(reader.Heard(), heard);
    QCOMPARE(reader.Texts(), texts);
  }

  // Open and Close of a text too big for one message of the accessibility
  // bus tell it whole, in pieces, as the lines of a conversion are told.
  void screenReadersHearBigTextsWhole() {
    constexpr int kPiece = 32 << 20;
    const QByteArray line = QByteArray(62, 'A') + "\r\n";
    const QByteArray big = line.repeated(kPiece / line.size() * 2 + 100);
    const QString path = dir_->filePath("big.txt");
    WriteAll(path, big);
    TRichEdit pane;
    pane.AppendLines("old\r\n");
    ScreenReader reader(&pane);
    if (!ScreenReader::Works()) QSKIP("no bridge to screen readers here");
    pane.LoadFromFile(path);
    QCOMPARE(reader.Heard(),
             (QStringList{"remove 0 5", QString("insert 0 %1").arg(kPiece),
                          QString("insert %1 %1").arg(kPiece),
                          QString("insert %1 %2").arg(2 * kPiece).arg(big.size() - 2 * kPiece)}));
    QCOMPARE(reader.Texts().mid(1).join(QString()).toLatin1(), big);
    reader.Forget();
    pane.LoadFromFile(path);
    QCOMPARE(reader.Heard().mid(0, 3),
             (QStringList{QString("remove 0 %1").arg(kPiece), QString("remove 0 %1").arg(kPiece),
                          QString("remove 0 %1").arg(big.size() - 2 * kPiece)}));
    QCOMPARE(reader.Texts().mid(0, 3).join(QString()).toLatin1(), big);
    reader.Forget();
    pane.Clear();
    QCOMPARE(reader.Heard(),
             (QStringList{QString("remove 0 %1").arg(kPiece), QString("remove 0 %1").arg(kPiece),
                          QString("remove 0 %1").arg(big.size() - 2 * kPiece)}));
    QCOMPARE(reader.Texts().join(QString()).toLatin1(), big);
  }

 private:
  // Each test function works in a fresh folder.
  std::unique_ptr<QTemporaryDir> dir_;
};

QUARNEL_TEST_MAIN(RichEditTest)
#include "rich_edit_test.moc"
