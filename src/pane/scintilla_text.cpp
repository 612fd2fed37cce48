#include "pane/scintilla_text.h"

#include <Scintilla.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "failure/failure.h"
#include "files/file_access.h"
#include "text/text_lines.h"

namespace quarnel {
namespace {

std::uintptr_t U(std::int64_t value) { return static_cast<std::uintptr_t>(value); }

EOutOfResources NotStored() { return EOutOfResources("Fehler bei Einfügen von RichEdit-Zeile"); }

EOutOfResources TooBig() { return EOutOfResources(kOutOfMemoryText); }

// What a document of 32-bit positions holds: a little is kept free below
// 2 GiB for the room Scintilla adds when it grows.
constexpr std::int64_t kStandardLimit = (std::int64_t{1} << 31) - (std::int64_t{64} << 20);

EOutOfResources WriteFailed(std::error_code error) {
  return EOutOfResources("Das Speichern des Streams ist mißlungen", error);
}

// Silences the control's change notifications while a bulk operation
// changes the text: each would carry a pointer into a text of hundreds of
// megabytes to whoever listens, for a change its caller tells of at once.
class Quiet {
 public:
  explicit Quiet(const ScintillaText& text) : text_(text), mask_(text.Send(SCI_GETMODEVENTMASK)) {
    if (mask_ != 0) text_.Send(SCI_SETMODEVENTMASK, 0);
  }
  ~Quiet() {
    if (mask_ != 0) text_.Send(SCI_SETMODEVENTMASK, static_cast<std::uintptr_t>(mask_));
  }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

 private:
  const ScintillaText& text_;
  std::intptr_t mask_;
};

}  // namespace

std::size_t& PanePieceBytes() {
  static std::size_t bytes = std::size_t{4} << 20;
  return bytes;
}

PieceRead& PaneRead() {
  static PieceRead read = [](int fd, char* into, std::size_t bytes) {
    return ReadSome(fd, into, bytes);
  };
  return read;
}

// Reads a file's pieces on a thread of its own, one when asked, so that a
// read that blocks (one of the kernel's files that waits for news, a hung
// mount) holds that thread only: the window's thread waits for each piece a
// little at a time, and stays painted and answering meanwhile. A reader
// given up while its read is held leaves the thread to end, and close the
// file, once the read returns.
class PieceReader {
 public:
  PieceReader(int fd, std::size_t pieceBytes) : shared_(std::make_shared<Shared>()) {
    shared_->fd = fd;
    shared_->piece.reset(new char[pieceBytes]);
    shared_->bytes = pieceBytes;
    std::thread([shared = shared_, read = PaneRead()] {
      std::unique_lock lock(shared->mutex);
      for (;;) {
        shared->changed.wait(lock, [&] { return shared->asked || shared->leaving; });
        if (shared->leaving) break;
        lock.unlock();
        const long long n = read(shared->fd, shared->piece.get(), shared->bytes);
        lock.lock();
        shared->asked = false;
        shared->got = n;
        shared->changed.notify_all();
      }
      CloseFile(shared->fd);
    }).detach();
  }

  ~PieceReader() {
    {
      std::lock_guard lock(shared_->mutex);
      shared_->leaving = true;
    }
    shared_->changed.notify_all();
  }

  PieceReader(const PieceReader&) = delete;
  PieceReader& operator=(const PieceReader&) = delete;

  // Waits up to `wait` for the next piece: the bytes read (none at the
  // end, -1 on a failure), or nothing while the read is still under way.
  std::optional<long long> Next(std::chrono::milliseconds wait) {
    std::unique_lock lock(shared_->mutex);
    if (!shared_->got && !shared_->asked) {
      shared_->asked = true;
      shared_->changed.notify_all();
    }
    if (!shared_->changed.wait_for(lock, wait, [&] { return shared_->got.has_value(); }))
      return std::nullopt;
    const std::optional<long long> got = shared_->got;
    shared_->got.reset();
    return got;
  }

  // The piece the last Next read, valid until the next call.
  const char* Piece() const { return shared_->piece.get(); }

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    int fd = -1;
    std::unique_ptr<char[]> piece;
    std::size_t bytes = 0;
    bool asked = false;
    bool leaving = false;
    std::optional<long long> got;
  };
  std::shared_ptr<Shared> shared_;
};

