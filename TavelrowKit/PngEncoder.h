#pragma once

#include <QByteArray>
#include <QImage>

#include <memory>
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

// Writes one PNG a band of rows at a time, for a picture that is never held
// whole: rows go in from top to bottom and are deflated on the calling
// thread as they come, at the given zlib level. The bands are 32-bit
// pictures of the picture's width, read as `encode` reads its picture.
class RowWriter {
public:
    RowWriter(int width, int height, bool alpha, int level = Options{}.level);
    ~RowWriter();
    RowWriter(const RowWriter &) = delete;
    RowWriter &operator=(const RowWriter &) = delete;

    // Adds the first `rows` rows of `band` below those added before.
    void addRows(const QImage &band, int rows);
    // The same for rows already in the file's byte order, three bytes a
    // pixel in red, green, blue order, `stride` bytes apart (opaque
    // pictures only).
    void addRgbRows(const uchar *rgb, qsizetype stride, int rows);

    // The file; absent when memory ran out or fewer rows than the picture's
    // height were added. Ends the writer.
    std::optional<QByteArray> finish();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tavelrow::PngEncoder
