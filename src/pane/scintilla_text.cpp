#include "pane/scintilla_text.h"

#include <ILoader.h>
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
#include <utility>

#include "failure/failure.h"
#include "files/file_access.h"
#include "text/text_lines.h"

namespace quarnel {
namespace {

std::uintptr_t U(std::int64_t value) { return static_cast<std::uintptr_t>(value); }

EOutOfResources NotStored() { return EOutOfResources(kInsertFailedText); }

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

// Reads a file's pieces on a thread of its own, one when asked, and fills
// a loader's document with them there, every line end made CR LF, so that
// neither a read that blocks (one of the kernel's files that waits for news,
// a hung mount) nor the filling of a big text holds the window: its thread
// waits for each piece a little at a time, and stays painted and answering
// meanwhile. A reader given up while its read is held leaves the thread to
// end, and close the file, once the read returns; the piece that read is
// dropped.
class PieceReader {
 public:
  // How the filling went.
  enum class Outcome { kFilled, kTooBig, kNotStored };

  PieceReader(int fd, std::size_t pieceBytes, Scintilla::ILoader* loader, std::int64_t limit)
      : shared_(std::make_shared<Shared>()) {
    shared_->fd = fd;
    shared_->piece.reset(new char[pieceBytes]);
    shared_->bytes = pieceBytes;
    shared_->loader = loader;
    shared_->limit = limit;
    std::thread([shared = shared_, read = PaneRead()] {
      CrLfNormalizer normaliser;
      OutputBuffer normalised;
      std::int64_t length = 0;
      Outcome outcome = Outcome::kFilled;
      std::unique_lock lock(shared->mutex);
      for (;;) {
        shared->changed.wait(lock, [&] { return shared->asked || shared->leaving; });
        if (shared->leaving) break;
        lock.unlock();
        const long long n = read(shared->fd, shared->piece.get(), shared->bytes);
        lock.lock();
        if (shared->leaving) break;
        // The loader is the thread's while it fills: whoever gives the
        // reader up waits for that, never for a read.
        shared->filling = true;
        lock.unlock();
        if (n > 0 && outcome == Outcome::kFilled)
          outcome = Fill(*shared, normaliser, normalised, n, length);
        lock.lock();
        shared->length = length;
        shared->filling = false;
        shared->asked = false;
        shared->got = n;
        shared->outcome = outcome;
        shared->changed.notify_all();
      }
      CloseFile(shared->fd);
    }).detach();
  }

  ~PieceReader() {
    if (Scintilla::ILoader* loader = Finish()) loader->Release();
  }

  PieceReader(const PieceReader&) = delete;
  PieceReader& operator=(const PieceReader&) = delete;

  // Waits up to `wait` for the next piece: the bytes read (none at the
  // end, -1 on a failure) once they are in the loader's document, or
  // nothing while the read or the filling is still under way.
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

  // How the filling went so far, and the length of what is in the loader's
  // document.
  Outcome Filled() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->outcome;
  }
  std::int64_t Length() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->length;
  }

