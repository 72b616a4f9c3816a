#pragma once

#include "TavelrowKit/PictureLimit.h"

#include <QByteArrayView>
#include <QImage>
#include <QSize>

#include <memory>
#include <optional>

// A fast reader for the PNG files this program writes (8-bit RGB or RGBA,
// no colour management chunks), straight into a picture's own memory.
namespace tavelrow::PngDecoder {

// Whether the bytes start as a PNG file does.
bool isPng(QByteArrayView data);

// The sides a PNG file's header states; absent for other bytes. Only the
// first 24 bytes are looked at, so a file's head is enough.
std::optional<QSize> statedSize(QByteArrayView data);

// Whether a PNG file of any kind may be read at all: its header states a
// picture within `largest`, and no chunk up to its end claims more bytes
// than the file holds. General readers allocate what a chunk claims before
// they find the file too short, so a file that fails this goes to none.
bool admits(QByteArrayView data, PictureLimit largest);

// Whether `decode` reads these bytes itself. Other PNGs (palettes, grey,
// 16 bits, transparency keys, gamma or colour profiles) and other formats
// are for a general reader, which knows every detail of them.
bool handles(QByteArrayView data);

// RGB files give Format_RGB32, RGBA files Format_ARGB32. Absent when the
// bytes are not one it handles, are broken, or describe a picture wider or
// taller than `largest` or with more pixels, or not admitted (see `admits`);
// those are refused before any pixel memory is taken.
// Only the chunks' CRCs are checked, not the checksum of the inflated rows
// (see PngDecoder.cpp).
std::optional<QImage> decode(QByteArrayView data, PictureLimit largest);

// Reads an opaque file of the kind `decode` reads (8-bit RGB) a band of rows
// at a time, so the picture is never held whole. The bytes must outlive
// the reader.
class RowReader {
public:
    // Not valid for other files, or for pictures beyond `largest`. Checks
    // what `decode` checks.
    RowReader(QByteArrayView data, PictureLimit largest);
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
