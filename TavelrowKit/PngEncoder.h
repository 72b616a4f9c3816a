#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// A PNG writer built for speed on screen pictures: every row is filtered
// against the row above it and the picture is deflated in horizontal strips,
// on as many idle threads as there are strips, joined into the one zlib
// stream a PNG holds. The output is an ordinary 8-bit RGB (or RGBA, for
// pictures with an alpha channel) PNG that any reader decodes to the same
// pixels.
namespace tavelrow::PngEncoder {

struct Options {
    // zlib's 1 (fastest) to 9. Below 4 zlib drops lazy matching, and files
    // of screen pictures grow by a sixth for little time saved.
    int level = 4;
    // How many strips the picture is cut into; 0 picks by size and the
    // machine's cores. Never more than the picture has rows. The bytes
    // written depend on this number only, never on how many threads help.
    int strips = 0;
};

// Absent for a null picture or when memory runs out.
std::optional<QByteArray> encode(const QImage &image, const Options &options = {});

// The number of strips `encode` cuts a picture of that size into by default.
int defaultStrips(int width, int height);

} // namespace tavelrow::PngEncoder