  // Ends the reading and hands the loader over, once the thread no longer
  // fills it.
  Scintilla::ILoader* Finish() {
    std::unique_lock lock(shared_->mutex);
    shared_->leaving = true;
    shared_->changed.notify_all();
    shared_->changed.wait(lock, [&] { return !shared_->filling; });
    return std::exchange(shared_->loader, nullptr);
  }

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    int fd = -1;
    std::unique_ptr<char[]> piece;
    std::size_t bytes = 0;
    Scintilla::ILoader* loader = nullptr;
    std::int64_t limit = 0;
    std::int64_t length = 0;  // what the loader's document holds
    bool asked = false;
    bool leaving = false;
    bool filling = false;
    std::optional<long long> got;
    Outcome outcome = Outcome::kFilled;
  };

  // Adds the piece read, its line ends made CR LF, to the loader's
  // document of `length` characters. Runs on the reader's thread without
  // the lock: only it touches the loader meanwhile.
  static Outcome Fill(Shared& shared, CrLfNormalizer& normaliser, OutputBuffer& normalised,
                      long long n, std::int64_t& length) {
    int status = SC_STATUS_OK;
    try {
      normalised.Clear();
      normaliser.Feed(std::string_view(shared.piece.get(), static_cast<std::size_t>(n)),
                      normalised);
      // Its line ends made CR LF, the text grew past what the pane holds.
      if (length + static_cast<std::int64_t>(normalised.Size()) > shared.limit)
        return Outcome::kTooBig;
      status = shared.loader->AddData(normalised.View().data(),
                                      static_cast<Sci_Position>(normalised.Size()));
    } catch (const std::bad_alloc&) {
      return Outcome::kTooBig;
    } catch (...) {
      // Nothing may leave the thread; what landed stays.
      return Outcome::kNotStored;
    }
    // Memory that ran out for the text or the lines' index: as for a text
    // too big.
    if (status == SC_STATUS_BADALLOC) return Outcome::kTooBig;
    if (status != SC_STATUS_OK) return Outcome::kNotStored;
    length += static_cast<std::int64_t>(normalised.Size());
    return Outcome::kFilled;
  }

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
  Adopt(Send(SCI_CREATEDOCUMENT, 0, SC_DOCUMENTOPTION_STYLES_NONE | SC_DOCUMENTOPTION_TEXT_LARGE));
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

  // A loader's document with room for the text and a few extra line ends,
  // allocated once, while the old text still stands: room that cannot be
  // had refuses the file and keeps it. Scintilla grows a standard
  // document's room by its own reckoning, which past half of what 32-bit
  // positions hold could pass 32 bits: such a document gets the most room
  // at once.
  const std::intptr_t options = Send(SCI_GETDOCUMENTOPTIONS);
  std::int64_t room = size + size / 16 + 1024;
  if (Limit() <= kStandardLimit && 2 * size > Limit() / 2) room = MostRoom();
  auto* const loader = reinterpret_cast<Scintilla::ILoader*>(
      Send(SCI_CREATELOADER, U(std::min(room, MostRoom())), options));
  if (loader == nullptr || Send(SCI_GETSTATUS) == SC_STATUS_BADALLOC) {
    Send(SCI_SETSTATUS, SC_STATUS_OK);
    if (loader != nullptr) loader->Release();
    CloseFile(fd);
    throw TooBig();
  }
  if (replacing) replacing(Text());
  // The old text goes at once, and its memory with it; the pane shows an
  // empty document while the loader's fills.
  Adopt(Send(SCI_CREATEDOCUMENT, 0, options));
  const std::size_t pieceBytes = std::max<std::size_t>(PanePieceBytes(), 1);
  PieceReader reader(fd, pieceBytes, loader, Limit());
  std::int64_t done = 0;
  for (;;) {
    std::optional<long long> got;
    while (!(got = reader.Next(std::chrono::milliseconds(20)))) {
      // The read or the filling is under way: the window is painted and
      // hears of a close.
      if (progress) progress(done, size);
      if (goOn && !goOn()) break;
    }
    if (!got) break;  // given up: keep what was read
    const long long n = *got;
    if (n <= 0) break;  // the end, or a read failure: keep what was read
    if (reader.Filled() != PieceReader::Outcome::kFilled) break;
    done += n;
    if (progress) progress(done, size);
    if (goOn && !goOn()) break;
  }
  const PieceReader::Outcome outcome = reader.Filled();
  const std::int64_t length = reader.Length();
  Scintilla::ILoader* const filled = reader.Finish();
  if (outcome == PieceReader::Outcome::kTooBig) {
    // None of it stays, a part would pass for the whole.
    filled->Release();
    UpdateScrollWidth();
    throw TooBig();
  }
  Adopt(reinterpret_cast<std::intptr_t>(filled->ConvertToDocument()));
  UpdateScrollWidth();
  if (outcome == PieceReader::Outcome::kNotStored || Send(SCI_GETLENGTH) != length)
    throw NotStored();
}

void ScintillaText::Adopt(std::intptr_t document) {
  // The view takes a reference of its own; the one the document came with
  // goes.
  Send(SCI_SETDOCPOINTER, 0, document);
  Send(SCI_RELEASEDOCUMENT, 0, document);
  // The code page, the line ends and the undo collection belong to the
  // document, not to the view.
  Send(SCI_SETCODEPAGE, 0);
  Send(SCI_SETEOLMODE, SC_EOL_CRLF);
  Send(SCI_SETUNDOCOLLECTION, 1);
  Send(SCI_EMPTYUNDOBUFFER);
  Send(SCI_SETSAVEPOINT);
  Send(SCI_SETSTATUS, SC_STATUS_OK);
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
