#include "platform/portable/StillPicture.h"

#include "TavelrowKit/Imaging.h"
#include "platform/portable/CaptureGeometry.h"

namespace tavelrow::StillPicture {

std::optional<CapturedStill> finish(const QImage &pixels, const ScreenRect &area, int maxWidth,
                                    double x, double y)
{
    // The click is a fraction of the area, so it stays on its spot however
    // the picture is scaled, as long as both sides scale alike.
    const std::optional<QByteArray> png =
        Imaging::pngData(Imaging::scaledToWrite(pixels, maxWidth));
    if (!png)
        return std::nullopt;
    return CapturedStill{*png, CaptureGeometry::clickPoint(area, x, y)};
}

} // namespace tavelrow::StillPicture
