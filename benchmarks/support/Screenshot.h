#pragma once

#include <QImage>
#include <QtGlobal>

namespace tavelrow::bench {

// Something like a window: panels, rows of "text", a photo-like patch. A flat
// colour would make PNG encoding unrealistically cheap. The same seed gives
// the same picture.
QImage makeScreenshot(int width, int height, quint32 seed = 42);

} // namespace tavelrow::bench
