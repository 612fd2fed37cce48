#include "convert/piece_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "convert/quarnel_funct_detail.h"

namespace quarnel {
namespace {

constexpr Direction kIntel = Direction::IntelToVerovev;
constexpr Direction kListing = Direction::VerovevToIntel;

// What one pass fed every line of the text gives, the oracle of the pieces.
struct Whole {
  std::string text;
  PassOutcome outcome;
};

Whole OnePass(std::string_view text, Direction direction, Checking checking) {
  ConversionPass pass(direction, 0, checking);
  OutputBuffer out;
  LineSplitter splitter;
  auto sink = [&](std::string_view line) { return pass.FeedLine(line, out); };
  if (splitter.Feed(text, sink)) splitter.Finish(sink);
  pass.Finish(out);
  return {std::string(out.View()), pass.Outcome()};
}

// The same through the pieces of a source, on `threads` threads.
Whole InPieces(PieceSource& source, Direction direction, Checking checking, unsigned threads,
               bool writeOnCaller) {
  std::string converted;
  std::size_t lastDone = 0;
  const PassOutcome outcome = ConvertPieces(
      source, direction, checking,
      [&](std::string_view piece, std::size_t done) {
        EXPECT_GE(done, lastDone);
        lastDone = done;
        converted += piece;
        return true;
      },
      threads, writeOnCaller);
  return {converted, outcome};
}

void ExpectSame(const Whole& got, const Whole& want, const std::string& where) {
  ASSERT_EQ(got.text, want.text) << where;
  EXPECT_EQ(got.outcome.completed, want.outcome.completed) << where;
  EXPECT_EQ(got.outcome.reason, want.outcome.reason) << where;
  EXPECT_EQ(got.outcome.fault.kind, want.outcome.fault.kind) << where;
  if (!want.outcome.completed) {
    EXPECT_EQ(got.outcome.lineIndex, want.outcome.lineIndex) << where;
  }
  EXPECT_EQ(got.outcome.start.type, want.outcome.start.type) << where;
  EXPECT_EQ(got.outcome.start.line, want.outcome.start.line) << where;
  EXPECT_EQ(got.outcome.start.others, want.outcome.start.others) << where;
  EXPECT_EQ(got.outcome.looseEnd.line, want.outcome.looseEnd.line) << where;
  EXPECT_EQ(got.outcome.emptyLines.count, want.outcome.emptyLines.count) << where;
  EXPECT_EQ(got.outcome.emptyLines.first, want.outcome.emptyLines.first) << where;
  EXPECT_EQ(got.outcome.emptyLines.last, want.outcome.emptyLines.last) << where;
}

// Sources that carry state from line to line and put their faults anywhere:
// the pieces must give what one pass gives, cut wherever they are cut.
struct SourceCase {
  const char* name;
  Direction direction;
  Checking checking;
  std::string text;
};

void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

std::string Records(int count, const char* end) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string(":0300300002337A1E") + end;
  return text;
}

std::string Listing(int count, const char* end) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string("03 0030:02 33 7A 00AF") + end;
  return text;
}

const std::string kSixteen = ":10000000000102030405060708090A0B0C0D0E0F78";

