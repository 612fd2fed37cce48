#include "qt_widgets/readable_colour.h"

#include <algorithm>
#include <cmath>

namespace quarnel {
namespace {

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double first = Luminance(a);
  const double second = Luminance(b);
  return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor ReadableOn(const QColor& wanted, const QColor& background, double minimum) {
  if (ContrastRatio(wanted, background) >= minimum) return wanted;
  // Away from the background: up towards white on a dark one, down towards
  // black on a light one, in small steps of lightness.
  const bool lighten = Luminance(background) < 0.18;
  const QColor hsl = wanted.toHsl();
  const double step = lighten ? 0.01 : -0.01;
  for (double lightness = hsl.lightnessF(); lightness >= 0 && lightness <= 1; lightness += step) {
    const QColor candidate =
        QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), static_cast<float>(lightness));
    if (ContrastRatio(candidate, background) >= minimum) return candidate.toRgb();
  }
  return lighten ? QColor(Qt::white) : QColor(Qt::black);
}

double Colourfulness(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  const float highest = std::max({rgb.redF(), rgb.greenF(), rgb.blueF()});
  const float lowest = std::min({rgb.redF(), rgb.greenF(), rgb.blueF()});
  return highest - lowest;
}

QColor ReadableLinkOn(const QColor& wanted, const QColor& background, double minimum) {
  const QColor own = ReadableOn(wanted, background, minimum);
  const QColor hsl = wanted.toHsl();
  if (Colourfulness(own) >= kLinkColourfulness || hsl.hslSaturation() <= 0) return own;
  // Turned a degree further each way in turn, up to a third of the circle:
  // far enough to reach a light cyan from blue on the darkest ground.
  for (int turn = 1; turn <= 120; ++turn) {
    for (const int sign : {-1, 1}) {
      const int hue = ((hsl.hslHue() + sign * turn) % 360 + 360) % 360;
      const QColor turned = QColor::fromHsl(hue, hsl.hslSaturation(), hsl.lightness());
      const QColor candidate = ReadableOn(turned, background, minimum);
      if (Colourfulness(candidate) >= kLinkColourfulness &&
          ContrastRatio(candidate, background) >= minimum) {
        return candidate;
      }
    }
  }
  return own;
}

}  // namespace quarnel
