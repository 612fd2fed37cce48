#include "qt_widgets/rich_edit_accessible.h"

#include <QFontMetrics>
#include <algorithm>
#include <climits>

#include "qt_widgets/rich_edit.h"

namespace quarnel {
namespace {

// The most a reader is given of the text at once.
constexpr qint64 kLongestPiece = qint64{1} << 20;

// How far a search for the piece before or after an offset looks.
constexpr qint64 kSearchLimit = 4096;

bool IsWordCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x80 || byte == '_' || (byte >= '0' && byte <= '9') ||
         ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z');
}

QAccessibleInterface* PaneFactory(const QString& className, QObject* object) {
  // The panes answer for themselves: a plain scroll area's answers know
  // nothing of the text.
  if (className == QLatin1String(TRichEdit::staticMetaObject.className())) {
    if (auto* pane = qobject_cast<TRichEdit*>(object)) return new TRichEditAccessible(pane);
  }
  return nullptr;
}

}  // namespace

TRichEditAccessible::TRichEditAccessible(TRichEdit* pane)
    : QAccessibleWidget(pane, QAccessible::EditableText) {}

void TRichEditAccessible::Install() {
  static const bool installed = [] {
    QAccessible::installFactory(PaneFactory);
    return true;
  }();
  (void)installed;
}

TRichEdit* TRichEditAccessible::Pane() const { return static_cast<TRichEdit*>(widget()); }

qint64 TRichEditAccessible::Send(unsigned int message, qint64 wParam, qint64 lParam) const {
  // Positions and lines are never negative here; Scintilla takes them in
  // the types of its message interface.
  return static_cast<qint64>(Pane()->send(message, static_cast<std::uintptr_t>(wParam),
                                          static_cast<std::intptr_t>(lParam)));
}

void* TRichEditAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TRichEditAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.editable = Send(SCI_GETREADONLY) == 0;
  state.multiLine = true;
  state.selectableText = true;
  return state;
}

QString TRichEditAccessible::text(QAccessible::Text kind) const {
  // The whole text may be hundreds of megabytes: it is read through the text
  // interface, never as the value.
  if (kind == QAccessible::Value) return QString();
  return QAccessibleWidget::text(kind);
}

void TRichEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  if (selectionIndex != 0 || selectionCount() == 0) return;
  *startOffset = static_cast<int>(Send(SCI_GETSELECTIONSTART));
  *endOffset = static_cast<int>(Send(SCI_GETSELECTIONEND));
}

int TRichEditAccessible::selectionCount() const {
  return Send(SCI_GETSELECTIONSTART) == Send(SCI_GETSELECTIONEND) ? 0 : 1;
}

void TRichEditAccessible::addSelection(int startOffset, int endOffset) {
  setSelection(0, startOffset, endOffset);
}

void TRichEditAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex == 0) Send(SCI_SETEMPTYSELECTION, cursorPosition());
}

void TRichEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0) return;
  const qint64 length = characterCount();
  Send(SCI_SETSEL, std::clamp<qint64>(startOffset, 0, length),
       std::clamp<qint64>(endOffset, 0, length));
}

int TRichEditAccessible::cursorPosition() const {
  return static_cast<int>(Send(SCI_GETCURRENTPOS));
}

void TRichEditAccessible::setCursorPosition(int position) {
  Send(SCI_GOTOPOS, std::clamp<qint64>(position, 0, characterCount()));
}

QString TRichEditAccessible::text(int startOffset, int endOffset) const {
  const std::string_view all = Pane()->Text();
  const auto size = static_cast<qint64>(all.size());
  const qint64 first = std::clamp<qint64>(startOffset, 0, size);
  const auto start = static_cast<std::size_t>(first);
  // A reader that asks for everything of a text of hundreds of megabytes
  // gets its first megabyte: enough to read out, and no copy of the whole.
  const auto end = static_cast<std::size_t>(
      std::clamp<qint64>(endOffset, first, std::min(size, first + kLongestPiece)));
  const std::string_view piece = all.substr(start, end - start);
  return QString::fromLatin1(piece.data(), static_cast<qsizetype>(piece.size()));
}

