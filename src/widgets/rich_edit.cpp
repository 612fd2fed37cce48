#include "widgets/rich_edit.h"

#include <QAccessible>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QPalette>
#include <algorithm>
#include <climits>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "desktop/exceptions.h"
#include "files/file_access.h"
#include "text/text_lines.h"
#include "widgets/rich_edit_accessible.h"

namespace quarnel {
namespace {

constexpr std::size_t kPiece = 4 << 20;

// How much of a text put in or taken out a screen reader is told: enough to
// read out, and a bounded cost however big the text.
constexpr std::size_t kAnnounced = 4096;

QString Announced(std::string_view text) {
  const std::string_view told = text.substr(0, kAnnounced);
  return QString::fromLatin1(told.data(), static_cast<qsizetype>(told.size()));
}

// Asks the kernel for huge pages for a pane's room for its text. The room
// for a text of hundreds of megabytes is filled once from end to end; with
// 4 KB pages every one of its pages faults on its own, which on a virtual
// machine costs more than the conversion itself. Only advice: where the
// kernel has no huge pages to give, nothing changes.
void AdviseHugePages(const char* block, std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (block == nullptr || size < (std::size_t{4} << 20)) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(page - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
  (void)block;
  (void)size;
#endif
}

}  // namespace

TRichEdit::TRichEdit(QWidget* parent) : QsciScintilla(parent) {
  // A document without style bytes halves the memory a big text takes.
  const long document = static_cast<long>(
      SendScintilla(SCI_CREATEDOCUMENT, 0UL, static_cast<long>(SC_DOCUMENTOPTION_STYLES_NONE)));
  SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
  SendScintilla(SCI_RELEASEDOCUMENT, 0UL, document);

  setUtf8(false);
  Send(SCI_SETCODEPAGE, 0);
  Send(SCI_SETEOLMODE, SC_EOL_CRLF);
  // Without change notifications an insertion costs the same anywhere in a
  // big text; nothing here listens to them.
  Send(SCI_SETMODEVENTMASK, 0);
  setWrapMode(QsciScintilla::WrapNone);
  for (int margin = 0; margin < 5; ++margin) setMarginWidth(margin, 0);
  // The horizontal scroll bar shows exactly while the widest line is wider
  // than the pane: the scroll width is that line's, measured after every
  // change (see UpdateScrollWidth), and never only grows.
  Send(SCI_SETSCROLLWIDTHTRACKING, 0);
  Send(SCI_SETSCROLLWIDTH, 1);
  widthTimer_.setSingleShot(true);
  widthTimer_.setInterval(150);
  connect(&widthTimer_, &QTimer::timeout, this, &TRichEdit::UpdateScrollWidth);
  TRichEditAccessible::Install();
  connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
    // Typing changes the text a key at a time: measure once it rests. The
    // bulk operations have measured already.
    if ((updated & SC_UPDATE_CONTENT) && Send(SCI_GETLENGTH) != measuredLength_)
      widthTimer_.start();
    // A screen reader follows the caret; an offset is a byte position.
    if ((updated & SC_UPDATE_SELECTION) && QAccessible::isActive()) {
      QAccessibleTextCursorEvent moved(this, static_cast<int>(Send(SCI_GETCURRENTPOS)));
      QAccessible::updateAccessibility(&moved);
    }
  });
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Send(SCI_SETENDATLASTLINE, 1);

  QFont font("Liberation Mono");
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(10);  // 13 pixels high at 96 dots per inch
  setFont(font);
  Send(SCI_HIDESELECTION, 1);
  ApplyPalette();
}

void TRichEdit::UpdateScrollWidth() {
  widthTimer_.stop();
  longest_ = 0;
  MeasureFrom(0);
}

void TRichEdit::MeasureFrom(qint64 position) {
  // The font has one width for every character, so the widest line is the
  // longest one.
  const std::string_view text = Text();
  const char* const end = text.data() + text.size();
  LineEndFinder lineEnds(text.data() + position, end);
  for (const char* p = text.data() + position; p < end;) {
    const char* eol = lineEnds.Next(p);
    longest_ = std::max(longest_, static_cast<qint64>(eol - p));
    p = eol + 1;
  }
  measuredLength_ = static_cast<qint64>(text.size());
  const qint64 character = Send(SCI_TEXTWIDTH, STYLE_DEFAULT, reinterpret_cast<long>("0"));
  const qint64 width = std::min<qint64>(longest_ * character, INT_MAX / 2);
  Send(SCI_SETSCROLLWIDTH, static_cast<unsigned long>(std::max<qint64>(1, width)));
}

