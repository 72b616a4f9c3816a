#include "TavelrowKit/PngEncoder.h"

#include "TavelrowKit/SharedWork.h"

#include <QThread>
#include <QtEndian>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace tavelrow::PngEncoder {

namespace {

constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr unsigned char filterUp = 2;
// A strip smaller than this costs more in lost context and thread hand-off
// than it saves.
constexpr qint64 smallestStripBytes = 384 * 1024;
// Rows are filtered and handed to zlib in batches of about this size.
constexpr qint64 batchBytes = 64 * 1024;

// One strip's share of the zlib stream: raw deflate data ending on a byte
// boundary (a sync flush), or with the final block for the last strip.
struct Strip {
    std::vector<unsigned char> deflated;
    uLong adler = 1;
    uLong rawLength = 0;
    bool ok = false;
};

// Turns one row of the source into PNG's byte order.
void toPngRow(const QImage &image, int row, bool alpha, unsigned char *out)
{
    const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(row));
    const int width = image.width();
    if (!alpha) {
        for (int x = 0; x < width; ++x) {
            const QRgb p = in[x];
            out[0] = uchar(qRed(p));
            out[1] = uchar(qGreen(p));
            out[2] = uchar(qBlue(p));
            out += 3;
        }
    } else if (image.format() == QImage::Format_ARGB32_Premultiplied) {
        // Qt's own conversion, so the colours come out exactly as Qt's
        // writer and every other conversion in the program gives them.
        const QImage view(image.constScanLine(row), width, 1, image.bytesPerLine(),
                          QImage::Format_ARGB32_Premultiplied);
        const QImage plain = view.convertToFormat(QImage::Format_ARGB32);
        const auto *p = reinterpret_cast<const QRgb *>(plain.constScanLine(0));
        for (int x = 0; x < width; ++x) {
            out[0] = uchar(qRed(p[x]));
            out[1] = uchar(qGreen(p[x]));
            out[2] = uchar(qBlue(p[x]));
            out[3] = uchar(qAlpha(p[x]));
            out += 4;
        }
    } else {
        for (int x = 0; x < width; ++x) {
            const QRgb p = in[x];
            out[0] = uchar(qRed(p));
            out[1] = uchar(qGreen(p));
            out[2] = uchar(qBlue(p));
            out[3] = uchar(qAlpha(p));
            out += 4;
        }
    }
}

// A row minus the row above it, byte by byte; the rows never overlap, which
// lets the compiler work on many bytes at once.
void filterRow(unsigned char *__restrict out, const unsigned char *__restrict row,
               const unsigned char *__restrict above, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        out[i] = uchar(row[i] - above[i]);
}

bool deflateInto(z_stream &z, std::vector<unsigned char> &out, const unsigned char *data,
                 size_t length, int flush)
{
    z.next_in = const_cast<unsigned char *>(data);
    z.avail_in = uInt(length);
    for (;;) {
        if (out.size() - z.total_out < 64 * 1024) {
            out.resize(std::max<size_t>(out.size() * 2, z.total_out + 128 * 1024));
        }
        z.next_out = out.data() + z.total_out;
        const size_t room = std::min<size_t>(out.size() - z.total_out, 1u << 30);
        z.avail_out = uInt(room);
        const int result = deflate(&z, flush);
        if (result == Z_STREAM_ERROR)
            return false;
        if (flush == Z_FINISH) {
            if (result == Z_STREAM_END)
                return true;
            continue;
        }
        // All input taken and zlib had room to spare: nothing is held back.
        if (z.avail_in == 0 && z.avail_out != 0)
            return true;
    }
}

