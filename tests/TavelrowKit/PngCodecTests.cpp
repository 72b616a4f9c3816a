#include "TavelrowKit/Imaging.h"
#include "TavelrowKit/PngDecoder.h"
#include "TavelrowKit/PngEncoder.h"
#include "TavelrowKit/SharedWork.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cstring>
#include <vector>

using namespace tavelrow;

namespace {

// Noise over gradients and flat areas, so rows differ from the rows above
// them and every filter byte matters; alpha varies when the format has it.
QImage picture(int w, int h, QImage::Format format, quint32 seed = 7)
{
    QImage image(w, h, QImage::Format_ARGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const bool flat = (x / 8 + y / 8) % 3 == 0;
            const int a = (x * 7 + y * 3) % 256;
            line[x] = flat ? qRgba(200, 210, 220, 255)
                           : qRgba(int(rng.bounded(256)), (x * 5 + y) & 0xff, (x ^ y) & 0xff, a);
        }
    }
    return image.convertToFormat(format);
}

// What a reader must give back: the picture's own colours, alpha kept only
// when it has an alpha channel.
QImage expected(const QImage &source)
{
    return source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32
                                                           : QImage::Format_RGB32);
}

QImage readWithQt(const QByteArray &png)
{
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    QImage image = reader.read();
    return image.isNull() ? image : expected(image);
}

QByteArray writeWithQt(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

// The first differing pixel, for a readable failure.
::testing::AssertionResult samePixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return ::testing::AssertionFailure()
            << "size/format " << a.width() << "x" << a.height() << "/" << a.format() << " vs "
            << b.width() << "x" << b.height() << "/" << b.format();
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (p[x] != q[x])
                return ::testing::AssertionFailure()
                    << "pixel " << x << "," << y << ": " << std::hex << p[x] << " vs " << q[x];
        }
    }
    return ::testing::AssertionSuccess();
}

struct Chunk {
    QByteArray type;
    QByteArray data;
};

