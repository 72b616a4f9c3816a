#include "TavelrowKit/PngDecoder.h"

#include <QtEndian>

#include <png.h>

#include <cstring>

namespace tavelrow::PngDecoder {

namespace {

constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

struct Header {
    quint32 width = 0;
    quint32 height = 0;
    bool alpha = false;
};

quint32 be32(const char *p)
{
    return qFromBigEndian<quint32>(p);
}

// Reads the header and the chunks before the pixel data; absent when any of
// them asks for more than plain 8-bit RGB(A) pixels.
std::optional<Header> plainHeader(QByteArrayView data)
{
    if (data.size() < 8 + 25 || std::memcmp(data.data(), signature, 8) != 0)
        return std::nullopt;
    const char *p = data.data() + 8;
    if (be32(p) != 13 || std::memcmp(p + 4, "IHDR", 4) != 0)
        return std::nullopt;
    Header header;
    header.width = be32(p + 8);
    header.height = be32(p + 12);
    const int depth = uchar(p[16]);
    const int colour = uchar(p[17]);
    const int interlace = uchar(p[20]);
    if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0 || header.width == 0
        || header.height == 0 || header.width > 0x7fffffff || header.height > 0x7fffffff)
        return std::nullopt;
    header.alpha = colour == 6;

    qsizetype at = 8 + 25;
    while (at + 8 <= data.size()) {
        const quint32 length = be32(data.data() + at);
        const QByteArrayView type(data.data() + at + 4, 4);
        if (type == "IDAT")
            return header;
        // Chunks that change what the pixels mean.
        if (type == "tRNS" || type == "gAMA" || type == "iCCP" || type == "cHRM" || type == "sBIT"
            || type == "PLTE")
            return std::nullopt;
        if (length > quint32(data.size()))
            return std::nullopt;
        at += 12 + qsizetype(length);
    }
    return std::nullopt;
}

// One file read row by row with libpng's own calls, so that its options
// can be set. libpng leaves by a long jump on errors: nothing in the
// functions that set a jump point has a destructor to skip.
struct Reading {
    QByteArrayView data;
    size_t at = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;

    explicit Reading(QByteArrayView bytes)
        : data(bytes)
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, &Reading::warn);
        if (png)
            info = png_create_info_struct(png);
    }
    ~Reading() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
    Reading(const Reading &) = delete;
    Reading &operator=(const Reading &) = delete;

    static void read(png_structp png, png_bytep out, size_t length)
    {
        auto *self = static_cast<Reading *>(png_get_io_ptr(png));
        if (length > size_t(self->data.size()) - self->at)
            png_error(png, "the file ends early");
        std::memcpy(out, self->data.data() + self->at, length);
        self->at += length;
    }

    // A damaged ancillary chunk still gives the whole picture.
    static void warn(png_structp, png_const_charp) {}

    // Reads the chunks before the pixels and sets the rows up as `rowBytes`
    // bytes of 8-bit samples: three a pixel for `Rows::rgb`, four in the
    // order of QImage's 32-bit formats otherwise. False when the file is
    // not the one `header` describes.
    enum class Rows { rgb, image32 };
    bool start(const Header &header, Rows rows)
    {
        if (!png || !info)
            return false;
        if (setjmp(png_jmpbuf(png)))
            return false;
        png_set_read_fn(png, this, &Reading::read);
        // Every chunk's CRC is still checked, and it covers every stored
        // byte of the pixel data; the checksum of the inflated rows on top
        // of it costs a tenth of the reading and only repeats that check.
        png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
        png_read_info(png, info);
        const int colour = header.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
        if (png_get_image_width(png, info) != header.width
            || png_get_image_height(png, info) != header.height || png_get_bit_depth(png, info) != 8
            || png_get_color_type(png, info) != colour
            || png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
            return false;
        size_t bytes = size_t(header.width) * 3;
        if (rows == Rows::image32) {
            // QImage's 32-bit formats keep a pixel as one native word
            // 0xAARRGGBB; on a little-endian machine that is B, G, R, A in
            // memory.
            if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
                png_set_bgr(png);
                if (!header.alpha)
                    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
            } else if (header.alpha) {
                png_set_swap_alpha(png);
            } else {
                png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
            }
            bytes = size_t(header.width) * 4;
        }
        png_read_update_info(png, info);
        return png_get_rowbytes(png, info) == bytes;
    }

    bool readRows(uchar *out, qsizetype stride, int rows)
    {
        if (setjmp(png_jmpbuf(png)))
            return false;
        for (int row = 0; row < rows; ++row)
            png_read_row(png, out + row * stride, nullptr);
        return true;
    }
};

} // namespace

