// A plain-text pane for big texts: 8-bit characters, CR LF line ends, no
// wrap. It offers the line operations the commands work with and loads,
// appends and saves in bulk, so that a text of millions of lines stays fast.
#pragma once

#include <ScintillaEditBase.h>

#include <QByteArray>
#include <QString>
#include <QTimer>
#include <functional>
#include <string_view>

#include "pane/scintilla_text.h"

namespace quarnel {

class TRichEdit : public ScintillaEditBase {
  Q_OBJECT

 public:
  using Progress = std::function<void(qint64 done, qint64 total)>;

  explicit TRichEdit(QWidget* parent = nullptr);

  // Replaces the whole text with the file's, every line end made CR LF.
  // Raises EFOpenError when the file cannot be opened; the pane then keeps
  // its text. A read failure later ends the load quietly.
  // `progress(done, total)` hears of every piece read, in bytes, and of a
  // read that is held; `goOn` returning false ends the load there.
  void LoadFromFile(const QString& fileName, const Progress& progress = {},
                    const std::function<bool()>& goOn = {});
  // The same for a path given as the system's bytes, which a name that is
  // not UTF-8 keeps.
  void LoadFromPath(const std::string& path, const Progress& progress = {},
                    const std::function<bool()>& goOn = {});

  // The number of lines, not counting an empty last line.
  int Count() const;

  // Line `index` without its line end; empty for a line that does not exist.
  QByteArray Line(qint64 index) const;

  // Appends one line.
  void AppendLine(std::string_view line);

  // Appends lines given as one text, each line ended by CR LF, in one
  // insertion that gives exactly the text that appending them one by one
  // gives. Raises EOutOfResources when the insertion does not land whole.
  void AppendLines(std::string_view linesWithCrLf);

  // Writes the whole text with CR LF line ends. The file is replaced only
  // once everything is written. Raises EFCreateError when it cannot be
  // created and EOutOfResources when writing fails.
  void SaveToFile(const QString& fileName, const Progress& progress = {}) const;
  void SaveToPath(const std::string& path, const Progress& progress = {}) const;

  // Makes room for `extra` more characters at once, so that a text appended
  // in pieces does not make the pane grow and copy its text again and again.
  void Reserve(qint64 extra);

  // Empties the pane and clears its modified mark.
  void Clear();

  void CaretToStart();

  // The whole text, valid until the next change.
  std::string_view Text() const;

  // Sets the width the horizontal scroll bar scrolls over to the widest
  // line's. The pane does this itself after every change.
  void UpdateScrollWidth();

 protected:
  void changeEvent(QEvent* event) override;
  // Tab and Shift+Tab move the focus on, as in every other control of the
  // window, instead of typing a tab into the text.
  bool focusNextPrevChild(bool next) override;
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  qint64 Send(unsigned int message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) const;
  void ApplyPalette();
  // Tells a screen reader of what typing, pasting or cutting changed.
  void AnnounceEdit(Scintilla::ModificationFlags type, Scintilla::Position position,
                    Scintilla::Position length);

  ScintillaText text_;
  QTimer widthTimer_;
};

}  // namespace quarnel