std::vector<SourceCase> SourceCases() {
  return {
      {"RecordsCrLf", kIntel, Checking::Strict, Records(40, "\r\n") + ":00000001FF\r\n"},
      {"RecordsLoneCr", kIntel, Checking::Strict, Records(40, "\r") + ":00000001FF\r"},
      {"RecordsMixedEnds", kIntel, Checking::Lenient,
       Records(10, "\n") + Records(10, "\r") + Records(10, "\r\n") + ":00000001FF"},
      {"SixteenByteRecords", kIntel, Checking::Strict,
       [] {
         std::string text;
         for (int i = 0; i < 30; ++i) text += kSixteen + "\r\n";
         return text + ":00000001FF\r\n";
       }()},
      {"FaultAfterManyLines", kIntel, Checking::Strict,
       Records(37, "\n") + ":0300300002337A00\n" + Records(20, "\n") + ":00000001FF\n"},
      {"ListingWithoutEnd", kListing, Checking::Strict, Listing(50, "\r\n")},
      {"ListingLastLineUnended", kListing, Checking::Lenient, Listing(50, "\n") + "00 0000:0000"},
      {"ListingFault", kListing, Checking::Strict,
       Listing(29, "\n") + "03 0030:02 33 7A 00AE\n" + Listing(5, "\n")},
      {"BaseMovesLaterPieces", kIntel, Checking::Strict,
       Records(15, "\n") + ":020000020100FB\n" + Records(30, "\n") + ":020000020000FC\n" +
           Records(10, "\n") + ":00000001FF\n"},
      {"BaseAboveListingLate", kIntel, Checking::Strict,
       Records(25, "\n") + ":020000040001F9\n" + Records(5, "\n") + ":00000001FF\n"},
      {"StartRecordsSpread", kIntel, Checking::Strict,
       Records(10, "\n") + ":0400000512345678E3\n" + Records(20, "\n") + ":0400000500000100F6\n" +
           Records(20, "\n") + ":00010001FE\n"},
      {"LooseEndsSpread", kIntel, Checking::Lenient,
       Records(10, "\n") + ":00000001ff\n" + Records(25, "\n") + ":00000001FF \n" +
           Records(10, "\n")},
      {"EndRecordThenGarbage", kIntel, Checking::Strict,
       Records(20, "\n") + ":00000001FF\n" + std::string(300, 'x') + "\n"},
      {"LongLinesBetween", kIntel, Checking::Lenient,
       Records(5, "\n") + ":" + std::string(3000, 'A') + "\n" + Records(5, "\n")},
      {"LongLineAtTheEnd", kIntel, Checking::Lenient,
       Records(5, "\n") + ":" + std::string(3000, 'A')},
      {"EmptyLines", kListing, Checking::Lenient, Listing(10, "\n") + "\n\n" + Listing(3, "\n")},
      // A checked pass of records goes past empty lines and counts them, a
      // lenient one stops at the first, as the window does.
      {"EmptyLinesBetweenRecords", kIntel, Checking::Strict,
       "\r\n" + Records(12, "\r\n") + "\r\n\r\n" + Records(20, "\n") + "\n\r\r" + Records(9, "\r") +
           "\n" + ":00000001FF\n"},
      {"EmptyLinesThenAFault", kIntel, Checking::Strict,
       Records(20, "\n") + "\n\n" + Records(14, "\n") + "\n:0300300002337A00\n" + Records(3, "\n") +
           ":00000001FF\n"},
      {"EmptyLinesThenNoEnd", kIntel, Checking::Strict, Records(30, "\r\n") + "\r\n\r\n"},
      {"EmptyLinesAfterABase", kIntel, Checking::Strict,
       Records(10, "\n") + ":020000020100FB\n\n" + Records(25, "\n") + "\n:00000001FF\n"},
      {"EmptyLineStopsLenient", kIntel, Checking::Lenient,
       Records(25, "\r\n") + "\r\n" + Records(5, "\r\n") + ":00000001FF\r\n"},
  };
}

class PieceSourceTest : public ::testing::TestWithParam<SourceCase> {};

// A text in memory, cut into pieces of every size from one byte on.
TEST_P(PieceSourceTest, TextPiecesGiveOnePass) {
  const SourceCase& c = GetParam();
  const Whole want = OnePass(c.text, c.direction, c.checking);
  for (std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{44},
                           std::size_t{100}, std::size_t{1} << 20}) {
    for (unsigned threads : {1u, 2u, 3u}) {
      TextPieces pieces(c.text, size);
      ExpectSame(InPieces(pieces, c.direction, c.checking, threads, threads % 2 == 0), want,
                 "pieces of " + std::to_string(size) + ", " + std::to_string(threads) + " threads");
    }
  }
}

// A file read in place at fixed cuts, each piece on its own.
TEST_P(PieceSourceTest, FilePiecesGiveOnePass) {
  const SourceCase& c = GetParam();
  const Whole want = OnePass(c.text, c.direction, c.checking);
  const auto readAt = [&](char* into, std::size_t size, std::uint64_t offset) -> long long {
    if (offset >= c.text.size()) return 0;
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, c.text.size() - offset));
    std::copy_n(c.text.data() + offset, n, into);
    return static_cast<long long>(n);
  };
  for (std::size_t size = 1; size <= 130; size += size < 50 ? 1 : 17) {
    for (unsigned threads : {1u, 2u}) {
      FilePieces pieces(0, c.text.size(), readAt, size);
      ExpectSame(InPieces(pieces, c.direction, c.checking, threads, threads == 1), want,
                 "pieces of " + std::to_string(size) + ", " + std::to_string(threads) + " threads");
      // A pass that needed every line read every piece.
      if (c.direction == kListing ? want.outcome.completed
                                  : want.outcome.reason == StopReason::MissingEndRecord) {
        EXPECT_TRUE(pieces.AtEnd());
      }
    }
  }
}

