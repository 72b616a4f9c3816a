#pragma once

#include <QByteArrayView>
#include <QImage>

#include <memory>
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

// Reads an opaque file of the kind `decode` reads (8-bit RGB) a band of rows
// at a time, so the picture is never held whole. The bytes must outlive
// the reader.
class RowReader {
public:
    // Not valid for other files, or for pictures larger than `maxBytes` of
    // 32-bit pixels.
    RowReader(QByteArrayView data, qint64 maxBytes);
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    bool isValid() const;
    int width() const;
    int height() const;

    // Reads the next `rows` rows as the file holds them, three bytes a
    // pixel in red, green, blue order, each row `stride` bytes after the one
    // before. False when the file is broken or has fewer rows left; the
    // reader reads nothing more after a failure.
    bool readRows(uchar *rgb, qsizetype stride, int rows);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tavelrow::PngDecoder
