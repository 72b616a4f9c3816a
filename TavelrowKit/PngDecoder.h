#pragma once

#include <QByteArrayView>
#include <QImage>

#include <optional>

// A fast reader for the PNG files this program writes (8-bit RGB or RGBA,
// no colour management chunks), straight into a picture's own memory.
namespace tavelrow::PngDecoder {

// Whether `decode` reads these bytes itself. Other PNGs (palettes, grey,
// 16 bits, transparency keys, gamma or colour profiles) and other formats
// are for a general reader, which knows every detail of them.
bool handles(QByteArrayView data);

// RGB files give Format_RGB32, RGBA files Format_ARGB32. Absent when the
// bytes are not one it handles, are broken, or describe a picture larger
// than `maxBytes` of pixels.
std::optional<QImage> decode(QByteArrayView data, qint64 maxBytes);

} // namespace tavelrow::PngDecoder