std::int64_t& PaneTextLimit() {
  // A large document of a 64-bit program counts positions in 64 bits: it
  // holds what memory allows, and a room that cannot be had is refused.
  static std::int64_t limit = sizeof(std::intptr_t) >= 8 ? std::int64_t{1} << 46 : kStandardLimit;
  return limit;
}

std::int64_t ScintillaText::Limit() const {
  // A standard document, and any document of a 32-bit program, counts
  // positions in 32 bits; a text past that would wrap them, and the pane
  // would show and touch memory that is not the text.
  const bool large = sizeof(std::intptr_t) >= 8 &&
                     (Send(SCI_GETDOCUMENTOPTIONS) & SC_DOCUMENTOPTION_TEXT_LARGE) != 0;
  return large ? PaneTextLimit() : std::min(PaneTextLimit(), kStandardLimit);
}

std::int64_t ScintillaText::MostRoom() const {
  // A little more than the most the pane holds, so that an insertion up to
  // the limit never makes Scintilla grow its room by its own reckoning.
  return Limit() + (std::int64_t{16} << 20);
}

void ScintillaText::SetUp() {
  // A document without style bytes halves the memory a big text takes; a
  // large one counts positions in 64 bits, where the program does, for 8
  // bytes more a line.
  const std::intptr_t document =
      Send(SCI_CREATEDOCUMENT, 0, SC_DOCUMENTOPTION_STYLES_NONE | SC_DOCUMENTOPTION_TEXT_LARGE);
  Send(SCI_SETDOCPOINTER, 0, document);
  Send(SCI_RELEASEDOCUMENT, 0, document);
  Send(SCI_SETCODEPAGE, 0);
  Send(SCI_SETEOLMODE, SC_EOL_CRLF);
  // Without change notifications an insertion costs the same anywhere in a
  // big text; nothing here listens to them.
  Send(SCI_SETMODEVENTMASK, 0);
  Send(SCI_SETWRAPMODE, SC_WRAP_NONE);
  for (int margin = 0; margin < 5; ++margin) Send(SCI_SETMARGINWIDTHN, U(margin), 0);
  // The horizontal scroll bar shows exactly while the widest line is wider
  // than the pane: the scroll width is that line's, measured after every
  // change, and never only grows.
  Send(SCI_SETSCROLLWIDTHTRACKING, 0);
  Send(SCI_SETSCROLLWIDTH, 1);
  Send(SCI_SETENDATLASTLINE, 1);
  Send(SCI_HIDESELECTION, 1);
}

std::string_view ScintillaText::Text() const {
  const auto length = static_cast<std::size_t>(Send(SCI_GETLENGTH));
  if (length == 0) return {};
  return {reinterpret_cast<const char*>(Send(SCI_GETCHARACTERPOINTER)), length};
}

void ScintillaText::UpdateScrollWidth() {
  longest_ = 0;
  MeasureFrom(0);
}

void ScintillaText::MeasureFrom(std::int64_t position) {
  // The font has one width for every character, so the widest line is the
  // longest one.
  const std::string_view text = Text();
  const char* const end = text.data() + text.size();
  LineEndFinder lineEnds(text.data() + position, end);
  for (const char* p = text.data() + position; p < end;) {
    const char* eol = lineEnds.Next(p);
    longest_ = std::max(longest_, static_cast<std::int64_t>(eol - p));
    p = eol + 1;
  }
  measuredLength_ = static_cast<std::int64_t>(text.size());
  const std::int64_t character =
      Send(SCI_TEXTWIDTH, STYLE_DEFAULT, reinterpret_cast<std::intptr_t>("0"));
  const std::int64_t width = std::min<std::int64_t>(longest_ * character, INT_MAX / 2);
  Send(SCI_SETSCROLLWIDTH, U(std::max<std::int64_t>(1, width)));
}