bool TRichEditAccessible::Boundaries(qint64 position, QAccessible::TextBoundaryType kind,
                                     qint64* start, qint64* end) const {
  const qint64 length = characterCount();
  if (position < 0 || position > length) return false;
  switch (kind) {
    case QAccessible::CharBoundary:
      if (position == length) return false;
      *start = position;
      *end = position + 1;
      return true;
    case QAccessible::WordBoundary:
      *start = Send(SCI_WORDSTARTPOSITION, position, 1);
      *end = Send(SCI_WORDENDPOSITION, position, 1);
      // Scintilla groups a line end as a word too: a word starts with a
      // letter, a digit, "_" or a byte above 127.
      return *start != *end && IsWordCharacter(Pane()->Text()[static_cast<std::size_t>(*start)]);
    case QAccessible::NoBoundary:
      *start = 0;
      *end = length;
      return true;
    default: {
      // Lines, and sentences and paragraphs, which in a listing of records
      // are its lines.
      const qint64 line = Send(SCI_LINEFROMPOSITION, position);
      *start = Send(SCI_POSITIONFROMLINE, line);
      *end = Send(SCI_POSITIONFROMLINE, line + 1);
      return *start != *end;
    }
  }
}

QString TRichEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = -1;
  qint64 start = 0;
  qint64 end = 0;
  if (offset == -1) offset = characterCount();
  if (!Boundaries(offset, boundaryType, &start, &end)) return QString();
  *startOffset = static_cast<int>(start);
  *endOffset = static_cast<int>(end);
  return text(*startOffset, *endOffset);
}

QString TRichEditAccessible::textBeforeOffset(int offset,
                                              QAccessible::TextBoundaryType boundaryType,
                                              int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = -1;
  if (offset == -1) offset = characterCount();
  qint64 start = offset;
  qint64 end = offset;
  if (!Boundaries(offset, boundaryType, &start, &end)) start = offset;
  // The nearest piece that ends where this one starts or before; between two
  // words there are only a few characters to step over.
  for (qint64 p = start - 1, steps = 0; p >= 0 && steps < kSearchLimit; --p, ++steps) {
    qint64 pieceStart = 0;
    qint64 pieceEnd = 0;
    if (Boundaries(p, boundaryType, &pieceStart, &pieceEnd) && pieceEnd <= start)
      return textAtOffset(static_cast<int>(p), boundaryType, startOffset, endOffset);
  }
  return QString();
}

QString TRichEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = -1;
  if (offset == -1) offset = characterCount();
  qint64 start = offset;
  qint64 end = offset;
  if (!Boundaries(offset, boundaryType, &start, &end)) end = offset;
  const qint64 length = characterCount();
  for (qint64 p = end, steps = 0; p < length && steps < kSearchLimit; ++p, ++steps) {
    qint64 pieceStart = 0;
    qint64 pieceEnd = 0;
    if (Boundaries(p, boundaryType, &pieceStart, &pieceEnd) && pieceStart >= end)
      return textAtOffset(static_cast<int>(p), boundaryType, startOffset, endOffset);
  }
  return QString();
}

int TRichEditAccessible::characterCount() const {
  return static_cast<int>(std::min<qint64>(Send(SCI_GETLENGTH), INT_MAX));
}

QRect TRichEditAccessible::characterRect(int offset) const {
  const qint64 position = std::clamp<qint64>(offset, 0, characterCount());
  const int x = static_cast<int>(Send(SCI_POINTXFROMPOSITION, 0, position));
  const int y = static_cast<int>(Send(SCI_POINTYFROMPOSITION, 0, position));
  const QFontMetrics metrics(Pane()->font());
  const QRect rect(x, y, metrics.horizontalAdvance(QLatin1Char('0')), metrics.height());
  return QRect(Pane()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int TRichEditAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint inside = Pane()->viewport()->mapFromGlobal(point);
  return static_cast<int>(Send(SCI_POSITIONFROMPOINTCLOSE, inside.x(), inside.y()));
}

void TRichEditAccessible::scrollToSubstring(int startIndex, int endIndex) {
  Send(SCI_SCROLLRANGE, std::max(0, endIndex), std::max(0, startIndex));
}

QString TRichEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  // One font and colour for the whole text.
  *startOffset = 0;
  *endOffset = characterCount();
  (void)offset;
  return QString();
}

}  // namespace quarnel
