// What screen readers learn of a text pane: an editable, multi-line text
// whose characters are the pane's bytes, one byte one character, read a
// line, a word or a character at a time. Every question is answered in time
// that does not grow with the text, so that a pane of hundreds of megabytes
// stays quick while a screen reader follows its caret.
#pragma once

#include <QAccessibleWidget>

namespace quarnel {

class TRichEdit;

class TRichEditAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TRichEditAccessible(TRichEdit* pane);

  // Makes the panes answer through this class; called by every pane.
  static void Install();

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text kind) const override;

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  TRichEdit* Pane() const;
  qint64 Send(unsigned int message, qint64 wParam = 0, qint64 lParam = 0) const;
  // The piece of the given kind around `position`: [start, end).
  bool Boundaries(qint64 position, QAccessible::TextBoundaryType kind, qint64* start,
                  qint64* end) const;
};

}  // namespace quarnel
