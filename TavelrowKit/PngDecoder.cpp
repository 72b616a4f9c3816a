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

// Whether the picture takes at most `maxBytes` as 32-bit pixels, with sides
// a picture may have.
bool withinLimits(const Header &header, qint64 maxBytes)
{
    return qint64(header.width) * qint64(header.height) * 4 <= maxBytes
        && header.width <= 32767 * 16 && header.height <= 32767 * 16;
}

} // namespace

bool handles(QByteArrayView data)
{
    return plainHeader(data).has_value();
}

std::optional<QImage> decode(QByteArrayView data, qint64 maxBytes)
{
    const std::optional<Header> header = plainHeader(data);
    if (!header || !withinLimits(*header, maxBytes))
        return std::nullopt;

    QImage image(int(header->width), int(header->height),
                 header->alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.data(), size_t(data.size())))
        return std::nullopt;
    if (png.width != header->width || png.height != header->height) {
        png_image_free(&png);
        return std::nullopt;
    }
    // QImage's 32-bit formats keep a pixel as one native word 0xAARRGGBB;
    // on a little-endian machine that is B, G, R, A in memory.
    png.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    const bool ok = png_image_finish_read(&png, nullptr, image.bits(),
                                          png_int_32(image.bytesPerLine()), nullptr)
        != 0;
    png_image_free(&png);
    // Warnings (a damaged ancillary chunk) still give the whole picture;
    // errors do not.
    if (!ok || PNG_IMAGE_FAILED(png))
        return std::nullopt;
    return image;
}

struct RowReader::Impl {
    QByteArrayView data;
    size_t at = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    int width = 0;
    int height = 0;
    int rowsRead = 0;
    bool failed = false;

    ~Impl() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }

    static void read(png_structp png, png_bytep out, size_t length)
    {
        auto *self = static_cast<Impl *>(png_get_io_ptr(png));
        if (length > size_t(self->data.size()) - self->at)
            png_error(png, "the file ends early");
        std::memcpy(out, self->data.data() + self->at, length);
        self->at += length;
    }

    static void warn(png_structp, png_const_charp) {}

    // libpng leaves by a long jump on errors: nothing here has a destructor
    // to skip.
    bool start()
    {
        if (setjmp(png_jmpbuf(png)))
            return false;
        png_set_read_fn(png, this, &Impl::read);
        // Every chunk's CRC is still checked; the checksum of the inflated
        // rows on top of it costs a tenth of the reading.
        png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
        png_read_info(png, info);
        if (png_get_bit_depth(png, info) != 8 || png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB
            || png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
            return false;
        png_read_update_info(png, info);
        return png_get_rowbytes(png, info) == size_t(width) * 3;
    }

    bool readInto(uchar *rgb, qsizetype stride, int rows)
    {
        if (setjmp(png_jmpbuf(png)))
            return false;
        for (int row = 0; row < rows; ++row)
            png_read_row(png, rgb + row * stride, nullptr);
        return true;
    }
};

RowReader::RowReader(QByteArrayView data, qint64 maxBytes)
{
    const std::optional<Header> header = plainHeader(data);
    if (!header || header->alpha || !withinLimits(*header, maxBytes))
        return;
    auto impl = std::make_unique<Impl>();
    impl->data = data;
    impl->width = int(header->width);
    impl->height = int(header->height);
    impl->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, &Impl::warn);
    if (!impl->png)
        return;
    impl->info = png_create_info_struct(impl->png);
    if (!impl->info || !impl->start())
        return;
    if (png_get_image_width(impl->png, impl->info) != header->width
        || png_get_image_height(impl->png, impl->info) != header->height)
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
    if (!m_impl->readInto(rgb, stride, rows)) {
        m_impl->failed = true;
        return false;
    }
    m_impl->rowsRead += rows;
    return true;
}

} // namespace tavelrow::PngDecoder
