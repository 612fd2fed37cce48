#include "qt_widgets/rich_edit.h"

#include <QAccessible>
#include <QColor>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPalette>
#include <algorithm>
#include <climits>

#include "failure/failure.h"
#include "qt_widgets/rich_edit_accessible.h"

namespace quarnel {
namespace {

// What a screen reader is told of a text put in or taken out: the whole of
// it, so that the change's length is the real one (the bridge to the screen
// reader counts it from the text), in pieces the accessibility bus carries
// in one message each. Offsets past what an int counts are not told.
constexpr std::size_t kToldAtOnce = std::size_t{32} << 20;

QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::size_t Toldable(std::int64_t position, std::size_t size) {
  const std::int64_t room = std::max<std::int64_t>(0, std::int64_t{INT_MAX} - position);
  return static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(size), room));
}

void AnnounceInserted(QObject* pane, std::int64_t position, std::string_view text) {
  if (!QAccessible::isActive()) return;
  text = text.substr(0, Toldable(position, text.size()));
  for (std::size_t at = 0; at < text.size(); at += kToldAtOnce) {
    QAccessibleTextInsertEvent inserted(pane,
                                        static_cast<int>(position + static_cast<std::int64_t>(at)),
                                        Latin1(text.substr(at, kToldAtOnce)));
    QAccessible::updateAccessibility(&inserted);
  }
}

// Each piece is told as gone from `position`: the rest moves up behind it.
void AnnounceRemoved(QObject* pane, std::int64_t position, std::string_view text) {
  if (!QAccessible::isActive()) return;
  text = text.substr(0, Toldable(position, text.size()));
  for (std::size_t at = 0; at < text.size(); at += kToldAtOnce) {
    QAccessibleTextRemoveEvent removed(pane, static_cast<int>(position),
                                       Latin1(text.substr(at, kToldAtOnce)));
    QAccessible::updateAccessibility(&removed);
  }
}

std::intptr_t SendTo(std::intptr_t control, unsigned int message, std::uintptr_t wParam,
                     std::intptr_t lParam) {
  return reinterpret_cast<ScintillaEditBase*>(control)->send(message, wParam, lParam);
}

ScintillaText::Progress Reporting(const TRichEdit::Progress& progress) {
  if (!progress) return {};
  return [&progress](std::int64_t done, std::int64_t total) { progress(done, total); };
}

long Colour(const QColor& colour) {
  return colour.red() | colour.green() << 8 | colour.blue() << 16;
}

}  // namespace

