// The conversion of a whole source on all the processor's cores: the source
// in large pieces of whole lines, each piece converted by a pass of its own
// on whichever thread is free, and the converted pieces handed on in order.
// What a pass carries from line to line (the line count, the base address,
// the start address and where the source ends) is carried from piece to
// piece, so that the outcome is the one pass's over all the lines: the same
// text, the first bad line with its right number, nothing after it. Memory
// stays bounded: each thread holds one piece and its converted text.
//
// Plain standard C++ and threads; reading is the caller's, through a
// function, so that a file, a pipe or a text in memory is read alike.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "convert/quarnel_funct_unit.h"
#include "text/text_lines.h"

namespace quarnel {

// One piece of a source: whole lines, of which only the source's last may
// lack its line end.
struct Piece {
  std::string_view text;
  bool last = false;     // the source ends with it
  std::size_t done = 0;  // how far into the source the pieces have come with it
  std::uint64_t at = 0;  // where a source read in place begins the piece's share
};

// Where the pieces come from. Next is called by one thread at a time, in
// order; the piece may lie in `room`, which belongs to the calling thread
// until that piece has been handed on, or anywhere else that lasts as long.
//
// A source that may have to wait for its bytes (a pipe, a terminal, a
// device) calls settle() before it waits, and before it reads on through
// the rest of a line it skips: settle returns once every piece before this
// one has been handed on, true if the pass still runs and false if it has
// ended. So a pass that ends at the end record or the first bad line of a
// stream that stays open, or that never ends, ends there, as it does when
// read line by line.
class PieceSource {
 public:
  virtual ~PieceSource() = default;
  // False when the source has no more pieces, or reading it failed.
  virtual bool Next(OutputBuffer& room, Piece& piece, const std::function<bool()>& settle) = 0;
  // Reads what Next took and left to read, on the same thread but out of
  // order, several threads at once; false when reading failed.
  virtual bool Fill(OutputBuffer& room, Piece& piece);
  // Whether reading failed.
  virtual bool Failed() const { return false; }
};

// A text held whole in memory, in pieces that lie in the text itself.
class TextPieces : public PieceSource {
 public:
  TextPieces(std::string_view text, std::size_t pieceSize);
  bool Next(OutputBuffer& room, Piece& piece, const std::function<bool()>& settle) override;

 private:
  std::string_view text_;
  std::size_t pieceSize_;
  std::size_t at_ = 0;
};

// A stream read through `read(into, size)`, which returns how many bytes it
// read, 0 at the end, or -1 after a failure; `start` holds what was read
// of it already (all of it, when `startIsAll`), and `ready()` tells whether a read would find bytes
// (or the end) without waiting. Each piece is read into the room of the thread that asks, up to the
// last line end of about `pieceSize` bytes, or of as much as came without waiting (what was read
// already included); the rest of the last line waits for the next piece. A line longer than a piece
// is handed on as far as it came, and the rest of it is skipped to its end, as the line splitter
// would.
class StreamPieces : public PieceSource {
 public:
  using Read = std::function<long long(char* into, std::size_t size)>;
  using Ready = std::function<bool()>;
  StreamPieces(std::string_view start, Read read, Ready ready, std::size_t pieceSize,
               bool startIsAll = false);
  bool Next(OutputBuffer& room, Piece& piece, const std::function<bool()>& settle) override;
  bool Failed() const override { return failed_; }

  // Whether the stream was read to its end (not stopped early, not failed).
  bool AtEnd() const { return atEnd_; }

 private:
  // The steps of Next: the piece begins with what the last one carried
  // over, is read on while it wants more, and is cut behind its last line
  // end, the rest carried over; a piece that is not handed on goes back.
  void TakeCarried(OutputBuffer& room);
  void GiveBack(OutputBuffer& room);
  bool WantsMore(const OutputBuffer& room, bool lineEnded) const;
  // Reads once into the room; false when reading failed.
  bool ReadOn(OutputBuffer& room, bool& lineEnded);
  // Moves what belongs to the piece of the `got` bytes read to `at` to
  // their start, and tells how many they are.
  std::size_t LeaveOutSkipped(char* at, std::size_t got);
  bool Cut(OutputBuffer& room, Piece& piece);

  Read read_;
  Ready ready_;
  std::size_t pieceSize_;
  OutputBuffer carry_;  // the start of the next piece: the rest of a line
  bool skipLineFeed_ = false;
  bool skipLine_ = false;  // the next piece's first line is the rest of a long one
  bool atEnd_ = false;
  bool failed_ = false;
  std::size_t done_ = 0;
};

// A file of known size whose bytes can be read at any place, from `start`
// to `size`: each thread reads its own piece at once, `readAt(into, size,
// offset)` returning how many bytes it read there, 0 past the end, or -1
// after a failure. The pieces are cut at fixed places and each takes the
// lines that begin in its share, reading one byte before it, to see
// whether a line begins there, and as far after it as a line is kept, to
// end its last line. A file that turns out shorter than its size counts
// as a failed read.
class FilePieces : public PieceSource {
 public:
  using ReadAt = std::function<long long(char* into, std::size_t size, std::uint64_t offset)>;
  FilePieces(std::uint64_t start, std::uint64_t size, ReadAt readAt, std::size_t pieceSize);
  bool Next(OutputBuffer& room, Piece& piece, const std::function<bool()>& settle) override;
  bool Fill(OutputBuffer& room, Piece& piece) override;
  bool Failed() const override { return failed_.load(); }

  // Whether every piece was taken and read.
  bool AtEnd() const { return at_ >= size_ && !failed_.load(); }

 private:
  std::uint64_t start_;
  std::uint64_t size_;
  ReadAt readAt_;
  std::size_t pieceSize_;
  std::uint64_t at_;
  std::atomic<bool> failed_{false};
};

// Whether this build can start threads: a WebAssembly page without shared
// memory cannot, and there every pass runs on the calling thread alone,
// whatever number of threads it is given.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

// The threads the conversion uses: the processor's, at most four, since
// more gain little over the time the reading takes and each costs pieces
// of memory; one where no thread can be started.
unsigned PieceThreads();

// How much of a source each piece holds, so that all the pieces under way
// and their converted texts take about 2.5 MiB.
std::size_t PieceSize();

// Converts the source in pieces on `threads` threads, handing each piece's
// converted text to write(converted, done) in order, where `done` is the
// piece's. With `writeOnCaller`, write runs on the calling thread, which
// does nothing else while the others read and convert; otherwise on any
// of them, one call at a time. write returns false to end the pass early,
// and the outcome is then meaningless. A failure in a thread (memory
// running out) ends the pass and is raised again here.
PassOutcome ConvertPieces(
    PieceSource& source, Direction direction, Checking checking,
    const std::function<bool(std::string_view converted, std::size_t done)>& write,
    unsigned threads = PieceThreads(), bool writeOnCaller = true);

// Converts a text held whole in memory exactly as a ConversionPass fed its
// lines one by one and then finished does, in pieces of whole lines of
// about `pieceSize` bytes, on `threads` threads.
PassOutcome ConvertInBlocks(
    std::string_view text, Direction direction,
    const std::function<bool(std::string_view converted, std::size_t sourceDone)>& write,
    unsigned threads = PieceThreads(), std::size_t pieceSize = PieceSize());

}  // namespace quarnel
