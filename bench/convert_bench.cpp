// Speed of the conversion core over text held in memory (no file access).
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "convert/piece_pass.h"
#include "convert/quarnel_funct_unit.h"
#include "convert/vector_path.h"

namespace {

// Intel HEX of `bytes` random data bytes, 16 a record, as srec_cat and
// objcopy write it.
std::string MakeIntelHex(std::size_t bytes, bool withBases) {
  std::mt19937 random(1);
  std::string text;
  std::size_t address = 0;
  while (address < bytes) {
    // Address records, as srec_cat writes them before each 64 KiB; the
    // checked pass takes only a base of 0, so the text goes without them.
    if (withBases && address % 0x10000 == 0) {
      const unsigned segment = static_cast<unsigned>(address >> 16);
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
    text += quarnel::ByteToHex(static_cast<std::uint8_t>(-sum)) + "\n";
    address += 16;
  }
  text += ":00000001FF\n";
  return text;
}

// The Intel HEX text and its listing, made once.
const std::string& IntelText() {
  static const std::string text = MakeIntelHex(16 << 20, false);
  return text;
}

const std::string& ListingText() {
  static const std::string text = [] {
    quarnel::ConversionPass pass(quarnel::Direction::IntelToVerovev);
    quarnel::OutputBuffer out;
    pass.FeedPiece(IntelText(), true, out);
    return std::string(out.View());
  }();
  return text;
}

// One pass over the whole text on one thread, on each of the paths the
// processor has: args are the direction (0 Intel in, 1 a listing in), the
// checking (0 lenient, 1 strict) and the path (VectorPath).
void BM_Pass(benchmark::State& state) {
  const bool intel = state.range(0) == 0;
  const auto path = static_cast<quarnel::VectorPath>(state.range(2));
  if (!quarnel::UseVectorPath(path)) {
    state.SkipWithError("the processor or the build lacks this path");
    return;
  }
  const std::string& text = intel ? IntelText() : ListingText();
  // Pieces as the command and the window take them, each converted into
  // the same buffer, which stays in the processor's cache as it does there.
  quarnel::OutputBuffer out;
  out.Reserve(quarnel::PieceSize() * 3 / 2 + 64);
  for (auto _ : state) {
    quarnel::ConversionPass pass(
        intel ? quarnel::Direction::IntelToVerovev : quarnel::Direction::VerovevToIntel, 0,
        state.range(1) != 0 ? quarnel::Checking::Strict : quarnel::Checking::Lenient);
    quarnel::TextPieces pieces(text, quarnel::PieceSize());
    quarnel::Piece piece;
    while (pieces.Next(out, piece, [] { return true; })) {
      out.Clear();
      if (!pass.FeedPiece(piece.text, piece.last, out)) break;
      benchmark::DoNotOptimize(out.View().data());
    }
    pass.Finish(out);
    if (!pass.Completed()) state.SkipWithError("the pass did not complete");
  }
  quarnel::UseVectorPath(quarnel::WidestVectorPath());
  state.SetLabel(quarnel::VectorPathName(path));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Pass)
    ->ArgsProduct({{0, 1}, {0, 1}, {1, 2}})
    ->ArgNames({"listing_in", "strict", "path"})
    ->Unit(benchmark::kMillisecond);

// The same on every core, in pieces, as the window converts.
void BM_Pieces(benchmark::State& state) {
  const bool intel = state.range(0) == 0;
  const std::string& text = intel ? IntelText() : ListingText();
  for (auto _ : state) {
    std::size_t written = 0;
    quarnel::ConvertInBlocks(
        text, intel ? quarnel::Direction::IntelToVerovev : quarnel::Direction::VerovevToIntel,
        [&](std::string_view converted, std::size_t) {
          written += converted.size();
          return true;
        });
    benchmark::DoNotOptimize(written);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Pieces)->Arg(0)->Arg(1)->ArgName("listing_in")->Unit(benchmark::kMillisecond);

void BM_SplitLines(benchmark::State& state) {
  const std::string text = MakeIntelHex(16 << 20, true);
  for (auto _ : state) {
    quarnel::LineSplitter splitter;
    std::size_t lines = 0;
    splitter.Feed(text, [&](std::string_view) { return ++lines, true; });
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SplitLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
