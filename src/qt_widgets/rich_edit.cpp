#include "qt_widgets/rich_edit.h"

#include <QAccessible>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QPalette>

#include "failure/failure.h"
#include "qt_widgets/rich_edit_accessible.h"

namespace quarnel {
namespace {

// What a screen reader is told of a text put in or taken out: the whole of
// it, so that the change's length is the real one (the bridge to the screen
// reader counts it from the text), up to a size the accessibility bus
// carries in one message; of a bigger text its start, enough to read out.
constexpr std::size_t kToldWhole = 32 << 20;
constexpr std::size_t kToldStart = 4096;

QString Announced(std::string_view text) {
  const std::string_view told = text.size() <= kToldWhole ? text : text.substr(0, kToldStart);
  return QString::fromLatin1(told.data(), static_cast<qsizetype>(told.size()));
}

std::intptr_t SendTo(std::intptr_t control, unsigned int message, std::uintptr_t wParam,
                     std::intptr_t lParam) {
  return static_cast<std::intptr_t>(reinterpret_cast<QsciScintillaBase*>(control)->SendScintilla(
      message, static_cast<unsigned long>(wParam), static_cast<long>(lParam)));
}

ScintillaText::Progress Reporting(const TRichEdit::Progress& progress) {
  if (!progress) return {};
  return [&progress](std::int64_t done, std::int64_t total) { progress(done, total); };
}

}  // namespace

TRichEdit::TRichEdit(QWidget* parent)
    : QsciScintilla(parent), text_(&SendTo, reinterpret_cast<std::intptr_t>(this)) {
  setUtf8(false);
  setWrapMode(QsciScintilla::WrapNone);
  text_.SetUp();
  widthTimer_.setSingleShot(true);
  widthTimer_.setInterval(150);
  connect(&widthTimer_, &QTimer::timeout, this, &TRichEdit::UpdateScrollWidth);
  TRichEditAccessible::Install();
  connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
    // Typing changes the text a key at a time: measure once it rests. The
    // bulk operations have measured already.
    if ((updated & SC_UPDATE_CONTENT) && Send(SCI_GETLENGTH) != text_.MeasuredLength())
      widthTimer_.start();
    // A screen reader follows the caret; an offset is a byte position.
    if ((updated & SC_UPDATE_SELECTION) && QAccessible::isActive()) {
      QAccessibleTextCursorEvent moved(this, static_cast<int>(Send(SCI_GETCURRENTPOS)));
      QAccessible::updateAccessibility(&moved);
    }
  });
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  QFont font("Liberation Mono");
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(10);  // 13 pixels high at 96 dots per inch
  setFont(font);
  ApplyPalette();
}

void TRichEdit::UpdateScrollWidth() {
  widthTimer_.stop();
  text_.UpdateScrollWidth();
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

std::string_view TRichEdit::Text() const { return text_.Text(); }

void TRichEdit::LoadFromFile(const QString& fileName, const Progress& progress,
                             const std::function<bool()>& goOn) {
  LoadFromPath(QFile::encodeName(fileName).toStdString(), progress, goOn);
}

void TRichEdit::LoadFromPath(const std::string& name, const Progress& progress,
                             const std::function<bool()>& goOn) {
  // A screen reader hears that the whole text was replaced, as by a paste.
  const QString before = QAccessible::isActive() ? Announced(Text()) : QString();
  // What was read stands in the pane also when the load fails.
  const auto announce = [&] {
    widthTimer_.stop();
    if (QAccessible::isActive()) {
      QAccessibleTextUpdateEvent replaced(this, 0, before, Announced(Text()));
      QAccessible::updateAccessibility(&replaced);
    }
  };
  try {
    text_.LoadFromFile(name, Reporting(progress), goOn);
  } catch (...) {
    announce();
    throw;
  }
  announce();
}

int TRichEdit::Count() const { return static_cast<int>(text_.Count()); }

QByteArray TRichEdit::Line(qint64 index) const {
  const std::string_view line = text_.Line(index);
  return QByteArray(line.data(), static_cast<qsizetype>(line.size()));
}

void TRichEdit::AppendLine(std::string_view line) {
  std::string text(line);
  text += "\r\n";
  AppendLines(text);
}

void TRichEdit::AppendLines(std::string_view lines) {
  std::int64_t before = 0;
  // A screen reader hears of what came, as it hears of a key typed; part of
  // it may have come when the insertion fails.
  const auto announce = [&] {
    if (!lines.empty() && QAccessible::isActive()) {
      QAccessibleTextInsertEvent inserted(
          this, static_cast<int>(before),
          Announced(Text().substr(static_cast<std::size_t>(before))));
      QAccessible::updateAccessibility(&inserted);
    }
  };
  try {
    text_.AppendLines(lines, &before);
  } catch (...) {
    announce();
    throw;
  }
  announce();
}

void TRichEdit::SaveToFile(const QString& fileName, const Progress& progress) const {
  SaveToPath(QFile::encodeName(fileName).toStdString(), progress);
}

void TRichEdit::SaveToPath(const std::string& path, const Progress& progress) const {
  text_.SaveToFile(path, Reporting(progress));
}

void TRichEdit::Reserve(qint64 extra) { text_.Reserve(extra); }

void TRichEdit::Clear() {
  const QString before = QAccessible::isActive() ? Announced(Text()) : QString();
  text_.Clear();
  if (!before.isEmpty()) {
    QAccessibleTextRemoveEvent removed(this, 0, before);
    QAccessible::updateAccessibility(&removed);
  }
  widthTimer_.stop();
}

void TRichEdit::CaretToStart() { text_.CaretToStart(); }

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