void TRichEdit::ApplyPalette() {
  // The desktop's colours: its text colour on its text-field colour, its
  // selection colours, and a caret in the text colour.
  const QPalette colours = palette();
  setColor(colours.color(QPalette::Text));
  setPaper(colours.color(QPalette::Base));
  setCaretForegroundColor(colours.color(QPalette::Text));
  setSelectionForegroundColor(colours.color(QPalette::HighlightedText));
  setSelectionBackgroundColor(colours.color(QPalette::Highlight));
}

void TRichEdit::changeEvent(QEvent* event) {
  QsciScintilla::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) ApplyPalette();
}

qint64 TRichEdit::Send(unsigned int message, unsigned long wParam, long lParam) const {
  return static_cast<qint64>(SendScintilla(message, wParam, lParam));
}

std::string_view TRichEdit::Text() const {
  const auto length = static_cast<std::size_t>(Send(SCI_GETLENGTH));
  if (length == 0) return {};
  const char* text = reinterpret_cast<const char*>(Send(SCI_GETCHARACTERPOINTER));
  return {text, length};
}

void TRichEdit::LoadFromFile(const QString& fileName, const Progress& progress) {
  // Only a regular file is read: a named pipe would block the window and a
  // device could pour out text without end.
  const int fd = OpenRegularFileForReading(QFile::encodeName(fileName).toStdString());
  FileStamp info;
  const int error = fd < 0 ? LastError() : StampOf(fd, info);
  if (fd < 0 || error != 0) {
    if (fd >= 0) CloseFile(fd);
    throw EFOpenError(QString("Datei %1 kann nicht geöffnet werden").arg(fileName),
                      SystemError(error != 0 ? error : EIO));
  }
  const auto size = static_cast<qint64>(info.size);

  Send(SCI_SETUNDOCOLLECTION, 0);
  Send(SCI_CLEARALL);
  if (size > 0) {
    // Room for the text and a few extra line ends, allocated once.
    MakeRoom(size + size / 16 + 1024);
  }
  std::unique_ptr<char[]> piece(new char[kPiece]);
  CrLfNormalizer normaliser;
  OutputBuffer normalised;
  normalised.Reserve(kPiece + kPiece / 2);
  bool stored = true;
  qint64 done = 0;
  for (;;) {
    const long long n = ReadSome(fd, piece.get(), kPiece);
    if (n <= 0) break;  // the end, or a read failure: keep what was read
    done += n;
    normalised.Clear();
    normaliser.Feed(std::string_view(piece.get(), static_cast<std::size_t>(n)), normalised);
    const qint64 before = Send(SCI_GETLENGTH);
    Send(SCI_APPENDTEXT, normalised.Size(), reinterpret_cast<long>(normalised.View().data()));
    if (Send(SCI_GETLENGTH) != before + static_cast<qint64>(normalised.Size())) {
      stored = false;
      break;
    }
    if (progress) progress(done, size);
  }
  CloseFile(fd);
  Send(SCI_EMPTYUNDOBUFFER);
  Send(SCI_SETUNDOCOLLECTION, 1);
  Send(SCI_SETSAVEPOINT);
  Send(SCI_SETSTATUS, SC_STATUS_OK);
  UpdateScrollWidth();
  if (!stored) throw EOutOfResources("Fehler bei Einfügen von RichEdit-Zeile");
}

int TRichEdit::Count() const {
  const qint64 lines = Send(SCI_GETLINECOUNT);
  const qint64 last = lines - 1;
  const bool lastEmpty =
      Send(SCI_POSITIONFROMLINE, static_cast<unsigned long>(last)) == Send(SCI_GETLENGTH);
  return static_cast<int>(lastEmpty ? lines - 1 : lines);
}

QByteArray TRichEdit::Line(qint64 index) const {
  if (index < 0 || index >= Send(SCI_GETLINECOUNT)) return {};
  const qint64 start = Send(SCI_POSITIONFROMLINE, static_cast<unsigned long>(index));
  const qint64 end = Send(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(index));
  const std::string_view text = Text();
  return QByteArray(text.data() + start, static_cast<qsizetype>(end - start));
}

