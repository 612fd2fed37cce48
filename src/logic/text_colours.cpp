/*
 * Chooses black or white text by undoing the sRGB curve of each channel, weighting the results
 * into a luminance and comparing the contrast either colour would have.
 */
#include "logic/text_colours.h"

#include <algorithm>
#include <cmath>

namespace quarnel {
namespace {

double Linear(std::uint8_t channel) {
  const double value = channel / 255.0;
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

}  // namespace

double RelativeLuminance(Rgb colour) {
  return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) + 0.0722 * Linear(colour.blue);
}

double ContrastRatio(Rgb a, Rgb b) {
  const double first = RelativeLuminance(a);
  const double second = RelativeLuminance(b);
  return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

Rgb TextOverPicture(Rgb beneath) {
  const Rgb black{0, 0, 0};
  const Rgb white{255, 255, 255};
  // Grey 128 has luminance 0.216: black reaches 5.3, white 3.9, so black wins.
  return ContrastRatio(black, beneath) >= ContrastRatio(white, beneath) ? black : white;
}

}  // namespace quarnel
