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

}  // namespace quarnel