void ScintillaText::LoadFromFile(const std::string& fileName, const Progress& progress,
                                 const GoOn& goOn, const Replacing& replacing) {
  // Only a regular file is read: a named pipe would block the window and a
  // device could pour out text without end.
  const int fd = OpenRegularFileForReading(fileName);
  FileStamp info;
  const std::error_code error = fd < 0 ? LastError() : StampOf(fd, info);
  if (error) {
    if (fd >= 0) CloseFile(fd);
    throw EFOpenError("Datei " + fileName + " kann nicht geöffnet werden", error);
  }
  const auto size = static_cast<std::int64_t>(info.size);
  if (size > Limit()) {
    CloseFile(fd);
    throw TooBig();
  }

  // Room for the text and a few extra line ends, allocated once, while the
  // old text still stands: room that cannot be had refuses the file and
  // keeps it.
  if (size > 0 && !MakeRoom(size + size / 16 + 1024)) {
    CloseFile(fd);
    throw TooBig();
  }
  if (replacing) replacing(Text());
  const Quiet quiet(*this);
  Send(SCI_SETUNDOCOLLECTION, 0);
  Send(SCI_CLEARALL);
  const std::size_t pieceBytes = std::max<std::size_t>(PanePieceBytes(), 1);
  PieceReader reader(fd, pieceBytes);
  CrLfNormalizer normaliser;
  OutputBuffer normalised;
  normalised.Reserve(pieceBytes + pieceBytes / 2);
  bool stored = true;
  bool tooBig = false;
  std::int64_t done = 0;
  for (;;) {
    std::optional<long long> got;
    while (!(got = reader.Next(std::chrono::milliseconds(20)))) {
      // The read is held: the window is painted and hears of a close.
      if (progress) progress(done, size);
      if (goOn && !goOn()) break;
    }
    if (!got) break;  // given up: keep what was read
    const long long n = *got;
    if (n <= 0) break;  // the end, or a read failure: keep what was read
    done += n;
    normalised.Clear();
    normaliser.Feed(std::string_view(reader.Piece(), static_cast<std::size_t>(n)), normalised);
    const std::int64_t before = Send(SCI_GETLENGTH);
    const std::int64_t after = before + static_cast<std::int64_t>(normalised.Size());
    if (after > Limit()) {
      // Its line ends made CR LF, the text grew past what the pane holds:
      // none of it stays, a part would pass for the whole.
      Send(SCI_CLEARALL);
      tooBig = true;
      break;
    }
    RoomBeforeGrowth(after);
    Send(SCI_APPENDTEXT, normalised.Size(),
         reinterpret_cast<std::intptr_t>(normalised.View().data()));
    if (Send(SCI_GETSTATUS) == SC_STATUS_BADALLOC) {
      // Memory ran out for the lines' index: as for a text too big.
      Send(SCI_CLEARALL);
      tooBig = true;
      break;
    }
    if (Send(SCI_GETLENGTH) != after) {
      stored = false;
      break;
    }
    if (progress) progress(done, size);
    if (goOn && !goOn()) break;
  }
  Send(SCI_EMPTYUNDOBUFFER);
  Send(SCI_SETUNDOCOLLECTION, 1);
  Send(SCI_SETSAVEPOINT);
  Send(SCI_SETSTATUS, SC_STATUS_OK);
  UpdateScrollWidth();
  if (tooBig) throw TooBig();
  if (!stored) throw NotStored();
}

std::int64_t ScintillaText::Count() const {
  const std::int64_t lines = Send(SCI_GETLINECOUNT);
  const bool lastEmpty = Send(SCI_POSITIONFROMLINE, U(lines - 1)) == Send(SCI_GETLENGTH);
  return lastEmpty ? lines - 1 : lines;
}

