#pragma once

#include "platform/ScreenRect.h"
#include "platform/StillCapture.h"

#include <QImage>

#include <optional>

// A click's picture as it is kept, made from the pixels taken of the screen.
namespace tavelrow::StillPicture {

// The pixels of `area` scaled down to `maxWidth` (0 or less: no cap) and,
// keeping their proportions, to a size every reader of step pictures takes;
// encoded as PNG, with the click (x, y) placed as fractions of the area.
// Absent when encoding fails.
std::optional<CapturedStill> finish(const QImage &pixels, const ScreenRect &area, int maxWidth,
                                    double x, double y);

} // namespace tavelrow::StillPicture