bool isPng(QByteArrayView data)
{
    return data.size() >= 8 && std::memcmp(data.data(), signature, 8) == 0;
}

std::optional<QSize> statedSize(QByteArrayView data)
{
    if (data.size() < 24 || !isPng(data) || std::memcmp(data.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const quint32 width = be32(data.data() + 16);
    const quint32 height = be32(data.data() + 20);
    if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff)
        return std::nullopt;
    return QSize(int(width), int(height));
}

bool admits(QByteArrayView data, PictureLimit largest)
{
    const std::optional<QSize> sides = statedSize(data);
    if (!sides || !largest.admits(sides->width(), sides->height()))
        return false;
    // Every chunk is a 4-byte length, a 4-byte type, the data and a 4-byte
    // CRC. What follows the end chunk is no part of the picture.
    qsizetype at = 8;
    while (at < data.size()) {
        if (data.size() - at < 12)
            return false;
        const quint32 length = be32(data.data() + at);
        if (length > 0x7fffffff || qint64(length) > qint64(data.size() - at - 12))
            return false;
        if (std::memcmp(data.data() + at + 4, "IEND", 4) == 0)
            return true;
        at += 12 + qsizetype(length);
    }
    // A file without its end chunk is for the readers to judge, as one cut
    // short at a chunk's end.
    return true;
}

bool handles(QByteArrayView data)
{
    return plainHeader(data).has_value();
}

std::optional<QImage> decode(QByteArrayView data, PictureLimit largest)
{
    const std::optional<Header> header = plainHeader(data);
    if (!header || !admits(data, largest))
        return std::nullopt;
    Reading reading(data);
    if (!reading.start(*header, Reading::Rows::image32))
        return std::nullopt;

    QImage image(int(header->width), int(header->height),
                 header->alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    if (!reading.readRows(image.bits(), image.bytesPerLine(), image.height()))
        return std::nullopt;
    return image;
}

struct RowReader::Impl {
    explicit Impl(QByteArrayView data)
        : reading(data)
    {
    }
    Reading reading;
    int width = 0;
    int height = 0;
    int rowsRead = 0;
    bool failed = false;
};

RowReader::RowReader(QByteArrayView data, PictureLimit largest)
{
    const std::optional<Header> header = plainHeader(data);
    if (!header || header->alpha || !admits(data, largest))
        return;
    auto impl = std::make_unique<Impl>(data);
    impl->width = int(header->width);
    impl->height = int(header->height);
    if (!impl->reading.start(*header, Reading::Rows::rgb))
        return;
    m_impl = std::move(impl);
}

RowReader::~RowReader() = default;

bool RowReader::isValid() const
{
    return m_impl && !m_impl->failed;
}

int RowReader::width() const
{
    return m_impl ? m_impl->width : 0;
}

int RowReader::height() const
{
    return m_impl ? m_impl->height : 0;
}

bool RowReader::readRows(uchar *rgb, qsizetype stride, int rows)
{
    if (!isValid() || rows < 0 || !rgb || stride < qsizetype(m_impl->width) * 3
        || rows > m_impl->height - m_impl->rowsRead) {
        return false;
    }
    if (!m_impl->reading.readRows(rgb, stride, rows)) {
        m_impl->failed = true;
        return false;
    }
    m_impl->rowsRead += rows;
    return true;
}

} // namespace tavelrow::PngDecoder
