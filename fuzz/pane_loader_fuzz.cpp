// The panes' loader turns every line end into CR LF. Whatever the bytes and
// wherever the pieces end, the text it gives must hold exactly the lines the
// line splitter finds in the original bytes, each ended by CR LF.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_lines.h"

namespace {

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  quarnel::LineSplitter splitter(quarnel::LineSplitter::kWholeLines);
  auto sink = [&](std::string_view line) {
    lines.emplace_back(line);
    return true;
  };
  splitter.Feed(text, sink);
  splitter.Finish(sink);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 64;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  quarnel::CrLfNormalizer normaliser;
  quarnel::OutputBuffer out;
  for (std::size_t at = 0; at < text.size(); at += piece)
    normaliser.Feed(text.substr(at, piece), out);

  const std::string_view normalised = out.View();
  // Only CR LF pairs remain as line ends.
  for (std::size_t i = 0; i < normalised.size(); ++i) {
    if (normalised[i] == '\r' && (i + 1 >= normalised.size() || normalised[i + 1] != '\n'))
      std::abort();
    if (normalised[i] == '\n' && (i == 0 || normalised[i - 1] != '\r')) std::abort();
  }
  if (Lines(normalised) != Lines(text)) std::abort();
  return 0;
}