// A stream that hands its bytes on in pieces of any size, and is not
// always ready.
TEST_P(PieceSourceTest, StreamPiecesGiveOnePass) {
  const SourceCase& c = GetParam();
  const Whole want = OnePass(c.text, c.direction, c.checking);
  for (unsigned seed = 0; seed < 12; ++seed) {
    std::mt19937 random(seed);
    std::mutex mutex;
    std::size_t at = 0;
    const auto read = [&](char* into, std::size_t size) -> long long {
      std::lock_guard<std::mutex> lock(mutex);
      const std::size_t n =
          std::min({size, c.text.size() - at, static_cast<std::size_t>(1 + random() % 90)});
      std::copy_n(c.text.data() + at, n, into);
      at += n;
      return static_cast<long long>(n);
    };
    const auto ready = [&] {
      std::lock_guard<std::mutex> lock(mutex);
      return random() % 3 != 0;
    };
    StreamPieces pieces({}, read, ready, 1 + seed * 11);
    ExpectSame(InPieces(pieces, c.direction, c.checking, 1 + seed % 3, seed % 2 == 0), want,
               "seed " + std::to_string(seed));
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, PieceSourceTest, ::testing::ValuesIn(SourceCases()),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The paths for well-formed lines take a line only when the plain way would
// take it the same: each character of a record of sixteen bytes (which has
// a path of its own) and of a listing line, replaced by each kind of
// character, between sound lines, converted strictly and leniently.
TEST(PieceSources, EveryCharacterOfAWellFormedLineIsLookedAt) {
  const std::string listingLine = "10 0000:00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 0078";
  for (Direction direction : {kIntel, kListing}) {
    const std::string& line = direction == kIntel ? kSixteen : listingLine;
    for (std::size_t at = 0; at <= line.size(); ++at) {
      for (char c : {'G', 'g', 'a', 'F', '0', ' ', ':', '\r', '\n', '\0'}) {
        std::string changed = line;
        if (at == line.size()) {
          changed += c;
        } else {
          changed[at] = c;
        }
        const std::string end = direction == kIntel ? ":00000001FF\n" : "";
        const std::string text = line + "\n" + changed + "\n" + line + "\n" + end;
        for (Checking checking : {Checking::Strict, Checking::Lenient}) {
          TextPieces pieces(text, 1 << 20);
          ExpectSame(InPieces(pieces, direction, checking, 1, true),
                     OnePass(text, direction, checking),
                     "'" + std::string(1, c) + "' at " + std::to_string(at));
        }
      }
    }
  }
}

// A reading that fails ends the pass: what came before it is handed on,
// the source says it failed, and a listing gets no end record after it.
TEST(PieceSources, AFailedReadEndsThePass) {
  const std::string text = Listing(200, "\n");
  for (unsigned threads : {1u, 2u}) {
    std::size_t at = 0;
    StreamPieces stream(
        {},
        [&](char* into, std::size_t size) -> long long {
          if (at >= 1500) return -1;
          const std::size_t n = std::min<std::size_t>(size, 100);
          std::copy_n(text.data() + at, n, into);
          at += n;
          return static_cast<long long>(n);
        },
        [] { return true; }, 300);
    const Whole got = InPieces(stream, kListing, Checking::Strict, threads, true);
    EXPECT_TRUE(stream.Failed());
    EXPECT_FALSE(stream.AtEnd());
    EXPECT_EQ(got.text.find(":00000001FF"), std::string::npos);

    FilePieces file(
        0, text.size(),
        [&](char* into, std::size_t size, std::uint64_t offset) -> long long {
          // The file is shorter than it was: another program cut it.
          if (offset >= 2000) return 0;
          const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, 2000 - offset));
          std::copy_n(text.data() + offset, n, into);
          return static_cast<long long>(n);
        },
        256);
    const Whole cut = InPieces(file, kListing, Checking::Strict, threads, false);
    EXPECT_TRUE(file.Failed());
    EXPECT_FALSE(file.AtEnd());
    EXPECT_EQ(cut.text.find(":00000001FF"), std::string::npos);
  }
}

