// Lines of text in bulk: finding line ends, splitting a byte stream into
// lines, making every line end CR LF, and a buffer for text made line by
// line. Plain standard C++, shared by the conversion, the text panes and the
// command-line converter.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quarnel {

// A growing byte buffer for converted text. Unlike std::string it does not
// clear the room it grows by, so the pass writes each line once.
class OutputBuffer {
 public:
  // Makes room for `extra` more bytes at the end and returns where they
  // begin; the caller writes all of them.
  char* Extend(std::size_t extra);
  void Reserve(std::size_t capacity);
  void Clear() { size_ = 0; }
  // Takes back the last `bytes` bytes written.
  void Drop(std::size_t bytes) { size_ -= std::min(bytes, size_); }
  std::size_t Size() const { return size_; }
  std::string_view View() const { return {data_.get(), size_}; }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Splits a byte stream into lines. CR LF, a lone CR and a lone LF each end a
// line; a last line without an end counts when it is not empty, so a text
// that ends with a line end has no extra empty line. Chunks may end anywhere,
// also between CR and LF.
//
// A line longer than the splitter keeps is handed on cut to its first
// characters as soon as that many have been seen, and the rest of it is
// skipped up to its end, so that memory stays bounded whatever the input,
// an endless line included.
class LineSplitter {
 public:
  // More than any conversion reads of a line: a listing line of 255 bytes
  // is read up to its 772nd character, an Intel record up to its 519th, and
  // a cut line is too long to be the end-of-file record.
  static constexpr std::size_t kKeptLength = 1024;
  static constexpr std::size_t kWholeLines = static_cast<std::size_t>(-1);

  explicit LineSplitter(std::size_t keptLength = kKeptLength) : kept_(keptLength) {}

  // Calls sink(std::string_view line) for each complete line in `chunk`. The
  // sink returns false to stop early; Feed then returns false too.
  template <typename Sink>
  bool Feed(std::string_view chunk, Sink&& sink);

  // Delivers the unterminated last line, if any.
  template <typename Sink>
  bool Finish(Sink&& sink);

 private:
  std::string carry_;
  std::size_t kept_;
  bool skipping_ = false;  // the line under way has been handed on cut
  bool skipLineFeed_ = false;
};

// Turns every line end of a byte stream into CR LF: CR LF stays, a lone CR
// and a lone LF each become CR LF. Chunks may end anywhere.
class CrLfNormalizer {
 public:
  void Feed(std::string_view chunk, OutputBuffer& out);

 private:
  bool skipLineFeed_ = false;
};

// Position of the first CR or LF in [begin, end), or end.
const char* FindLineEnd(const char* begin, const char* end);

// One bit for each CR or LF among the 64 bytes from `at` (fewer where the
// text ends first), lowest bit first.
std::uint64_t LineEndMask(const char* at, const char* end);

// Finds the line ends of one piece of text from front to back, 64 bytes at a
// time, so that short lines cost a few bit operations each.
class LineEndFinder {
 public:
  LineEndFinder(const char* begin, const char* end)
      : window_(begin), end_(end), mask_(LineEndMask(begin, end)) {}

  // The first CR or LF at or after `p`, or the end; p never goes back.
  const char* Next(const char* p) {
    for (;;) {
      if (p - window_ >= 64) {
        window_ = p;
        mask_ = LineEndMask(window_, end_);
      }
      const std::uint64_t ahead =
          p > window_ ? mask_ & (~std::uint64_t{0} << (p - window_)) : mask_;
      if (ahead != 0) return window_ + std::countr_zero(ahead);
      if (end_ - window_ <= 64) return end_;
      window_ += 64;
      mask_ = LineEndMask(window_, end_);
    }
  }

 private:
  const char* window_;
  const char* end_;
  std::uint64_t mask_;
};

// The position behind the line end at `eol` (before `end`): CR LF counts as
// one. A CR that ends the chunk sets `skipLineFeed`, so that an LF opening
// the next chunk is taken as part of it.
inline const char* PastLineEnd(const char* eol, const char* end, bool& skipLineFeed) {
  const char* next = eol + 1;
  if (*eol == '\r') {
    if (next == end) {
      skipLineFeed = true;
    } else if (*next == '\n') {
      ++next;
    }
  }
  return next;
}

// Walks one chunk of a stream piece by piece: onPiece(begin, end, ended)
// for each run of characters up to a line end (ended true) and for what is
// left after the last line end (ended false). CR LF counts as one line end,
// also split between two chunks, which `skipLineFeed` carries over. A piece
// handler returns false to stop the walk; WalkLines then returns false too.
template <typename OnPiece>
bool WalkLines(std::string_view chunk, bool& skipLineFeed, OnPiece&& onPiece) {
  const char* p = chunk.data();
  const char* const end = p + chunk.size();
  if (p != end && skipLineFeed && *p == '\n') ++p;
  skipLineFeed = false;
  LineEndFinder lineEnds(p, end);
  while (p != end) {
    const char* eol = lineEnds.Next(p);
    if (eol == end) return onPiece(p, end, false);
    if (!onPiece(p, eol, true)) {
      PastLineEnd(eol, end, skipLineFeed);
      return false;
    }
    p = PastLineEnd(eol, end, skipLineFeed);
  }
  return true;
}

template <typename Sink>
bool LineSplitter::Feed(std::string_view chunk, Sink&& sink) {
  return WalkLines(chunk, skipLineFeed_, [&](const char* p, const char* eol, bool ended) {
    const auto length = static_cast<std::size_t>(eol - p);
    if (skipping_) {
      // The rest of a line handed on cut.
      skipping_ = !ended;
      return true;
    }
    if (carry_.empty() && ended)
      return static_cast<bool>(sink(std::string_view(p, std::min(length, kept_))));
    // The line goes on from an earlier chunk or into a later one.
    const std::size_t room = kept_ - carry_.size();
    carry_.append(p, std::min(length, room));
    if (!ended && length <= room) return true;
    // Ended, or more than is kept: the line is handed on now, and the rest
    // of a longer one skipped.
    skipping_ = !ended;
    const bool more = sink(std::string_view(carry_));
    carry_.clear();
    return more;
  });
}

template <typename Sink>
bool LineSplitter::Finish(Sink&& sink) {
  skipLineFeed_ = false;
  skipping_ = false;
  if (carry_.empty()) return true;
  bool more = sink(std::string_view(carry_));
  carry_.clear();
  return more;
}

}  // namespace quarnel