// Checks the file the way a strict reader would: signature, every chunk's
// CRC, IHDR first, the IDAT chunks in one run, one zlib stream that ends
// exactly with its checksum and inflates to exactly the filtered rows, IEND
// last with nothing after it.
::testing::AssertionResult wellFormed(const QByteArray &png, int w, int h, bool alpha)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!png.startsWith(signature))
        return ::testing::AssertionFailure() << "no signature";
    std::vector<Chunk> chunks;
    qsizetype at = 8;
    while (at < png.size()) {
        if (at + 12 > png.size())
            return ::testing::AssertionFailure() << "cut chunk at " << at;
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (at + 12 + qsizetype(length) > png.size())
            return ::testing::AssertionFailure() << "chunk longer than the file at " << at;
        const QByteArray typeAndData = png.mid(at + 4, 4 + qsizetype(length));
        const quint32 crc = qFromBigEndian<quint32>(png.constData() + at + 8 + length);
        if (crc32(0, reinterpret_cast<const Bytef *>(typeAndData.constData()),
                  uInt(typeAndData.size()))
            != crc)
            return ::testing::AssertionFailure()
                << "bad CRC in " << typeAndData.left(4).constData();
        chunks.push_back({typeAndData.left(4), typeAndData.mid(4)});
        at += 12 + qsizetype(length);
    }
    if (chunks.size() < 3 || chunks.front().type != "IHDR" || chunks.back().type != "IEND"
        || !chunks.back().data.isEmpty())
        return ::testing::AssertionFailure() << "IHDR first and IEND last expected";
    const QByteArray &ihdr = chunks.front().data;
    if (ihdr.size() != 13 || qFromBigEndian<quint32>(ihdr.constData()) != quint32(w)
        || qFromBigEndian<quint32>(ihdr.constData() + 4) != quint32(h) || ihdr[8] != 8
        || ihdr[9] != (alpha ? 6 : 2) || ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] != 0)
        return ::testing::AssertionFailure() << "unexpected IHDR";
    QByteArray stream;
    bool inRun = false, runEnded = false;
    for (size_t i = 1; i + 1 < chunks.size(); ++i) {
        if (chunks[i].type == "IDAT") {
            if (runEnded)
                return ::testing::AssertionFailure() << "IDAT chunks not in one run";
            inRun = true;
            stream += chunks[i].data;
        } else if (inRun) {
            runEnded = true;
        }
    }
    const qsizetype rowBytes = qsizetype(w) * (alpha ? 4 : 3);
    QByteArray raw(h * (rowBytes + 1) + 1, '\0');
    z_stream z{};
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef *>(stream.data());
    z.avail_in = uInt(stream.size());
    z.next_out = reinterpret_cast<Bytef *>(raw.data());
    z.avail_out = uInt(raw.size());
    const int result = inflate(&z, Z_FINISH);
    const uLong produced = z.total_out;
    const uInt left = z.avail_in;
    inflateEnd(&z);
    if (result != Z_STREAM_END)
        return ::testing::AssertionFailure() << "zlib stream does not end cleanly: " << result;
    if (left != 0)
        return ::testing::AssertionFailure() << left << " bytes after the zlib stream";
    if (produced != uLong(h * (rowBytes + 1)))
        return ::testing::AssertionFailure()
            << "inflated " << produced << " bytes, rows need " << h * (rowBytes + 1);
    for (int row = 0; row < h; ++row) {
        if (uchar(raw[row * (rowBytes + 1)]) > 4)
            return ::testing::AssertionFailure() << "bad filter type in row " << row;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(PngEncoder, RoundTripsAnySizeFormatAndStripCount)
{
    const struct {
        int w, h;
        QImage::Format format;
        int strips; // 0: the encoder's own choice
    } cases[] = {
        {1, 1, QImage::Format_RGB32, 0},
        {1, 1, QImage::Format_ARGB32, 0},
        {1, 5, QImage::Format_RGB32, 0},
        {7, 3, QImage::Format_RGB32, 8}, // more strips than rows
        {7, 3, QImage::Format_ARGB32, 3}, // one row per strip
        {333, 17, QImage::Format_RGB32, 4}, // odd width, uneven strips
        {333, 17, QImage::Format_ARGB32_Premultiplied, 5},
        {333, 17, QImage::Format_ARGB32, 1},
        {64, 40, QImage::Format_RGB888, 2}, // converted first
        {64, 40, QImage::Format_Grayscale8, 2},
        {64, 40, QImage::Format_RGBA8888, 3},
        {1601, 999, QImage::Format_RGB32, 0}, // a window-sized picture
        {800, 600, QImage::Format_ARGB32_Premultiplied, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.w << "x" << c.h << " format " << c.format << " strips " << c.strips);
        const QImage source = picture(c.w, c.h, c.format);
        for (int level : {1, 2, 6}) {
            SCOPED_TRACE(::testing::Message() << "level " << level);
            const std::optional<QByteArray> png = PngEncoder::encode(source, {level, c.strips});
            ASSERT_TRUE(png);
            EXPECT_TRUE(wellFormed(*png, c.w, c.h, source.hasAlphaChannel()));
            EXPECT_TRUE(samePixels(readWithQt(*png), expected(source)));
            const std::optional<QImage> fast = PngDecoder::decode(*png, Imaging::largestPicture);
            ASSERT_TRUE(fast);
            EXPECT_TRUE(samePixels(*fast, expected(source)));
        }
    }
}

TEST(PngEncoder, BytesDoNotDependOnHowManyThreadsHelped)
{
    const QImage source = picture(500, 300, QImage::Format_RGB32);
    const std::optional<QByteArray> first = PngEncoder::encode(source, {2, 6});
    ASSERT_TRUE(first);
    // Every thread of the pool busy: the caller deflates all strips alone.
    QThreadPool *pool = QThreadPool::globalInstance();
    std::atomic<bool> release{false};
    std::atomic<int> started{0};
    const int threads = pool->maxThreadCount();
    for (int i = 0; i < threads; ++i)
        pool->start([&] {
            ++started;
            while (!release)
                QThread::msleep(1);
        });
    while (started < threads)
        QThread::msleep(1);
    const std::optional<QByteArray> alone = PngEncoder::encode(source, {2, 6});
    release = true;
    pool->waitForDone();
    ASSERT_TRUE(alone);
    EXPECT_EQ(*alone, *first);
}

TEST(PngEncoder, NullPictureGivesNothing)
{
    EXPECT_FALSE(PngEncoder::encode(QImage()));
    EXPECT_FALSE(Imaging::pngData(QImage()));
}

TEST(PngEncoder, DefaultStripsStayWithinRowsAndCores)
{
    const int cores = std::max(1, QThread::idealThreadCount());
    const struct {
        int w, h;
    } cases[] = {{1, 1}, {5000, 3}, {100000, 2}, {1600, 1000}, {2400, 1500}, {0, 0}};
    for (const auto &c : cases) {
        const int strips = PngEncoder::defaultStrips(c.w, c.h);
        EXPECT_GE(strips, 1) << c.w << "x" << c.h;
        EXPECT_LE(strips, std::min(std::max(c.h, 1), cores)) << c.w << "x" << c.h;
    }
    // A tiny picture is not worth a second thread.
    EXPECT_EQ(PngEncoder::defaultStrips(1, 1), 1);
    EXPECT_EQ(PngEncoder::defaultStrips(100, 100), 1);
}

TEST(PngDecoder, ReadsOnlyPlainRgbFilesAndLeavesTheRestToTheGeneralReader)
{
    QImage palette(20, 10, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    palette.fill(1);
    palette.setPixel(3, 4, 0);
    const struct {
        const char *what;
        QImage image;
        bool handled;
    } cases[] = {
        {"RGB", picture(20, 10, QImage::Format_RGB32), true},
        {"RGBA", picture(20, 10, QImage::Format_ARGB32), true},
        {"palette", palette, false},
        {"grey", picture(20, 10, QImage::Format_Grayscale8), false},
        {"16 bits", picture(20, 10, QImage::Format_RGBA64), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Written by Qt's own writer: files from elsewhere.
        const QByteArray png = writeWithQt(c.image);
        ASSERT_FALSE(png.isEmpty());
        EXPECT_EQ(PngDecoder::handles(png), c.handled);
        const std::optional<QImage> read = Imaging::imageFromData(png);
        ASSERT_TRUE(read);
        EXPECT_TRUE(samePixels(expected(*read), readWithQt(png)));
    }
    EXPECT_FALSE(PngDecoder::handles(QByteArray("GIF89a")));
    EXPECT_FALSE(PngDecoder::handles(QByteArray()));
}

TEST(PngDecoder, BrokenOrOversizedFilesGiveNothing)
{
    const QByteArray good = *PngEncoder::encode(picture(120, 80, QImage::Format_RGB32), {2, 3});
    ASSERT_TRUE(PngDecoder::decode(good, Imaging::largestPicture));

    QByteArray flipped = good;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);
    const QByteArray cut = good.left(good.size() / 2);
    QByteArray gamma = good; // a gAMA chunk changes what the pixels mean
    const QByteArray gama = QByteArray::fromHex("00000004"
                                                "67414d41"
                                                "0000b18f"
                                                "0bfc6105");
    gamma.insert(8 + 25, gama);

    EXPECT_FALSE(PngDecoder::decode(flipped, Imaging::largestPicture));
    EXPECT_FALSE(PngDecoder::decode(cut, Imaging::largestPicture));
    EXPECT_FALSE(PngDecoder::decode(good, QSize(119, 80)));
    EXPECT_FALSE(PngDecoder::decode(good, QSize(120, 79)));
    EXPECT_FALSE(PngDecoder::handles(gamma));
    EXPECT_FALSE(Imaging::imageFromData(flipped));
    EXPECT_FALSE(Imaging::imageFromData(cut));
}

TEST(SharedWork, RunsEveryIndexOnceWhateverThePoolHasFree)
{
    for (int poolThreads : {0, 1, 3}) {
        QThreadPool pool;
        pool.setMaxThreadCount(std::max(1, poolThreads));
        std::atomic<bool> release{false};
        if (poolThreads == 0) // the only thread busy with something else
            pool.start([&] {
                while (!release)
                    QThread::msleep(1);
            });
        for (int count : {0, 1, 2, 17}) {
            SCOPED_TRACE(::testing::Message() << poolThreads << " threads, " << count << " items");
            std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
            SharedWork::run(
                count, [&](int index) { ++runs[size_t(index)]; }, &pool);
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(runs[size_t(i)], 1) << i;
        }
        release = true;
        pool.waitForDone();
    }
}

// Rows handed in band by band, of any band height, give the file `encode`
// gives in one strip, and the row reader reads back what the whole reader
// reads, band by band.
TEST(PngRows, WritingAndReadingABandAtATimeKeepsEveryPixel)
{
    const struct {
        int w, h;
        int band;
    } cases[] = {{1, 1, 1}, {7, 3, 2}, {333, 17, 5}, {333, 17, 64}, {640, 480, 32}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " bands of " << c.band);
        const QImage source = picture(c.w, c.h, QImage::Format_RGB32);
        PngEncoder::RowWriter writer(c.w, c.h, false, 4);
        for (int top = 0; top < c.h; top += c.band) {
            const int rows = std::min(c.band, c.h - top);
            writer.addRows(source.copy(0, top, c.w, c.band), rows);
        }
        const std::optional<QByteArray> png = writer.finish();
        ASSERT_TRUE(png);
        EXPECT_TRUE(wellFormed(*png, c.w, c.h, false));
        EXPECT_EQ(*png, *PngEncoder::encode(source, {4, 1}));

        PngDecoder::RowReader reader(*png, Imaging::largestPicture);
        ASSERT_TRUE(reader.isValid());
        ASSERT_EQ(reader.width(), c.w);
        ASSERT_EQ(reader.height(), c.h);
        QImage read(c.w, c.h, QImage::Format_RGB888);
        for (int top = 0; top < c.h; top += c.band) {
            const int rows = std::min(c.band, c.h - top);
            ASSERT_TRUE(reader.readRows(read.scanLine(top), read.bytesPerLine(), rows));
        }
        EXPECT_TRUE(samePixels(read.convertToFormat(QImage::Format_RGB32), expected(source)));
        // Past the last row there is nothing more to read.
        EXPECT_FALSE(reader.readRows(read.scanLine(0), read.bytesPerLine(), 1));

        // Rows in file order give the same file as 32-bit bands.
        PngEncoder::RowWriter rgbWriter(c.w, c.h, false, 4);
        for (int top = 0; top < c.h; top += c.band)
            rgbWriter.addRgbRows(read.constScanLine(top), read.bytesPerLine(),
                                 std::min(c.band, c.h - top));
        EXPECT_EQ(rgbWriter.finish(), png);
    }
}

TEST(PngRows, AWriterGivenTooFewRowsGivesNothing)
{
    const QImage source = picture(50, 20, QImage::Format_RGB32);
    PngEncoder::RowWriter writer(50, 20, false);
    writer.addRows(source, 19);
    EXPECT_FALSE(writer.finish());
}

TEST(PngRows, TheRowReaderTakesOnlyPlainOpaqueFilesAndStopsAtDamage)
{
    const QByteArray good = *PngEncoder::encode(picture(120, 80, QImage::Format_RGB32), {2, 3});
    QByteArray flipped = good;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);
    const QByteArray cut = good.left(good.size() / 2);

    EXPECT_FALSE(PngDecoder::RowReader(*PngEncoder::encode(picture(20, 10, QImage::Format_ARGB32)),
                                       Imaging::largestPicture)
                     .isValid());
    EXPECT_FALSE(PngDecoder::RowReader(writeWithQt(picture(20, 10, QImage::Format_Grayscale8)),
                                       Imaging::largestPicture)
                     .isValid());
    EXPECT_FALSE(PngDecoder::RowReader(good, QSize(119, 80)).isValid());
    EXPECT_FALSE(PngDecoder::RowReader(good, QSize(120, 79)).isValid());
    EXPECT_FALSE(PngDecoder::RowReader(QByteArray("GIF89a"), Imaging::largestPicture).isValid());
    // Qt's own files of opaque pictures are read too.
    EXPECT_TRUE(
        PngDecoder::RowReader(writeWithQt(picture(20, 10, QImage::Format_RGB32)), Imaging::largestPicture)
            .isValid());

    for (const QByteArray &broken : {flipped, cut}) {
        PngDecoder::RowReader reader(broken, Imaging::largestPicture);
        if (!reader.isValid())
            continue;
        QImage all(120, 80, QImage::Format_RGB888);
        EXPECT_FALSE(reader.readRows(all.bits(), all.bytesPerLine(), 80));
        EXPECT_FALSE(reader.readRows(all.bits(), all.bytesPerLine(), 1)); // and stays stopped
    }
}
