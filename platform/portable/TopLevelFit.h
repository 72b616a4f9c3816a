#pragma once

#include "platform/ScreenRect.h"

namespace tavelrow::TopLevelFit {

// How badly an application's top-level element fits the window found on
// the X screen: 0 for the same rectangle (a window manager's frame adds its
// decoration); 1e9 and more when the extents reach out of the window.
double misfit(const ScreenRect &extents, const ScreenRect &window);

// Misfits from here on belong to top-levels that lie outside the window.
inline constexpr double outside = 1e9;

} // namespace tavelrow::TopLevelFit