// A stream that stays open after its end record, as a device or a terminal
// does: the pass ends at the record, and nothing waits for more.
TEST(PieceSources, AStreamThatStaysOpenEndsAtItsEndRecord) {
  const std::string text = Records(30, "\n") + ":00000001FF\n";
  const std::string listing = OnePass(text, kIntel, Checking::Strict).text;
  std::mutex mutex;
  std::condition_variable written;
  std::string converted;
  std::atomic<int> waitingReads{0};
  std::size_t at = 0;
  StreamPieces stream(
      {},
      [&](char* into, std::size_t size) -> long long {
        if (at == text.size()) {
          // Nothing more comes: a real stream would wait here for ever. This
          // one waits until every listing line has been handed on, so that
          // the pass can still end, and as long as a minute if it never is.
          ++waitingReads;
          std::unique_lock<std::mutex> lock(mutex);
          written.wait_for(lock, std::chrono::minutes(1), [&] { return converted == listing; });
          return 0;
        }
        const std::size_t n = std::min(size, text.size() - at);
        std::copy_n(text.data() + at, n, into);
        at += n;
        return static_cast<long long>(n);
      },
      [&] { return at < text.size(); }, 100);
  const PassOutcome outcome = ConvertPieces(
      stream, kIntel, Checking::Strict,
      [&](std::string_view piece, std::size_t) {
        std::lock_guard<std::mutex> lock(mutex);
        converted += piece;
        written.notify_all();
        return true;
      },
      2, false);
  EXPECT_TRUE(outcome.completed);
  EXPECT_EQ(waitingReads.load(), 0);
  EXPECT_EQ(converted, listing);
}

// A stream that stays open after its last byte, as a pipe whose writer
// waits does: its bytes come in reads of at most `readSize`, no read goes
// across a pause, and at a pause the stream is not ready until a read waits
// there (the writer then sends on). A read that would wait at or beyond
// `mustEndBy`, where one pass fed the lines so far has ended, would wait
// there for ever, or as long as the writer pauses: it fails the test and
// finds the end instead, so that the test ends.
struct PauseCase {
  const char* name;
  Direction direction;
  Checking checking;
  std::string text;
  std::size_t start;                // what the first read took, before the pieces
  std::vector<std::size_t> pauses;  // where the writer waits, besides the text's end
  std::size_t mustEndBy;
};

void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class PausingStream {
 public:
  PausingStream(const PauseCase& c, std::size_t readSize)
      : c_(c), readSize_(readSize), at_(c.start) {}

  bool Ready() const { return at_ < c_.text.size() && (released_ || !PausesAt(at_)); }

  long long Read(char* into, std::size_t size) {
    if (!Ready()) {
      if (at_ >= c_.mustEndBy) {
        ADD_FAILURE() << "a read waits at byte " << at_ << ", after the pass has ended";
        return 0;
      }
      released_ = true;
    }
    std::size_t n = std::min({size, readSize_, c_.text.size() - at_});
    for (std::size_t pause : c_.pauses) {
      if (pause > at_) n = std::min(n, pause - at_);
    }
    std::copy_n(c_.text.data() + at_, n, into);
    at_ += n;
    released_ = false;
    return static_cast<long long>(n);
  }

 private:
  bool PausesAt(std::size_t at) const {
    return std::find(c_.pauses.begin(), c_.pauses.end(), at) != c_.pauses.end();
  }

  const PauseCase& c_;
  std::size_t readSize_;
  std::size_t at_;
  bool released_ = false;
};

std::vector<PauseCase> PauseCases() {
  const std::string records = Records(30, "\r\n") + ":00000001FF\r\n";
  // About 180 KB, sent in reads of 4 KB, with the writer waiting inside the
  // end record.
  const std::string many = Records(9500, "\r\n") + ":00000001FF\r\n";
  const std::size_t endRecord = many.size() - 13;
  const std::string listing = Listing(10, "\n") + "03 0030:02 33 7A 00AE\n" + Listing(5, "\n");
  const std::size_t badLineEnd = Listing(11, "\n").size();
  const std::string longRecord = ":" + std::string(3000, 'A');
  return {
      {"EndRecordInTheFirstRead",
       kIntel,
       Checking::Strict,
       records,
       records.size(),
       {},
       records.size()},
      {"BadLineInTheFirstRead", kIntel, Checking::Strict, "garbage\r\n", 9, {}, 9},
      {"FirstReadEndsInsideTheEndRecord",
       kIntel,
       Checking::Strict,
       records,
       records.size() - 4,
       {},
       records.size()},
      {"PauseInsideTheEndRecord",
       kIntel,
       Checking::Strict,
       many,
       4096,
       {endRecord + 9},
       many.size()},
      {"PauseBeforeTheEndRecord", kIntel, Checking::Strict, many, 4096, {endRecord}, many.size()},
      {"PauseBetweenCrAndLf",
       kIntel,
       Checking::Strict,
       many,
       4096,
       {many.size() - 1},
       many.size() - 1},
      {"PausesAfterABadLine",
       kListing,
       Checking::Strict,
       listing,
       30,
       {40, 100, badLineEnd - 5, badLineEnd, badLineEnd + 3, badLineEnd + 50},
       badLineEnd},
      // The splitter hands a line on once it is longer than is kept.
      {"TooLongARecordThenOpen",
       kIntel,
       Checking::Strict,
       longRecord,
       100,
       {1500, 2000},
       LineSplitter::kKeptLength + 1},
  };
}

