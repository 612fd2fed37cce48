// A dark desktop palette, as a dark desktop theme gives it.
#pragma once

#include <QColor>
#include <QPalette>

namespace quarnel::testing {

// Builds the palette role by role. setColor without a colour group sets the active, inactive and
// disabled groups alike, so disabled text keeps the same light grey here. AlternateBase repeats
// the (45, 45, 48) of Window, and both are lighter than Base.
inline QPalette DarkPalette() {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(45, 45, 48));
  dark.setColor(QPalette::WindowText, QColor(225, 225, 225));
  dark.setColor(QPalette::Base, QColor(30, 30, 32));
  dark.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
  dark.setColor(QPalette::Text, QColor(225, 225, 225));
  dark.setColor(QPalette::Button, QColor(53, 53, 56));
  dark.setColor(QPalette::ButtonText, QColor(225, 225, 225));
  dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
  dark.setColor(QPalette::HighlightedText, Qt::white);
  dark.setColor(QPalette::Light, QColor(80, 80, 84));
  dark.setColor(QPalette::Dark, QColor(20, 20, 22));
  dark.setColor(QPalette::Mid, QColor(40, 40, 42));
  return dark;
}

}  // namespace quarnel::testing
