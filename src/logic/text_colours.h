// The colour of a text drawn over a picture, worked out alike in every view:
// the view measures what lies beneath the text, the rule here picks the
// colour, so that the same picture gives the same text in all of them.
#pragma once

#include <cstdint>

namespace quarnel {

// A colour of 8-bit channels.
struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The relative luminance of a colour as the accessibility guidelines define
// it: 0 for black, 1 for white.
double RelativeLuminance(Rgb colour);

// The contrast ratio of two colours as the accessibility guidelines define
// it: from 1 (the same) to 21 (black on white).
double ContrastRatio(Rgb a, Rgb b);

// The colour of a text over a picture whose mean colour beneath the text is
// `beneath`: black or white, whichever stands out more from it. The picture
// is the same on every desktop, so the desktop's own text colour plays no
// part; a tie goes to black, the texts' designed colour.
Rgb TextOverPicture(Rgb beneath);

}  // namespace quarnel