std::string_view ScintillaText::Line(std::int64_t index) const {
  if (index < 0 || index >= Send(SCI_GETLINECOUNT)) return {};
  const std::int64_t start = Send(SCI_POSITIONFROMLINE, U(index));
  const std::int64_t end = Send(SCI_GETLINEENDPOSITION, U(index));
  return Text().substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

bool ScintillaText::InsertAtEnd(std::string_view text) {
  const std::int64_t before = Send(SCI_GETLENGTH);
  const std::int64_t after = before + static_cast<std::int64_t>(text.size());
  if (after > Limit()) return false;
  RoomBeforeGrowth(after);
  const Quiet quiet(*this);
  const std::intptr_t undo = Send(SCI_GETUNDOCOLLECTION);
  // A bulk insertion kept for undo would hold a second copy of the text.
  Send(SCI_SETUNDOCOLLECTION, 0);
  Send(SCI_APPENDTEXT, text.size(), reinterpret_cast<std::intptr_t>(text.data()));
  Send(SCI_SETUNDOCOLLECTION, static_cast<std::uintptr_t>(undo));
  if (text.size() > 4096) Send(SCI_EMPTYUNDOBUFFER);
  // The caret goes behind the inserted characters, without scrolling there.
  Send(SCI_SETEMPTYSELECTION, U(after));
  const bool landed = Send(SCI_GETLENGTH) == after && Send(SCI_GETCURRENTPOS) == after &&
                      Send(SCI_GETSTATUS) == SC_STATUS_OK;
  Send(SCI_SETSTATUS, SC_STATUS_OK);
  // Appending can only lengthen the last line and add new ones.
  MeasureFrom(Send(SCI_POSITIONFROMLINE, U(Send(SCI_LINEFROMPOSITION, U(before)))));
  return landed;
}

void ScintillaText::AppendLines(std::string_view lines, std::int64_t* landedAt) {
  if (landedAt != nullptr) *landedAt = Send(SCI_GETLENGTH);
  if (lines.empty()) return;
  const std::string_view current = Text();
  const bool lastLineOpen = !current.empty() && current.back() != '\n' && current.back() != '\r';
  if (!lastLineOpen) {
    if (!InsertAtEnd(lines)) throw NotStored();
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
  if (!InsertAtEnd(text)) throw NotStored();
}

void ScintillaText::SaveToFile(const std::string& fileName, const Progress& progress) const {
  // A named pipe nobody reads fails at once instead of blocking the window.
  FileWriter file;
  if (const std::error_code error = file.Open(fileName, false))
    throw EFCreateError("Datei " + fileName + " kann nicht erstellt werden", error);
  // The pane's text is written where it stands, in pieces of whole lines:
  // its lines end with CR LF, as the pane makes them. Only a line that
  // ends otherwise (typed by the user, pasted) is written apart, with CR LF.
  const std::string_view text = Text();
  const char* const end = text.data() + text.size();
  const char* run = text.data();
  const std::size_t pieceBytes = PanePieceBytes();
  LineEndFinder lineEnds(run, end);
  for (const char* p = run; p != end;) {
    const char* eol = lineEnds.Next(p);
    const bool crLf = eol != end && *eol == '\r' && eol + 1 != end && eol[1] == '\n';
    if (eol == end || !crLf) {
      // A line without CR LF ends the run before it; it goes out with one.
      const std::string_view line(p, static_cast<std::size_t>(eol - p));
      std::error_code error = file.Write(std::string_view(run, static_cast<std::size_t>(p - run)));
      if (!error) error = file.Write(line);
      if (!error && eol != end) error = file.Write("\r\n");
      if (error) throw WriteFailed(error);
      p = eol == end ? end : eol + 1;
      run = p;
      continue;
    }
    p = eol + 2;
    if (static_cast<std::size_t>(p - run) >= pieceBytes) {
      if (const std::error_code error =
              file.Write(std::string_view(run, static_cast<std::size_t>(p - run))))
        throw WriteFailed(error);
      run = p;
      if (progress) {
        progress(static_cast<std::int64_t>(p - text.data()),
                 static_cast<std::int64_t>(text.size()));
      }
    }
  }
  if (const std::error_code error =
          file.Write(std::string_view(run, static_cast<std::size_t>(end - run))))
    throw WriteFailed(error);
  if (const std::error_code error = file.Commit()) throw WriteFailed(error);
}

void ScintillaText::Reserve(std::int64_t extra) {
  MakeRoom(Send(SCI_GETLENGTH) + std::max<std::int64_t>(0, extra));
}

bool ScintillaText::MakeRoom(std::int64_t bytes) {
  Send(SCI_ALLOCATE, U(std::min(bytes, MostRoom())));
  // Scintilla reports an allocation that failed in its status.
  const bool made = Send(SCI_GETSTATUS) != SC_STATUS_BADALLOC;
  if (!made) Send(SCI_SETSTATUS, SC_STATUS_OK);
  return made;
}

void ScintillaText::RoomBeforeGrowth(std::int64_t length) {
  // Scintilla grows a full room by a sixth of the text and more, rounded up
  // to a power of two; past half of what 32-bit positions hold that sum
  // could pass 32 bits. So from there on the room for the most such a
  // document holds is there at once.
  const std::int64_t limit = Limit();
  if (limit <= kStandardLimit && length > limit / 2) MakeRoom(MostRoom());
}

void ScintillaText::Clear() {
  const Quiet quiet(*this);
  Send(SCI_CLEARALL);
  Send(SCI_EMPTYUNDOBUFFER);
  Send(SCI_SETSAVEPOINT);
  UpdateScrollWidth();
}

void ScintillaText::CaretToStart() { Send(SCI_GOTOPOS, 0); }

}  // namespace quarnel
