// The text of a Scintilla pane, reached through Scintilla's messages alone:
// the loading, appending, line and saving operations both windows' panes
// need, with no toolkit. Plain 8-bit text with CR LF line ends; big texts
// go in and out in bulk. An operation that fails raises the window's failure
// of its kind (failure/failure.h) with the German message both windows show,
// and the system's reason where it gave one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quarnel {

// The size of the pieces a pane reads a file in and writes one in, and
// reports its progress after: 4 MiB. Tests make it smaller to see a small
// file go in several pieces.
std::size_t& PanePieceBytes();

// The most characters a pane's text may have. The panes' documents are
// large ones, which in a 64-bit program count positions in 64 bits and hold
// what memory allows; a document of 32-bit positions (a 32-bit program's, a
// standard one) holds 2 GiB less 64 MiB whatever this says, the rest kept
// for the room Scintilla adds when it grows. A text beyond either, or one
// whose room cannot be had, is refused. Tests make it smaller.
std::int64_t& PaneTextLimit();

// How a pane reads a piece of a file: the file layer's ReadSome. Tests give
// a read that blocks, as one of the kernel's files or a hung mount does.
using PieceRead = std::function<long long(int fd, char* into, std::size_t bytes)>;
PieceRead& PaneRead();

class ScintillaText {
 public:
  // Sends one message to the control, as Scintilla's direct function does.
  using Sender = std::intptr_t (*)(std::intptr_t control, unsigned int message,
                                   std::uintptr_t wParam, std::intptr_t lParam);
  using Progress = std::function<void(std::int64_t done, std::int64_t total)>;
  // Asked between pieces and while a read is held: false ends the load
  // there, keeping what came, as a read failure does.
  using GoOn = std::function<bool()>;

  ScintillaText(Sender send, std::intptr_t control) : send_(send), control_(control) {}

  // Sets the control up for the panes: a document without style bytes, 8-bit
  // characters, CR LF line ends, no wrap, no margins, no change
  // notifications, and the selection shown only while the pane has the focus.
  // A window may ask for change notifications after this; the bulk
  // operations below send none, their callers tell of their changes.
  void SetUp();

  // Replaces the whole text with the regular file's, every line end made
  // CR LF. A file that cannot be opened leaves the text as it was
  // (EFOpenError "Datei NAME kann nicht geöffnet werden"); a read failure
  // later ends the load and keeps what came; a text that does not land whole
  // keeps what did (EOutOfResources "Fehler bei Einfügen von RichEdit-Zeile").
  // A text bigger than the pane holds is refused whole (EOutOfResources
  // "Zu wenig Arbeitsspeicher"): a file bigger than that leaves the text as
  // it was, one that grows past it by its line ends leaves the pane empty.
  // Each piece is read on a thread of its own, so that a read that blocks
  // holds neither the window nor the user: progress hears of the wait too.
  // `replacing` hears of the old text just before it goes, once the file
  // has been opened and taken.
  using Replacing = std::function<void(std::string_view old)>;
  void LoadFromFile(const std::string& fileName, const Progress& progress = {},
                    const GoOn& goOn = {}, const Replacing& replacing = {});

  // The number of lines, not counting an empty last line.
  std::int64_t Count() const;

  // Line `index` without its line end; empty for a line that does not exist.
  std::string_view Line(std::int64_t index) const;

  // Appends lines given as one text, each ended by CR LF, in one insertion
  // that gives exactly the text appending them one by one gives. `landedAt`
  // is where the insertion began. One that does not land whole, or would
  // make the text bigger than the pane holds, raises EOutOfResources
  // "Fehler bei Einfügen von RichEdit-Zeile"; the latter leaves the text as
  // it was.
  void AppendLines(std::string_view linesWithCrLf, std::int64_t* landedAt = nullptr);

  // Writes the whole text with CR LF line ends through the file layer; the
  // file is replaced only once everything is written. A file that cannot be
  // made raises EFCreateError "Datei NAME kann nicht erstellt werden", a
  // write that fails EOutOfResources "Das Speichern des Streams ist
  // mißlungen".
  void SaveToFile(const std::string& fileName, const Progress& progress = {}) const;

  // Makes room for `extra` more characters at once, as far as the pane
  // holds.
  void Reserve(std::int64_t extra);

  // Empties the text and clears its modified mark.
  void Clear();
  void CaretToStart();

  // The whole text, valid until the next change.
  std::string_view Text() const;

  // Sets the width the horizontal scroll bar scrolls over to the widest
  // line's, measuring every line.
  void UpdateScrollWidth();
  // The text's length when it was last measured.
  std::int64_t MeasuredLength() const { return measuredLength_; }

  std::intptr_t Send(unsigned int message, std::uintptr_t wParam = 0,
                     std::intptr_t lParam = 0) const {
    return send_(control_, message, wParam, lParam);
  }

 private:
  // The most this control's document holds (see PaneTextLimit), and the
  // room given for that.
  std::int64_t Limit() const;
  std::int64_t MostRoom() const;
  // Shows `document`, taking over the reference it came with, set up as
  // the panes' documents are.
  void Adopt(std::intptr_t document);
  // Whether the room could be had.
  bool MakeRoom(std::int64_t bytes);
  // Makes sure Scintilla need not grow its room itself for a text of
  // `length` characters.
  void RoomBeforeGrowth(std::int64_t length);
  // Whether the text landed whole.
  bool InsertAtEnd(std::string_view text);
  // Measures the lines from `position` on; the widest seen so far is kept.
  void MeasureFrom(std::int64_t position);

  Sender send_;
  std::intptr_t control_;
  std::int64_t longest_ = 0;         // the longest line's length in characters
  std::int64_t measuredLength_ = 0;  // the text's length when it was measured
};

}  // namespace quarnel
