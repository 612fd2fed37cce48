// Text colours that stay readable on the desktop's background, light or
// dark: a designed colour is kept where it reads well enough, and otherwise
// made lighter or darker in its own hue until it does.
#pragma once

#include <QColor>

namespace quarnel {

// The contrast ratio of two colours as the accessibility guidelines define
// it: from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// `wanted` if it reaches `minimum` contrast on `background`; otherwise the
// same hue and saturation, lighter on a dark background or darker on a light
// one, just far enough to reach it.
QColor ReadableOn(const QColor& wanted, const QColor& background, double minimum = 4.5);

// How colourful a colour is: the spread of its red, green and blue, from 0
// (a grey) to 1.
double Colourfulness(const QColor& colour);

// A link's colour: readable as `ReadableOn` makes it, and still a colour that
// reads as a link rather than as a pale grey beside the plain texts. Where
// lightening or darkening its own hue alone leaves too little colour (a dark
// blue on a dark ground turns near-white), the hue is turned, as little as
// will do, towards one that is lighter or darker at full colour.
QColor ReadableLinkOn(const QColor& wanted, const QColor& background, double minimum);

// The least colourfulness a link's colour keeps.
constexpr double kLinkColourfulness = 0.4;

}  // namespace quarnel
