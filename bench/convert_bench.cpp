// Speed of the conversion core over text held in memory (no file access).
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "convert/quarnel_funct_unit.h"

namespace {

// Intel HEX of `bytes` random data bytes, 16 a record, as srec_cat and
// objcopy write it.
std::string MakeIntelHex(std::size_t bytes) {
  // The fixed seed gives the same text on each run, so timings stay comparable. Records are
  // written whole: a size that is not a multiple of 16 is rounded up.
  std::mt19937 random(1);
  std::string text;
  std::size_t address = 0;
  while (address < bytes) {
    // A data record has room for 16 address bits, so a type 04 record gives the upper half at the
    // start of each 64 KiB.
    if (address % 0x10000 == 0) {
      const unsigned segment = static_cast<unsigned>(address >> 16);
      // Count, type and the two segment bytes; the zero address field adds nothing. Segment 1 sums
      // to 7, and -7 as a byte is F9, which gives :020000040001F9.
      const unsigned sum = 2 + 4 + (segment >> 8) + (segment & 0xFF);
      text += ":02000004" + quarnel::WordToHex(static_cast<std::uint16_t>(segment)) +
              quarnel::ByteToHex(static_cast<std::uint8_t>(-sum)) + "\n";
    }
    unsigned sum = 16 + static_cast<unsigned>(((address >> 8) & 0xFF) + (address & 0xFF));
    text += ":10" + quarnel::WordToHex(static_cast<std::uint16_t>(address)) + "00";
    for (int i = 0; i < 16; ++i) {
      const auto b = static_cast<std::uint8_t>(random());
      sum += b;
      text += quarnel::ByteToHex(b);
    }
    // The low byte of the negated sum makes all bytes of the record add up to 0 modulo 256.
    text += quarnel::ByteToHex(static_cast<std::uint8_t>(-sum)) + "\n";
    address += 16;
  }
  text += ":00000001FF\n";
  return text;
}

std::string Convert(const std::string& text, bool intelToVerovev, quarnel::OutputBuffer& out) {
  quarnel::ConversionPass pass(intelToVerovev ? quarnel::Direction::IntelToVerovev
                                              : quarnel::Direction::VerovevToIntel);
  quarnel::LineSplitter splitter;
  out.Clear();
  // A false from FeedLine passes through the sink to Feed, whose own false then ends the chunk
  // loop.
  auto sink = [&](std::string_view line) { return pass.FeedLine(line, out); };
  constexpr std::size_t kChunk = 1 << 20;
  for (std::size_t at = 0; at < text.size(); at += kChunk) {
    if (!splitter.Feed(std::string_view(text).substr(at, kChunk), sink)) break;
  }
  splitter.Finish(sink);
  pass.Finish(out);
  return pass.Message("bench");
}

void BM_IntelToVerovev(benchmark::State& state) {
  const std::string text = MakeIntelHex(16 << 20);
  quarnel::OutputBuffer out;
  // Asked for before the timed loop, to keep the buffer's growth out of the figures.
  out.Reserve(text.size() * 3 / 2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Convert(text, true, out));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_IntelToVerovev)->Unit(benchmark::kMillisecond);

void BM_VerovevToIntel(benchmark::State& state) {
  quarnel::OutputBuffer converted;
  // The listing to read back is made here, outside the timed loop.
  Convert(MakeIntelHex(16 << 20), true, converted);
  const std::string listing(converted.View());
  quarnel::OutputBuffer out;
  out.Reserve(listing.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(Convert(listing, false, out));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(listing.size()));
}
BENCHMARK(BM_VerovevToIntel)->Unit(benchmark::kMillisecond);

void BM_SplitLines(benchmark::State& state) {
  const std::string text = MakeIntelHex(16 << 20);
  for (auto _ : state) {
    quarnel::LineSplitter splitter;
    std::size_t lines = 0;
    // The comma expression counts the line and returns true, which keeps the splitter going.
    splitter.Feed(text, [&](std::string_view) { return ++lines, true; });
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SplitLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
