#pragma once

#include "TavelrowKit/Geometry.h"
#include "platform/ScreenRect.h"

#include <QList>

#include <optional>

// The arithmetic of still pictures, apart from the screen itself.
namespace tavelrow::CaptureGeometry {

// A region picture reaches this far beyond the window (or click) it shows...
inline constexpr double marginX = 160;
inline constexpr double marginY = 110;
// ...and is at least this large, where the screen allows.
inline constexpr double minimumWidth = 900;
inline constexpr double minimumHeight = 560;

// The first display that contains the point, else the first display.
std::optional<ScreenRect> displayFor(const QList<ScreenRect> &displays, double x, double y);

// The screen area pictured for a menu or popup (`around` is its window) or
// for a click on no window (`around` absent): the window or point grown by
// the margins, widened and heightened around its centre to the minimum size,
// cut by the display, and snapped outwards to whole pixels. Absent when
// nothing more than one pixel wide and high is left.
std::optional<ScreenRect> regionAround(const std::optional<ScreenRect> &around, double x, double y,
                                       const ScreenRect &display);

// Whether a picture of this area is worth taking.
bool isCapturable(const ScreenRect &area);

// The click as fractions of the pictured area, each pulled into 0...1.
NormPoint clickPoint(const ScreenRect &area, double x, double y);

} // namespace tavelrow::CaptureGeometry
