#include "TavelrowKit/PngEncoder.h"

#include "TavelrowKit/SharedWork.h"

#include <QThread>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <atomic>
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

// Filters and deflates rows [first, last) of the picture.
void encodeStrip(const QImage &image, bool alpha, int level, int first, int last, bool isLast,
                 Strip &strip)
{
    const size_t rowBytes = size_t(image.width()) * (alpha ? 4 : 3);
    const int rowsPerBatch = int(std::max<qint64>(1, batchBytes / qint64(rowBytes + 1)));
    z_stream z{};
    // Raw deflate: the zlib header and checksum are written once, around
    // all strips.
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    bool ok = true;
    try {
        std::vector<unsigned char> previous(rowBytes, 0);
        std::vector<unsigned char> current(rowBytes);
        std::vector<unsigned char> batch(size_t(rowsPerBatch) * (rowBytes + 1));
        strip.deflated.resize(std::max<size_t>(64 * 1024, rowBytes * size_t(last - first) / 4));
        // The row above the strip is filtered against too, so strips join
        // into the same filtered data one pass would give.
        if (first > 0)
            toPngRow(image, first - 1, alpha, previous.data());
        for (int row = first; row < last && ok;) {
            const int rows = std::min(rowsPerBatch, last - row);
            unsigned char *out = batch.data();
            for (int k = 0; k < rows; ++k, ++row) {
                toPngRow(image, row, alpha, current.data());
                *out++ = filterUp;
                for (size_t i = 0; i < rowBytes; ++i)
                    out[i] = uchar(current[i] - previous[i]);
                out += rowBytes;
                previous.swap(current);
            }
            const size_t length = size_t(out - batch.data());
            strip.adler = adler32(strip.adler, batch.data(), uInt(length));
            strip.rawLength += uLong(length);
            ok = deflateInto(z, strip.deflated, batch.data(), length, Z_NO_FLUSH);
        }
        if (ok)
            ok = deflateInto(z, strip.deflated, nullptr, 0, isLast ? Z_FINISH : Z_SYNC_FLUSH);
        strip.deflated.resize(z.total_out);
    } catch (const std::bad_alloc &) {
        ok = false;
    }
    deflateEnd(&z);
    strip.ok = ok;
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
    const bool direct = alpha ? (image.format() == QImage::Format_ARGB32
                                 || image.format() == QImage::Format_ARGB32_Premultiplied)
                              : (image.format() == QImage::Format_RGB32
                                 || image.format() == QImage::Format_ARGB32
                                 || image.format() == QImage::Format_ARGB32_Premultiplied);
    if (!direct) {
        image = source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (image.isNull())
            return std::nullopt;
    }
    const int width = image.width();
    const int height = image.height();
    const int level = std::clamp(options.level, 1, 9);
    const int strips = std::clamp(options.strips > 0 ? options.strips : defaultStrips(width, height),
                                  1, height);

    std::vector<Strip> parts(size_t(strips), Strip{});
    try {
        SharedWork::run(strips, [&](int index) {
            const int first = int(qint64(height) * index / strips);
            const int last = int(qint64(height) * (index + 1) / strips);
            encodeStrip(image, alpha, level, first, last, index == strips - 1, parts[size_t(index)]);
        });
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }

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
        header[8] = 8;                  // bits per sample
        header[9] = alpha ? 6 : 2;      // RGBA or RGB
        header[10] = header[11] = header[12] = 0; // deflate, adaptive filters, no interlace
        appendChunk(png, "IHDR", QByteArrayView(header, sizeof header));

        // One IDAT per strip; the zlib header opens the first, the checksum
        // of everything closes the last.
        static constexpr char zlibHeader[2] = {0x78, 0x01};
        char trailer[4];
        qToBigEndian(quint32(adler), trailer);
        for (int index = 0; index < strips; ++index) {
            const QByteArrayView before = index == 0 ? QByteArrayView(zlibHeader, 2) : QByteArrayView();
            const QByteArrayView after = index == strips - 1 ? QByteArrayView(trailer, 4) : QByteArrayView();
            appendChunk(png, "IDAT", before, view(parts[size_t(index)].deflated), after);
            std::vector<unsigned char>().swap(parts[size_t(index)].deflated);
        }
        appendChunk(png, "IEND", {});
        return png;
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
}

} // namespace tavelrow::PngEncoder
