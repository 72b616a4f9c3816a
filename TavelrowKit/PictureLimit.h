#pragma once

#include <QSize>
#include <QtGlobal>

namespace tavelrow {

// The largest picture a reader takes: a limit on each side and on the count
// of pixels, which bounds the memory the decoded picture takes.
struct PictureLimit {
    int width = 0;
    int height = 0;
    qint64 pixels = 0;

    constexpr PictureLimit(int maxWidth, int maxHeight, qint64 maxPixels)
        : width(maxWidth)
        , height(maxHeight)
        , pixels(maxPixels)
    {
    }
    // Sides only: as many pixels as a picture of that size has.
    constexpr PictureLimit(QSize size)
        : width(size.width())
        , height(size.height())
        , pixels(qint64(size.width()) * size.height())
    {
    }

    // Whether a picture of these sides is within the limit. The sides are
    // compared first, so their product never overflows whatever a file
    // claims.
    constexpr bool admits(qint64 w, qint64 h) const
    {
        return w > 0 && h > 0 && w <= width && h <= height && w * h <= pixels;
    }

    friend constexpr bool operator==(const PictureLimit &, const PictureLimit &) = default;
};

} // namespace tavelrow
