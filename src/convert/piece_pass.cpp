#include "convert/piece_pass.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace quarnel {

TextPieces::TextPieces(std::string_view text, std::size_t pieceSize)
    : text_(text), pieceSize_(std::max<std::size_t>(pieceSize, 1)) {}

bool TextPieces::Next(OutputBuffer&, Piece& piece, const std::function<bool()>&) {
  if (at_ >= text_.size()) return false;
  // Behind the first line end (CR LF as one) at or after the piece's size,
  // or at the text's end.
  std::size_t end = text_.size();
  if (text_.size() - at_ > pieceSize_) {
    const char* const stop = text_.data() + text_.size();
    const char* eol = FindLineEnd(text_.data() + at_ + pieceSize_, stop);
    if (eol != stop) {
      const char* next = eol + 1;
      if (*eol == '\r' && next != stop && *next == '\n') ++next;
      end = static_cast<std::size_t>(next - text_.data());
    }
  }
  piece = {text_.substr(at_, end - at_), end == text_.size(), end};
  at_ = end;
  return true;
}

StreamPieces::StreamPieces(std::string_view start, Read read, Ready ready, std::size_t pieceSize,
                           bool startIsAll)
    : read_(std::move(read)),
      ready_(std::move(ready)),
      pieceSize_(std::max<std::size_t>(pieceSize, 1)),
      atEnd_(startIsAll) {
  if (!start.empty()) std::memcpy(carry_.Extend(start.size()), start.data(), start.size());
  done_ = start.size();
}

bool PieceSource::Fill(OutputBuffer&, Piece&) { return true; }

FilePieces::FilePieces(std::uint64_t start, std::uint64_t size, ReadAt readAt,
                       std::size_t pieceSize)
    : start_(start),
      size_(size),
      readAt_(std::move(readAt)),
      pieceSize_(std::max<std::size_t>(pieceSize, 1)),
      at_(start) {}

bool FilePieces::Next(OutputBuffer&, Piece& piece, const std::function<bool()>&) {
  if (at_ >= size_ || failed_.load()) return false;
  const std::uint64_t end = std::min<std::uint64_t>(at_ + pieceSize_, size_);
  piece = {{}, false, static_cast<std::size_t>(end), at_};
  at_ = end;
  return true;
}

