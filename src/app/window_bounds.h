// Where a window stored in the settings may be shown.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QtGlobal>

namespace quarnel {

// A window rectangle as stored: any four 32-bit numbers, kept wide so that
// no sum of them overflows.
struct StoredBounds {
  qint64 left = 0;
  qint64 top = 0;
  qint64 width = 0;
  qint64 height = 0;
};

// The desktop the window is shown on.
struct Desktop {
  QList<QRect> screens;    // every screen's whole area
  QRect primaryAvailable;  // the primary screen less panels and docks
  QRect available;         // the whole desktop less panels and docks
};

// The stored rectangle brought into a usable range: at least `minimum` and
// at most the available desktop, and moved onto the primary screen's
// available area when it lies wholly off every screen. A rectangle that
// gives a usable window comes back exactly as stored.
QRect UsableBounds(const StoredBounds& stored, QSize minimum, const Desktop& desktop);

}  // namespace quarnel