TRichEdit::TRichEdit(QWidget* parent)
    : ScintillaEditBase(parent), text_(&SendTo, reinterpret_cast<std::intptr_t>(this)) {
  text_.SetUp();
  // A screen reader hears of every character typed, pasted or cut; the
  // bulk operations of the pane tell of their own changes, and silence
  // these meanwhile.
  Send(SCI_SETMODEVENTMASK, SC_MOD_INSERTTEXT | SC_MOD_BEFOREDELETE);
  connect(this, &ScintillaEditBase::modified, this,
          [this](Scintilla::ModificationFlags type, Scintilla::Position position,
                 Scintilla::Position length, Scintilla::Position, const QByteArray&,
                 Scintilla::Position, Scintilla::FoldLevel,
                 Scintilla::FoldLevel) { AnnounceEdit(type, position, length); });
  widthTimer_.setSingleShot(true);
  widthTimer_.setInterval(150);
  connect(&widthTimer_, &QTimer::timeout, this, &TRichEdit::UpdateScrollWidth);
  TRichEditAccessible::Install();
  connect(this, &ScintillaEditBase::updateUi, this, [this](Scintilla::Update updated) {
    // Typing changes the text a key at a time: measure once it rests. The
    // bulk operations have measured already.
    if (Scintilla::FlagSet(updated, Scintilla::Update::Content) &&
        Send(SCI_GETLENGTH) != text_.MeasuredLength())
      widthTimer_.start();
    // A screen reader follows the caret; an offset is a byte position.
    if (Scintilla::FlagSet(updated, Scintilla::Update::Selection) && QAccessible::isActive()) {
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
  // Scintilla draws in its own styles' font: the default style's, given to
  // every style.
  Send(SCI_STYLESETFONT, STYLE_DEFAULT,
       reinterpret_cast<std::intptr_t>(QFontInfo(font).family().toUtf8().constData()));
  Send(SCI_STYLESETSIZE, STYLE_DEFAULT, 10);
  ApplyPalette();
}

void TRichEdit::AnnounceEdit(Scintilla::ModificationFlags type, Scintilla::Position position,
                             Scintilla::Position length) {
  if (!QAccessible::isActive() || length <= 0) return;
  const std::string_view text =
      Text().substr(static_cast<std::size_t>(position), static_cast<std::size_t>(length));
  if (Scintilla::FlagSet(type, Scintilla::ModificationFlags::InsertText))
    AnnounceInserted(this, position, text);
  else if (Scintilla::FlagSet(type, Scintilla::ModificationFlags::BeforeDelete))
    AnnounceRemoved(this, position, text);
}

void TRichEdit::UpdateScrollWidth() {
  widthTimer_.stop();
  text_.UpdateScrollWidth();
}

void TRichEdit::ApplyPalette() {
  // The desktop's colours: its text colour on its text-field colour, its
  // selection colours, and a caret in the text colour.
  const QPalette colours = palette();
  Send(SCI_STYLESETFORE, STYLE_DEFAULT, Colour(colours.color(QPalette::Text)));
  Send(SCI_STYLESETBACK, STYLE_DEFAULT, Colour(colours.color(QPalette::Base)));
  Send(SCI_STYLECLEARALL);
  Send(SCI_SETCARETFORE, static_cast<std::uintptr_t>(Colour(colours.color(QPalette::Text))));
  Send(SCI_SETSELFORE, 1, Colour(colours.color(QPalette::HighlightedText)));
  Send(SCI_SETSELBACK, 1, Colour(colours.color(QPalette::Highlight)));
}

void TRichEdit::changeEvent(QEvent* event) {
  ScintillaEditBase::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) ApplyPalette();
}

qint64 TRichEdit::Send(unsigned int message, std::uintptr_t wParam, std::intptr_t lParam) const {
  return static_cast<qint64>(send(message, wParam, lParam));
}

std::string_view TRichEdit::Text() const { return text_.Text(); }

void TRichEdit::LoadFromFile(const QString& fileName, const Progress& progress,
                             const std::function<bool()>& goOn) {
  LoadFromPath(QFile::encodeName(fileName).toStdString(), progress, goOn);
}

void TRichEdit::LoadFromPath(const std::string& name, const Progress& progress,
                             const std::function<bool()>& goOn) {
  // A screen reader hears that the old text went, just before it goes, and
  // of what came, also when the load fails part way.
  const auto replacing = [this](std::string_view old) { AnnounceRemoved(this, 0, old); };
  const auto announce = [&] {
    widthTimer_.stop();
    AnnounceInserted(this, 0, Text());
  };
  bool replaced = false;
  try {
    text_.LoadFromFile(name, Reporting(progress), goOn, [&](std::string_view old) {
      replaced = true;
      replacing(old);
    });
  } catch (...) {
    if (replaced) announce();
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
    if (!lines.empty())
      AnnounceInserted(this, before, Text().substr(static_cast<std::size_t>(before)));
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
  AnnounceRemoved(this, 0, Text());
  text_.Clear();
  widthTimer_.stop();
}

void TRichEdit::CaretToStart() { text_.CaretToStart(); }

bool TRichEdit::focusNextPrevChild(bool next) {
  return QAbstractScrollArea::focusNextPrevChild(next);
}

bool TRichEdit::event(QEvent* event) {
  // Scintilla's widget takes every key press before Qt's focus keys: Tab
  // and Shift+Tab go to them, as in a plain scroll area.
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
      return QAbstractScrollArea::event(event);
  }
  return ScintillaEditBase::event(event);
}

void TRichEdit::focusInEvent(QFocusEvent* event) {
  Send(SCI_HIDESELECTION, 0);
  ScintillaEditBase::focusInEvent(event);
}

void TRichEdit::focusOutEvent(QFocusEvent* event) {
  Send(SCI_HIDESELECTION, 1);
  ScintillaEditBase::focusOutEvent(event);
}

}  // namespace quarnel