void TRichEdit::InsertAtEnd(std::string_view text) {
  const qint64 before = Send(SCI_GETLENGTH);
  const long undo = static_cast<long>(Send(SCI_GETUNDOCOLLECTION));
  // A bulk insertion kept for undo would hold a second copy of the text.
  Send(SCI_SETUNDOCOLLECTION, 0);
  Send(SCI_APPENDTEXT, text.size(), reinterpret_cast<long>(text.data()));
  Send(SCI_SETUNDOCOLLECTION, static_cast<unsigned long>(undo));
  if (text.size() > 4096) Send(SCI_EMPTYUNDOBUFFER);
  const qint64 after = before + static_cast<qint64>(text.size());
  // The caret goes behind the inserted characters, without scrolling there.
  Send(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(after));
  const bool landed = Send(SCI_GETLENGTH) == after && Send(SCI_GETCURRENTPOS) == after &&
                      Send(SCI_GETSTATUS) == SC_STATUS_OK;
  Send(SCI_SETSTATUS, SC_STATUS_OK);
  // A screen reader hears of what came, as it hears of a key typed.
  QAccessibleTextInsertEvent inserted(this, static_cast<int>(before), Announced(text));
  QAccessible::updateAccessibility(&inserted);
  // Appending can only lengthen the last line and add new ones.
  MeasureFrom(Send(
      SCI_POSITIONFROMLINE,
      static_cast<unsigned long>(Send(SCI_LINEFROMPOSITION, static_cast<unsigned long>(before)))));
  if (!landed) throw EOutOfResources("Fehler bei Einfügen von RichEdit-Zeile");
}

void TRichEdit::AppendLine(std::string_view line) {
  std::string text(line);
  text += "\r\n";
  AppendLines(text);
}

void TRichEdit::AppendLines(std::string_view lines) {
  if (lines.empty()) return;
  const std::string_view current = Text();
  const bool lastLineOpen = !current.empty() && current.back() != '\n' && current.back() != '\r';
  if (!lastLineOpen) {
    InsertAtEnd(lines);
    return;
  }
  // Appending to a last line without a line end puts CR LF before the new
  // line instead of after it; once an empty line has been appended that way
  // the text ends with a line end again and the lines that follow go in
  // plainly. So the text gains CR LF in front and loses the CR LF of the
  // first empty line, or, without one, the last CR LF.
  std::size_t drop = lines.size() - 2;
  for (std::size_t at = 0; at + 1 < lines.size();) {
    const std::size_t end = lines.find("\r\n", at);
    if (end == at) {
      drop = at;
      break;
    }
    at = end + 2;
  }
  std::string text;
  text.reserve(lines.size());
  text += "\r\n";
  text.append(lines.substr(0, drop));
  text.append(lines.substr(drop + 2));
  InsertAtEnd(text);
}

void TRichEdit::SaveToFile(const QString& fileName, const Progress& progress) const {
  // A named pipe nobody reads fails at once instead of blocking the window.
  FileWriter file;
  if (const int error = file.Open(QFile::encodeName(fileName).toStdString(), false)) {
    throw EFCreateError(QString("Datei %1 kann nicht erstellt werden").arg(fileName),
                        SystemError(error));
  }
  const std::string_view text = Text();
  CrLfNormalizer normaliser;
  OutputBuffer normalised;
  for (std::size_t at = 0; at < text.size(); at += kPiece) {
    normalised.Clear();
    normaliser.Feed(text.substr(at, kPiece), normalised);
    if (const int error = file.Write(normalised.View())) {
      throw EOutOfResources("Das Speichern des Streams ist mißlungen", SystemError(error));
    }
    if (progress) progress(static_cast<qint64>(at), static_cast<qint64>(text.size()));
  }
  if (const int error = file.Commit()) {
    throw EOutOfResources("Das Speichern des Streams ist mißlungen", SystemError(error));
  }
}

void TRichEdit::Reserve(qint64 extra) {
  MakeRoom(Send(SCI_GETLENGTH) + std::max<qint64>(0, extra));
}

void TRichEdit::MakeRoom(qint64 bytes) {
  Send(SCI_ALLOCATE, static_cast<unsigned long>(bytes));
  // The text stands at the start of the room once it is asked for in one
  // piece.
  AdviseHugePages(reinterpret_cast<const char*>(Send(SCI_GETCHARACTERPOINTER)),
                  static_cast<std::size_t>(bytes));
}

void TRichEdit::Clear() {
  QAccessibleTextRemoveEvent removed(this, 0, Announced(Text()));
  Send(SCI_CLEARALL);
  QAccessible::updateAccessibility(&removed);
  Send(SCI_EMPTYUNDOBUFFER);
  Send(SCI_SETSAVEPOINT);
  UpdateScrollWidth();
}

void TRichEdit::CaretToStart() { Send(SCI_GOTOPOS, 0); }

bool TRichEdit::focusNextPrevChild(bool next) {
  return QAbstractScrollArea::focusNextPrevChild(next);
}

void TRichEdit::focusInEvent(QFocusEvent* event) {
  Send(SCI_HIDESELECTION, 0);
  QsciScintilla::focusInEvent(event);
}

void TRichEdit::focusOutEvent(QFocusEvent* event) {
  Send(SCI_HIDESELECTION, 1);
  QsciScintilla::focusOutEvent(event);
}

}  // namespace quarnel