class StreamThatStaysOpenTest : public ::testing::TestWithParam<PauseCase> {};

// The pass ends where one pass fed the lines so far ends, without a read
// that would wait, cut into pieces of any size on any number of threads.
TEST_P(StreamThatStaysOpenTest, EndsWithoutWaiting) {
  const PauseCase& c = GetParam();
  const Whole want = OnePass(c.text, c.direction, c.checking);
  for (std::size_t pieceSize : {std::size_t{64}, std::size_t{4096}, std::size_t{1} << 16}) {
    for (unsigned threads : {1u, 2u, 3u}) {
      for (std::size_t readSize : {std::size_t{7}, std::size_t{4096}}) {
        PausingStream stream(c, readSize);
        StreamPieces pieces(
            std::string_view(c.text).substr(0, c.start),
            [&](char* into, std::size_t size) { return stream.Read(into, size); },
            [&] { return stream.Ready(); }, pieceSize);
        ExpectSame(InPieces(pieces, c.direction, c.checking, threads, threads == 2), want,
                   "pieces of " + std::to_string(pieceSize) + ", " + std::to_string(threads) +
                       " threads, reads of " + std::to_string(readSize));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pauses, StreamThatStaysOpenTest, ::testing::ValuesIn(PauseCases()),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A stream that never ends and is always ready, as /dev/zero is: its first
// line is bad, and the thread that skips the rest of it stops once that
// line's piece has been handed on. The first piece is handed on only after
// the next thread has begun to read, so that it reads while the pass ends.
TEST(PieceSources, AnEndlessLineStopsTheThreadThatSkipsIt) {
  // The fault lies with a second thread; where none can be started, one
  // thread reads and writes in turn and never skips while a write waits.
  if (!kThreadsAvailable) GTEST_SKIP() << "this build starts no threads";
  constexpr std::size_t kPieceSize = 4096;
  const std::string zeros(2 * LineSplitter::kKeptLength, '\0');
  for (Checking checking : {Checking::Strict, Checking::Lenient}) {
    for (unsigned threads : {2u, 3u}) {
      std::mutex mutex;
      std::condition_variable asked;
      std::size_t read = 0;
      bool readOn = false;  // asked whether it is ready after a read
      const auto readZeros = [&](char* into, std::size_t size) -> long long {
        std::lock_guard<std::mutex> lock(mutex);
        // Far more than the pass needs: a thread reads on after it ended.
        if (read > 16 * kPieceSize) {
          ADD_FAILURE() << "reading goes on after the pass has ended";
          return 0;
        }
        std::fill_n(into, size, '\0');
        read += size;
        return static_cast<long long>(size);
      };
      const auto ready = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        readOn = readOn || read > 0;
        asked.notify_all();
        return true;
      };
      StreamPieces pieces({}, readZeros, ready, kPieceSize);
      std::string converted;
      const PassOutcome outcome = ConvertPieces(
          pieces, kIntel, checking,
          [&](std::string_view piece, std::size_t) {
            std::unique_lock<std::mutex> lock(mutex);
            // Only a guard: the next thread asks at once.
            EXPECT_TRUE(asked.wait_for(lock, std::chrono::minutes(1), [&] { return readOn; }));
            converted += piece;
            return true;
          },
          threads, threads == 2);
      ExpectSame({converted, outcome}, OnePass(zeros, kIntel, checking),
                 std::to_string(threads) + " threads");
    }
  }
}

// The caller's write may end the pass: nothing more is written after it.
TEST(PieceSources, TheWriterEndsThePass) {
  const std::string text = Records(500, "\n") + ":00000001FF\n";
  for (unsigned threads : {1u, 2u, 4u}) {
    TextPieces pieces(text, 64);
    int calls = 0;
    ConvertPieces(
        pieces, kIntel, Checking::Strict,
        [&](std::string_view, std::size_t) { return ++calls < 3; }, threads);
    EXPECT_EQ(calls, 3) << threads << " threads";
  }
}

// A failure in a thread that converts is raised in the caller.
TEST(PieceSources, AFailureReachesTheCaller) {
  const std::string text = Records(500, "\n") + ":00000001FF\n";
  TextPieces pieces(text, 64);
  EXPECT_THROW(
      ConvertPieces(
          pieces, kIntel, Checking::Strict,
          [&](std::string_view, std::size_t) -> bool { throw std::bad_alloc(); }, 2, false),
      std::bad_alloc);
}

}  // namespace
}  // namespace quarnel