bool FilePieces::Fill(OutputBuffer& room, Piece& piece) {
  // More than the splitter keeps of a line, and its line end.
  constexpr std::size_t kLookAhead = LineSplitter::kKeptLength + 2;
  const std::uint64_t share = piece.at;
  const std::uint64_t shareEnd = piece.done;
  const bool first = share == start_;
  const std::uint64_t from = first ? share : share - 1;
  const std::uint64_t to = std::min<std::uint64_t>(shareEnd + kLookAhead, size_);
  const auto wanted = static_cast<std::size_t>(to - from);
  room.Clear();
  char* const text = room.Extend(wanted);
  for (std::size_t got = 0; got < wanted;) {
    const long long n = readAt_(text + got, wanted - got, from + got);
    if (n <= 0) {
      failed_.store(true);
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  const char* const end = text + wanted;
  bool skipLineFeed = false;
  // The first line that begins in the share: behind the first line end at
  // or after the byte before it.
  const char* begin = text;
  if (!first) {
    const char* eol = FindLineEnd(text, end);
    begin = eol == end ? end : PastLineEnd(eol, end, skipLineFeed);
  }
  // The last line that begins in the share ends at the first line end at or
  // after the share's last byte; a line that runs on beyond what was read
  // is longer than any is kept, or the file's last.
  const char* const lastOfShare = text + (shareEnd - from) - 1;
  piece.text = {};
  piece.last = false;
  if (begin > lastOfShare) return true;
  const char* eol = FindLineEnd(lastOfShare, end);
  const char* cut = end;
  if (eol == end) {
    piece.last = to == size_;
  } else {
    cut = PastLineEnd(eol, end, skipLineFeed);
  }
  piece.text = std::string_view(begin, static_cast<std::size_t>(cut - begin));
  return true;
}

namespace {

// The last CR or LF in [begin, end), or end. Lines are short: it is near.
const char* FindLastLineEnd(const char* begin, const char* end) {
  for (const char* p = end; p != begin; --p) {
    if (p[-1] == '\r' || p[-1] == '\n') return p - 1;
  }
  return end;
}

}  // namespace

bool StreamPieces::Next(OutputBuffer& room, Piece& piece, const std::function<bool()>& settle) {
  if (failed_ || (atEnd_ && carry_.Size() == 0)) return false;
  TakeCarried(room);
  // What the first read of the stream took may hold whole lines already;
  // what a piece carries over to the next holds none.
  bool lineEnded = room.View().find_first_of("\r\n") != std::string_view::npos;
  while (!atEnd_ && WantsMore(room, lineEnded)) {
    // Before each read that may wait, and before each read that skips the
    // rest of a long line (which may never end), the pieces before this one
    // are handed on: the pass may end with them, at its end record or its
    // first bad line, and then nothing more is read.
    if (!ready_() || skipLine_) {
      // Whole lines that came without waiting make a piece of their own, as
      // does the start of a line longer than any is kept.
      if (lineEnded || room.Size() > LineSplitter::kKeptLength) break;
      if (!settle()) {
        // The pass has ended before this piece: what was read goes back.
        GiveBack(room);
        return false;
      }
    }
    if (!ReadOn(room, lineEnded)) return false;
  }
  return Cut(room, piece);
}

void StreamPieces::TakeCarried(OutputBuffer& room) {
  room.Clear();
  // What is carried over begins with a whole line; the new bytes come
  // behind it.
  if (carry_.Size() > 0) {
    std::memcpy(room.Extend(carry_.Size()), carry_.View().data(), carry_.Size());
    carry_.Clear();
  }
}

void StreamPieces::GiveBack(OutputBuffer& room) {
  // An empty room may hold no storage at all, which memcpy must not see.
  if (room.Size() > 0) std::memcpy(carry_.Extend(room.Size()), room.View().data(), room.Size());
}

bool StreamPieces::WantsMore(const OutputBuffer& room, bool lineEnded) const {
  // A piece without a line end holds more of its line than is kept of any.
  return room.Size() < pieceSize_ || (!lineEnded && room.Size() <= LineSplitter::kKeptLength);
}

bool StreamPieces::ReadOn(OutputBuffer& room, bool& lineEnded) {
  const std::size_t wanted = std::max(pieceSize_, LineSplitter::kKeptLength + 1) - room.Size();
  char* const at = room.Extend(wanted);
  const long long n = read_(at, wanted);
  if (n < 0) {
    failed_ = true;
    return false;
  }
  const auto got = static_cast<std::size_t>(n);
  room.Drop(wanted - got);
  done_ += got;
  if (got == 0) {
    atEnd_ = true;
    return true;
  }
  const std::size_t kept = LeaveOutSkipped(at, got);
  room.Drop(got - kept);
  lineEnded = lineEnded || FindLastLineEnd(at, at + kept) != at + kept;
  return true;
}

std::size_t StreamPieces::LeaveOutSkipped(char* at, std::size_t got) {
  // The rest of a line end or of a long line that an earlier piece handed
  // on is no part of this piece.
  const char* fresh = at;
  const char* const end = at + got;
  if (skipLineFeed_ && *fresh == '\n') ++fresh;
  skipLineFeed_ = false;
  if (skipLine_) {
    const char* eol = FindLineEnd(fresh, end);
    if (eol == end) {
      fresh = end;
    } else {
      skipLine_ = false;
      fresh = PastLineEnd(eol, end, skipLineFeed_);
    }
  }
  const auto kept = static_cast<std::size_t>(end - fresh);
  if (fresh != at) std::memmove(at, fresh, kept);
  return kept;
}

bool StreamPieces::Cut(OutputBuffer& room, Piece& piece) {
  const std::string_view text = room.View();
  if (atEnd_) {
    if (text.empty()) return false;
    piece = {text, true, done_};
    return true;
  }
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* eol = FindLastLineEnd(begin, end);
  if (eol == end) {
    // One line longer than a piece: handed on as far as it came, which is
    // further than any line is kept; its rest is skipped.
    skipLine_ = true;
    piece = {text, false, done_};
    return true;
  }
  const char* cut = eol + 1;
  // A CR at the very end may be the first half of a CR LF.
  if (*eol == '\r' && cut == end) skipLineFeed_ = true;
  const auto rest = static_cast<std::size_t>(end - cut);
  if (rest > 0) std::memcpy(carry_.Extend(rest), cut, rest);
  room.Drop(rest);
  piece = {room.View(), false, done_ - rest};
  return true;
}

unsigned PieceThreads() {
  if (!kThreadsAvailable) return 1;
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(cores, 1u, 4u);
}

std::size_t PieceSize() {
  // Each thread holds two pieces and their converted texts, two and a half
  // times a piece each: about 2.5 MiB in all. Small pieces stay in the
  // processor's cache between reading, converting and writing, and touch
  // few pages of memory; smaller ones cost more in handing on.
  return std::max<std::size_t>((std::size_t{512} << 10) / PieceThreads(), std::size_t{64} << 10);
}

namespace {

// What one piece's own pass made of it.
struct PieceResult {
  std::uint64_t lines = 0;
  bool running = true;
  PassOutcome outcome;
  std::uint32_t baseBefore = 0;
  std::uint32_t baseAfter = 0;
};

void ConvertPiece(const Piece& piece, Direction direction, Checking checking, std::uint32_t base,
                  OutputBuffer& out, PieceResult& result) {
  ConversionPass pass(direction, 0, checking, base);
  out.Clear();
  pass.FeedPiece(piece.text, piece.last, out);
  result.lines = pass.LineIndex();
  result.running = pass.Running();
  result.outcome = pass.Outcome();
  result.baseBefore = base;
  result.baseAfter = pass.Base();
}

// One thread's piece: where it is read into, what it became, and whether it
// waits to be handed on.
struct Slot {
  enum class State { Empty, Converting, Ready };
  State state = State::Empty;
  OutputBuffer room;
  OutputBuffer converted;
  Piece piece;
  std::uint64_t index = 0;
  PieceResult result;
};

class Pipeline {
 public:
  Pipeline(PieceSource& source, Direction direction, Checking checking,
           const std::function<bool(std::string_view, std::size_t)>& write, unsigned threads,
           bool writeOnCaller)
      : source_(source),
        direction_(direction),
        checking_(checking),
        write_(write),
        writeOnCaller_(writeOnCaller),
        threads_(kThreadsAvailable ? std::max(threads, 1u) : 1u),
        slots_(threads_ == 1 ? 1 : kSlotsEach * threads_) {}

  PassOutcome Run() {
    if (threads_ == 1) {
      RunAlone();
    } else {
      // The calling thread hands every piece on, where `write` must run
      // there; otherwise whichever thread converted the next piece in order
      // hands it on, which saves the threads waking each other.
      std::vector<std::thread> helpers;
      try {
        for (unsigned i = 0; i < threads_; ++i) {
          helpers.emplace_back([this, i] { Help(&slots_[kSlotsEach * i]); });
        }
        if (writeOnCaller_) {
          HandOn();
        } else {
          WaitForTheEnd();
        }
      } catch (...) {
        Fail(std::current_exception());
      }
      Stop();
      for (std::thread& helper : helpers) helper.join();
    }
    if (failure_) std::rethrow_exception(failure_);
    return Finish();
  }

 private:
  // One thread: each piece is handed on before the next is read.
  void RunAlone() {
    Slot& slot = slots_[0];
    while (Claim(slot)) {
      Convert(slot);
      ++written_;
      if (!Deliver(slot)) return;
    }
  }

  // Reads the next piece into `slot`; false when there is none, or the
  // pass has ended.
  bool Claim(Slot& slot) {
    const auto settle = [this] {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return stop_.load() || written_ == claimed_; });
      return !stop_.load();
    };
    {
      std::lock_guard<std::mutex> reading(readMutex_);
      if (stop_.load() || sourceDone_.load()) return false;
      if (!source_.Next(slot.room, slot.piece, settle)) {
        sourceDone_.store(true);
        std::lock_guard<std::mutex> lock(mutex_);
        changed_.notify_all();
        return false;
      }
      slot.index = claimed_++;
      // Most sources set their base once, if at all: the piece is converted
      // with the base the pieces handed on so far left, and again in the
      // rare case that the pieces before it changed it.
      slot.result.baseBefore = base_.load();
    }
    if (source_.Fill(slot.room, slot.piece)) return true;
    // Reading failed: the pass ends, and the caller learns why.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_.store(true);
    changed_.notify_all();
    return false;
  }

  void Convert(Slot& slot) {
    ConvertPiece(slot.piece, direction_, checking_, slot.result.baseBefore, slot.converted,
                 slot.result);
  }

  // A helper has two slots of its own, so that it converts the next piece
  // while the last waits to be handed on.
  void Help(Slot* own) {
    try {
      for (;;) {
        Slot* slot = nullptr;
        {
          std::unique_lock<std::mutex> lock(mutex_);
          changed_.wait(lock, [&] {
            for (Slot* s = own; s != own + kSlotsEach && slot == nullptr; ++s) {
              if (s->state == Slot::State::Empty) slot = s;
            }
            return slot != nullptr || stop_.load();
          });
          if (stop_.load()) return;
          slot->state = Slot::State::Converting;
        }
        const bool claimed = Claim(*slot);
        if (claimed) Convert(*slot);
        {
          std::lock_guard<std::mutex> lock(mutex_);
          slot->state = claimed ? Slot::State::Ready : Slot::State::Empty;
          changed_.notify_all();
        }
        if (!writeOnCaller_) HandOnWhatIsReady();
        if (!claimed) return;
      }
    } catch (...) {
      Fail(std::current_exception());
    }
  }

  void HandOn() {
    for (;;) {
      Slot* next = nullptr;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] {
          next = FindReady();
          return stop_.load() || next != nullptr || (sourceDone_.load() && NothingUnderWay());
        });
        if (stop_.load() || next == nullptr) return;
      }
      const bool going = Deliver(*next);
      std::lock_guard<std::mutex> lock(mutex_);
      next->state = Slot::State::Empty;
      ++written_;
      if (!going) stop_.store(true);
      changed_.notify_all();
      if (!going) return;
    }
  }

  // Hands on the pieces that are ready in order, unless another thread
  // does so already.
  void HandOnWhatIsReady() {
    for (;;) {
      Slot* next = nullptr;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (handingOn_ || stop_.load()) return;
        next = FindReady();
        if (next == nullptr) return;
        handingOn_ = true;
      }
      const bool going = Deliver(*next);
      std::lock_guard<std::mutex> lock(mutex_);
      next->state = Slot::State::Empty;
      ++written_;
      handingOn_ = false;
      if (!going) stop_.store(true);
      changed_.notify_all();
      if (!going) return;
    }
  }

  void WaitForTheEnd() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] {
      return stop_.load() || (sourceDone_.load() && NothingUnderWay() && !handingOn_);
    });
  }

  Slot* FindReady() {
    for (Slot& slot : slots_) {
      if (slot.state == Slot::State::Ready && slot.index == written_) return &slot;
    }
    return nullptr;
  }

  bool NothingUnderWay() const {
    return std::all_of(slots_.begin(), slots_.end(),
                       [](const Slot& slot) { return slot.state == Slot::State::Empty; });
  }

  // Hands on the next piece in order and carries its pass's state on;
  // false once the pass has ended with it or the writer wants no more.
  bool Deliver(Slot& slot) {
    if (slot.result.baseBefore != mergedBase_) {
      ConvertPiece(slot.piece, direction_, checking_, mergedBase_, slot.converted, slot.result);
    }
    if (!write_(slot.converted.View(), slot.piece.done)) {
      writerStopped_ = true;
      return false;
    }
    const PieceResult& result = slot.result;
    const StartAddress& start = result.outcome.start;
    if (start.type != 0) {
      if (start_.type == 0) {
        start_ = start;
        start_.line += linesBefore_;
      } else {
        start_.others += 1 + start.others;
      }
    }
    if (result.outcome.looseEnd.line != 0) {
      looseEnd_ = result.outcome.looseEnd;
      looseEnd_.line += linesBefore_;
    }
    if (const SkippedLines& empty = result.outcome.emptyLines; empty.count != 0) {
      if (emptyLines_.count == 0) emptyLines_.first = empty.first + linesBefore_;
      emptyLines_.last = empty.last + linesBefore_;
      emptyLines_.count += empty.count;
    }
    mergedBase_ = result.baseAfter;
    base_.store(mergedBase_);
    done_ = slot.piece.done;
    if (!result.running) {
      outcome_ = result.outcome;
      outcome_.lineIndex += linesBefore_;
      ended_ = true;
      return false;
    }
    linesBefore_ += result.lines;
    return true;
  }

  void Fail(std::exception_ptr failure) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failure_) failure_ = failure;
    stop_.store(true);
    changed_.notify_all();
  }

  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_.store(true);
    changed_.notify_all();
  }

  PassOutcome Finish() {
    PassOutcome outcome = outcome_;
    if (!ended_ && !writerStopped_ && !source_.Failed()) {
      // The source is read to its end and the pass still runs: it ends as
      // a pass fed every line ends.
      ConversionPass pass(direction_, linesBefore_, checking_, mergedBase_);
      OutputBuffer& end = slots_[0].converted;
      end.Clear();
      pass.Finish(end);
      write_(end.View(), done_);
      outcome = pass.Outcome();
    }
    outcome.start = start_;
    outcome.looseEnd = looseEnd_;
    outcome.emptyLines = emptyLines_;
    return outcome;
  }

  PieceSource& source_;
  Direction direction_;
  Checking checking_;
  const std::function<bool(std::string_view, std::size_t)>& write_;
  bool writeOnCaller_;
  static constexpr unsigned kSlotsEach = 2;
  unsigned threads_;
  std::vector<Slot> slots_;

  std::mutex readMutex_;  // one reader at a time, in order
  std::uint64_t claimed_ = 0;
  std::atomic<bool> sourceDone_{false};
  std::atomic<std::uint32_t> base_{0};

  std::mutex mutex_;  // the slots' states, what was handed on, the stop
  std::condition_variable changed_;
  std::atomic<bool> stop_{false};
  std::uint64_t written_ = 0;
  bool handingOn_ = false;
  std::exception_ptr failure_;

  // The state carried from piece to piece, kept by the handing-on thread.
  std::uint64_t linesBefore_ = 0;
  std::uint32_t mergedBase_ = 0;
  StartAddress start_;
  LooseEnd looseEnd_;
  SkippedLines emptyLines_;
  std::size_t done_ = 0;
  bool ended_ = false;
  bool writerStopped_ = false;
  PassOutcome outcome_;
};

}  // namespace

PassOutcome ConvertPieces(
    PieceSource& source, Direction direction, Checking checking,
    const std::function<bool(std::string_view converted, std::size_t done)>& write,
    unsigned threads, bool writeOnCaller) {
  Pipeline pipeline(source, direction, checking, write, threads, writeOnCaller);
  return pipeline.Run();
}

PassOutcome ConvertInBlocks(
    std::string_view text, Direction direction,
    const std::function<bool(std::string_view converted, std::size_t sourceDone)>& write,
    unsigned threads, std::size_t pieceSize) {
  TextPieces pieces(text, pieceSize);
  return ConvertPieces(pieces, direction, Checking::Lenient, write, threads);
}

}  // namespace quarnel