// Filters rows and deflates them into one strip, rows handed in one at a
// time from top to bottom.
class RowDeflater {
public:
    RowDeflater(int width, bool alpha, int level, Strip &strip)
        : m_alpha(alpha)
        , m_rowBytes(size_t(width) * (alpha ? 4 : 3))
        , m_rowsPerBatch(int(std::max<qint64>(1, batchBytes / qint64(m_rowBytes + 1))))
        , m_strip(strip)
    {
        // Raw deflate: the zlib header and checksum are written once, around
        // all strips.
        m_ok = deflateInit2(&m_z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        m_started = m_ok;
        if (!m_ok)
            return;
        try {
            m_previous.assign(m_rowBytes, 0);
            m_current.resize(m_rowBytes);
            m_batch.resize(size_t(m_rowsPerBatch) * (m_rowBytes + 1));
        } catch (const std::bad_alloc &) {
            m_ok = false;
        }
    }

    ~RowDeflater()
    {
        if (m_started)
            deflateEnd(&m_z);
    }

    RowDeflater(const RowDeflater &) = delete;
    RowDeflater &operator=(const RowDeflater &) = delete;

    // Room for about this many deflated bytes, so the output grows rarely.
    void reserve(size_t bytes)
    {
        if (!m_ok)
            return;
        try {
            m_strip.deflated.resize(std::max<size_t>(64 * 1024, bytes));
        } catch (const std::bad_alloc &) {
            m_ok = false;
        }
    }

    // The row above the first one given: strips that start lower down filter
    // against it, so they join into the data one pass would give.
    void setRowAbove(const QImage &image, int row)
    {
        if (m_ok)
            toPngRow(image, row, m_alpha, m_previous.data());
    }

    // A row already in the file's byte order (opaque strips only).
    void addRgbRow(const uchar *rgb)
    {
        if (!m_ok)
            return;
        unsigned char *out = m_batch.data() + size_t(m_batched) * (m_rowBytes + 1);
        *out++ = filterUp;
        filterRow(out, rgb, m_previous.data(), m_rowBytes);
        std::memcpy(m_previous.data(), rgb, m_rowBytes);
        if (++m_batched == m_rowsPerBatch)
            flushBatch();
    }

    void addRow(const QImage &image, int row)
    {
        if (!m_ok)
            return;
        unsigned char *out = m_batch.data() + size_t(m_batched) * (m_rowBytes + 1);
        toPngRow(image, row, m_alpha, m_current.data());
        *out++ = filterUp;
        filterRow(out, m_current.data(), m_previous.data(), m_rowBytes);
        m_previous.swap(m_current);
        if (++m_batched == m_rowsPerBatch)
            flushBatch();
    }

    // Ends the strip: on a byte boundary (a sync flush), or with the final
    // block for the last one. False when anything failed.
    bool finish(bool isLast)
    {
        flushBatch();
        try {
            if (m_ok)
                m_ok = deflateInto(m_z, m_strip.deflated, nullptr, 0,
                                   isLast ? Z_FINISH : Z_SYNC_FLUSH);
            if (m_ok)
                m_strip.deflated.resize(m_z.total_out);
        } catch (const std::bad_alloc &) {
            m_ok = false;
        }
        m_strip.ok = m_ok;
        return m_ok;
    }

private:
    void flushBatch()
    {
        if (!m_ok || m_batched == 0)
            return;
        const size_t length = size_t(m_batched) * (m_rowBytes + 1);
        m_batched = 0;
        m_strip.adler = libdeflate_adler32(uint32_t(m_strip.adler), m_batch.data(), length);
        m_strip.rawLength += uLong(length);
        try {
            m_ok = deflateInto(m_z, m_strip.deflated, m_batch.data(), length, Z_NO_FLUSH);
        } catch (const std::bad_alloc &) {
            m_ok = false;
        }
    }

    z_stream m_z{};
    bool m_alpha;
    size_t m_rowBytes;
    int m_rowsPerBatch;
    Strip &m_strip;
    bool m_ok = false;
    bool m_started = false;
    int m_batched = 0;
    std::vector<unsigned char> m_previous;
    std::vector<unsigned char> m_current;
    std::vector<unsigned char> m_batch;
};

// Filters and deflates rows [first, last) of the picture.
void encodeStrip(const QImage &image, bool alpha, int level, int first, int last, bool isLast,
                 Strip &strip)
{
    RowDeflater deflater(image.width(), alpha, level, strip);
    deflater.reserve(size_t(image.width()) * (alpha ? 4 : 3) * size_t(last - first) / 4);
    if (first > 0)
        deflater.setRowAbove(image, first - 1);
    for (int row = first; row < last; ++row)
        deflater.addRow(image, row);
    deflater.finish(isLast);
}

void appendBigEndian(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// Appends one chunk: length, type, data (in up to three pieces, so a strip
// need not be copied to be framed), CRC.
void appendChunk(QByteArray &out, const char type[4], QByteArrayView a, QByteArrayView b = {},
                 QByteArrayView c = {})
{
    appendBigEndian(out, quint32(a.size() + b.size() + c.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(a);
    out.append(b);
    out.append(c);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(out.constData() + start),
                            uInt(out.size() - start));
    appendBigEndian(out, quint32(crc));
}

QByteArrayView view(const std::vector<unsigned char> &bytes)
{
    return QByteArrayView(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

// The whole file around the deflated strips: signature, header, one IDAT
// per strip (the zlib header opens the first, the checksum of everything
// closes the last), end. Frees each strip once it is copied.
std::optional<QByteArray> frame(int width, int height, bool alpha, std::vector<Strip> &parts)
{
    const int strips = int(parts.size());
    uLong adler = adler32(0, nullptr, 0);
    qsizetype deflatedSize = 0;
    for (const Strip &strip : parts) {
        if (!strip.ok)
            return std::nullopt;
        adler = adler32_combine(adler, strip.adler, z_off_t(strip.rawLength));
        deflatedSize += qsizetype(strip.deflated.size());
    }

    try {
        QByteArray png;
        png.reserve(64 + deflatedSize + 12 * strips + 16);
        png.append(reinterpret_cast<const char *>(signature), sizeof signature);

        char header[13];
        qToBigEndian(quint32(width), header);
        qToBigEndian(quint32(height), header + 4);
        header[8] = 8; // bits per sample
        header[9] = alpha ? 6 : 2; // RGBA or RGB
        header[10] = header[11] = header[12] = 0; // deflate, adaptive filters, no interlace
        appendChunk(png, "IHDR", QByteArrayView(header, sizeof header));

        // One IDAT per strip; the zlib header opens the first, the checksum
        // of everything closes the last.
        static constexpr char zlibHeader[2] = {0x78, 0x01};
        char trailer[4];
        qToBigEndian(quint32(adler), trailer);
        for (int index = 0; index < strips; ++index) {
            const QByteArrayView before =
                index == 0 ? QByteArrayView(zlibHeader, 2) : QByteArrayView();
            const QByteArrayView after =
                index == strips - 1 ? QByteArrayView(trailer, 4) : QByteArrayView();
            appendChunk(png, "IDAT", before, view(parts[size_t(index)].deflated), after);
            std::vector<unsigned char>().swap(parts[size_t(index)].deflated);
        }
        appendChunk(png, "IEND", {});
        return png;
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
}

} // namespace

int defaultStrips(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 1;
    const qint64 raw = qint64(width) * 4 * height;
    const qint64 bySize = std::max<qint64>(1, raw / smallestStripBytes);
    const qint64 cores = std::max(1, QThread::idealThreadCount());
    return int(std::min<qint64>({bySize, cores, height}));
}

std::optional<QByteArray> encode(const QImage &source, const Options &options)
{
    if (source.isNull())
        return std::nullopt;
    const bool alpha = source.hasAlphaChannel();
    QImage image = source;
    // The ARGB32 formats always count as having an alpha channel.
    const bool direct = alpha ? (image.format() == QImage::Format_ARGB32
                                 || image.format() == QImage::Format_ARGB32_Premultiplied)
                              : image.format() == QImage::Format_RGB32;
    if (!direct) {
        image = source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (image.isNull())
            return std::nullopt;
    }
    const int width = image.width();
    const int height = image.height();
    const int level = std::clamp(options.level, 1, 9);
    const int strips =
        std::clamp(options.strips > 0 ? options.strips : defaultStrips(width, height), 1, height);

    std::vector<Strip> parts(size_t(strips), Strip{});
    try {
        SharedWork::run(strips, [&](int index) {
            const int first = int(qint64(height) * index / strips);
            const int last = int(qint64(height) * (index + 1) / strips);
            encodeStrip(image, alpha, level, first, last, index == strips - 1,
                        parts[size_t(index)]);
        });
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }

    return frame(width, height, alpha, parts);
}

struct RowWriter::Impl {
    int width;
    int height;
    bool alpha;
    int rows = 0;
    std::vector<Strip> parts{1};
    RowDeflater deflater;

    Impl(int w, int h, bool a, int level)
        : width(w)
        , height(h)
        , alpha(a)
        , deflater(w, a, std::clamp(level, 1, 9), parts[0])
    {
        // A screen picture deflates to about a tenth of its rows.
        deflater.reserve(size_t(w) * (a ? 4 : 3) * size_t(h) / 10);
    }
};

RowWriter::RowWriter(int width, int height, bool alpha, int level)
{
    if (width > 0 && height > 0) {
        try {
            m_impl = std::make_unique<Impl>(width, height, alpha, level);
        } catch (const std::bad_alloc &) {
            m_impl.reset();
        }
    }
}

RowWriter::~RowWriter() = default;

void RowWriter::addRows(const QImage &band, int rows)
{
    if (!m_impl || band.width() != m_impl->width)
        return;
    rows = std::min({rows, band.height(), m_impl->height - m_impl->rows});
    for (int row = 0; row < rows; ++row)
        m_impl->deflater.addRow(band, row);
    m_impl->rows += std::max(0, rows);
}

void RowWriter::addRgbRows(const uchar *rgb, qsizetype stride, int rows)
{
    if (!m_impl || m_impl->alpha || !rgb)
        return;
    rows = std::min(rows, m_impl->height - m_impl->rows);
    for (int row = 0; row < rows; ++row)
        m_impl->deflater.addRgbRow(rgb + row * stride);
    m_impl->rows += std::max(0, rows);
}

std::optional<QByteArray> RowWriter::finish()
{
    if (!m_impl || m_impl->rows != m_impl->height || !m_impl->deflater.finish(true))
        return std::nullopt;
    std::optional<QByteArray> png =
        frame(m_impl->width, m_impl->height, m_impl->alpha, m_impl->parts);
    m_impl.reset();
    return png;
}

} // namespace tavelrow::PngEncoder
