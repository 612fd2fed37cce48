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

}  // namespace quarnel
