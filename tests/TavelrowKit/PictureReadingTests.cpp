// Every way a stored picture is read (the editor's and the PDF's whole
// picture, the Markdown and HTML exports' band by band, the general reader
// for files of other kinds) takes and refuses the same files.

#include "TavelrowKit/ExportImages.h"
#include "TavelrowKit/Imaging.h"
#include "TavelrowKit/MarkedPng.h"
#include "TavelrowKit/PngDecoder.h"
#include "TavelrowKit/PngEncoder.h"
#include "TavelrowKit/RecordingStore.h"
#include "TavelrowKit/Step.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QImage>
#include <QImageWriter>
#include <QUuid>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

using namespace tavelrow;

namespace {

QImage pattern(int w, int h, QImage::Format format)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba((x * 13) & 0xff, (y * 7) & 0xff, (x ^ y) & 0xff, 200));
    return image.convertToFormat(format);
}

QByteArray writeWithQt(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

// Where the last chunk of this type starts; -1 when there is none.
qsizetype lastChunk(const QByteArray &png, const char *type)
{
    qsizetype found = -1;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        if (png.mid(at + 4, 4) == type)
            found = at;
        at += 12 + qsizetype(qFromBigEndian<quint32>(png.constData() + at));
    }
    return found;
}

// Writes the CRC of the chunk at `at` as it must be for its bytes now.
void fixCrc(QByteArray &png, qsizetype at)
{
    const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef *>(png.constData() + at + 4), uInt(4 + length));
    qToBigEndian(quint32(crc), png.data() + at + 8 + length);
}

// The file with the checksum that ends its zlib stream changed and every
// chunk's CRC right: the checksum is its only damage.
QByteArray withWrongZlibChecksum(QByteArray png)
{
    const qsizetype at = lastChunk(png, "IDAT");
    const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
    png[at + 8 + length - 1] = char(png[at + 8 + length - 1] ^ 0x5a);
    fixCrc(png, at);
    return png;
}

// The file with its header claiming these sides (CRC made right).
QByteArray claimingSides(QByteArray png, quint32 width, quint32 height)
{
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    fixCrc(png, 8);
    return png;
}

// The file with a text chunk of 9 bytes put in at `at` whose length field
// claims `claimed` bytes.
QByteArray withChunkClaiming(QByteArray png, qsizetype at, quint32 claimed)
{
    QByteArray chunk(8, Qt::Uninitialized);
    qToBigEndian(claimed, chunk.data());
    chunk.replace(4, 4, "tEXt");
    chunk += QByteArray("Comment\0x", 9);
    chunk += QByteArray(4, '\0'); // its CRC
    return png.insert(at, chunk);
}

// An opaque picture of the program's own kind, written a band at a time so
// that a large one never stands whole in memory, and quickly.
QByteArray blackPng(int w, int h)
{
    PngEncoder::RowWriter writer(w, h, false, 1);
    const int band = 64;
    const std::vector<uchar> rows(size_t(w) * 3 * band, 0);
    for (int top = 0; top < h; top += band)
        writer.addRgbRows(rows.data(), qsizetype(w) * 3, std::min(band, h - top));
    return *writer.finish();
}

PictureLoader fileLoader(const QByteArray &file)
{
    return
        [file](const Step &) -> std::optional<StoredPicture> { return StoredPicture::file(file); };
}

Step clickStep()
{
    Step step;
    step.id = QUuid::createUuid();
    step.image = QStringLiteral("step.png");
    step.click = NormPoint{0.5, 0.5};
    return step;
}

} // namespace

// The deflated rows carry a checksum of their own under the chunks' CRCs,
// which already cover every stored byte. A file whose only damage is that
// checksum is read alike everywhere, as the picture it holds.
TEST(PictureReading, AWrongZlibChecksumAloneGivesThePictureEverywhere)
{
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
        SCOPED_TRACE(format);
        const QImage source = pattern(90, 70, format);
        const QByteArray good = *PngEncoder::encode(source);
        const QByteArray damaged = withWrongZlibChecksum(good);
        ASSERT_NE(damaged, good);

        const std::optional<QImage> whole = Imaging::imageFromData(damaged);
        ASSERT_TRUE(whole) << "editor, thumbnails, PDF";
        EXPECT_EQ(*whole, *Imaging::imageFromData(good));
        const std::optional<QImage> marked =
            ExportImages::image(clickStep(), fileLoader(damaged), MarkStyle{});
        ASSERT_TRUE(marked);
        EXPECT_EQ(*marked, *ExportImages::image(clickStep(), fileLoader(good), MarkStyle{}));

        if (format == QImage::Format_RGB32) { // Markdown and HTML, band by band
            const std::optional<MarkedPng::Result> banded = MarkedPng::encode(
                damaged, NormPoint{0.5, 0.5}, {}, MarkStyle{}, Imaging::largestPicture);
            ASSERT_TRUE(banded);
            EXPECT_EQ(banded->png,
                      MarkedPng::encode(good, NormPoint{0.5, 0.5}, {}, MarkStyle{},
                                        Imaging::largestPicture)
                          ->png);
        }
    }
    // Damage a chunk's CRC sees still stops every reader.
    QByteArray flipped = *PngEncoder::encode(pattern(90, 70, QImage::Format_RGB32));
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);
    EXPECT_FALSE(Imaging::imageFromData(flipped));
    const std::optional<MarkedPng::Result> banded =
        MarkedPng::encode(flipped, NormPoint{0.5, 0.5}, {}, MarkStyle{}, Imaging::largestPicture);
    EXPECT_TRUE(!banded || !banded->png);
}

// A picture wider than the widest the recorder writes, or taller than any X
// window, is refused from its header by every reader, whatever its file.
TEST(PictureReading, PicturesBeyondTheLargestTheRecorderWritesAreRefusedEverywhere)
{
    const struct {
        int w, h;
        bool readable;
    } cases[] = {
        {Imaging::widestPicture, 1, true},
        {Imaging::widestPicture + 1, 1, false},
        {1, Imaging::tallestPicture, true},
        {1, Imaging::tallestPicture + 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        const QByteArray ours = *PngEncoder::encode(pattern(c.w, c.h, QImage::Format_RGB32));
        const QByteArray grey = writeWithQt(pattern(c.w, c.h, QImage::Format_Grayscale8));
        ASSERT_FALSE(grey.isEmpty());
        ASSERT_FALSE(PngDecoder::handles(grey)) << "for the general reader";

        EXPECT_EQ(Imaging::imageFromData(ours).has_value(), c.readable);
        EXPECT_EQ(Imaging::imageFromData(grey).has_value(), c.readable);
        EXPECT_EQ(PngDecoder::RowReader(ours, Imaging::largestPicture).isValid(), c.readable);
        for (const QByteArray &file : {ours, grey}) {
            EXPECT_EQ(ExportImages::image(clickStep(), fileLoader(file), MarkStyle{}).has_value(),
                      c.readable);
        }
        const std::optional<MarkedPng::Result> banded =
            MarkedPng::encode(ours, NormPoint{0.5, 0.5}, {}, MarkStyle{}, Imaging::largestPicture);
        EXPECT_EQ(banded && banded->png, c.readable);
    }
}

// Sides up to 2^31 - 1 each: their product in bytes does not fit in 64 bits.
TEST(PictureReading, AHeaderClaimingHugeSidesIsRefused)
{
    const QByteArray good = *PngEncoder::encode(pattern(12, 8, QImage::Format_RGB32));
    const quint32 most = 0x7fffffff;
    const struct {
        quint32 w, h;
    } claims[] = {{most, most}, {most, 8}, {12, most}, {16000, 16000}, {0x80000000u, 8}};
    for (const auto &claim : claims) {
        SCOPED_TRACE(::testing::Message() << claim.w << "x" << claim.h);
        const QByteArray file = claimingSides(good, claim.w, claim.h);
        EXPECT_FALSE(PngDecoder::decode(file, Imaging::largestPicture));
        EXPECT_FALSE(PngDecoder::RowReader(file, Imaging::largestPicture).isValid());
        EXPECT_FALSE(Imaging::imageFromData(file));
    }
}

// A chunk claiming more bytes than the file holds: general readers allocate
// what it claims before they notice (1.8 GB for a 110-byte file). No reader
// of a step picture takes such a file, wherever the chunk sits.
TEST(PictureReading, AChunkLongerThanTheFileIsRefusedByEveryReader)
{
    const QByteArray ours = *PngEncoder::encode(pattern(4, 3, QImage::Format_RGB32));
    const QByteArray grey = writeWithQt(pattern(4, 3, QImage::Format_Grayscale8));
    ASSERT_FALSE(PngDecoder::handles(grey)) << "for the general reader";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const RecordingStore store(folder.path());
    const QUuid recording = QUuid::createUuid();

    const quint32 gigabytes = 1'800'000'000;
    for (const auto &[kind, good] : {std::pair{"ours", ours}, std::pair{"grey", grey}}) {
        const qsizetype end = lastChunk(good, "IEND");
        const struct {
            const char *where;
            QByteArray file;
        } cases[] = {
            {"before the pixels, 1.8 GB", withChunkClaiming(good, 33, gigabytes)},
            {"after the pixels, 1.8 GB", withChunkClaiming(good, end, gigabytes)},
            // One byte more than the file holds after the chunk's length,
            // type and CRC: its 9 bytes and the 12 of the end chunk.
            {"after the pixels, one byte over", withChunkClaiming(good, end, 9 + 12 + 1)},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(::testing::Message() << kind << ", " << c.where);
            EXPECT_LT(c.file.size(), 200);
            EXPECT_FALSE(PngDecoder::admits(c.file, Imaging::largestPicture));
            EXPECT_FALSE(Imaging::imageFromData(c.file)) << "editor, thumbnails";
            EXPECT_FALSE(PngDecoder::decode(c.file, Imaging::largestPicture));
            EXPECT_FALSE(PngDecoder::RowReader(c.file, Imaging::largestPicture).isValid());
            EXPECT_FALSE(ExportImages::image(clickStep(), fileLoader(c.file), MarkStyle{}))
                << "PDF";
            const std::optional<MarkedPng::Result> banded = MarkedPng::encode(
                c.file, NormPoint{0.5, 0.5}, {}, MarkStyle{}, Imaging::largestPicture);
            EXPECT_TRUE(!banded || !banded->png) << "Markdown, HTML";
            const QString name = store.saveImage(c.file, recording, QUuid::createUuid());
            EXPECT_FALSE(store.loadImage(name, recording)) << "the store";
        }
        // Claiming what it holds, or all the file holds after it, it is
        // judged by the readers as any chunk.
        EXPECT_TRUE(PngDecoder::admits(withChunkClaiming(good, end, 9), Imaging::largestPicture));
        EXPECT_TRUE(
            PngDecoder::admits(withChunkClaiming(good, end, 9 + 12), Imaging::largestPicture));
    }
}

// Beyond its sides, a picture is bounded by its count of pixels: no more
// than the largest screen shows. One over it is refused from its header,
// whichever side makes it so.
TEST(PictureReading, APictureWithMorePixelsThanTheLargestScreenIsRefusedFromItsHeader)
{
    const struct {
        int w, h;
        bool readable;
    } cases[] = {
        {4320, 7680, true},
        {4321, 7680, false},
        {Imaging::widestPicture, 5529, true},
        {Imaging::widestPicture, 5530, false},
        {1012, Imaging::tallestPicture, true},
        {1013, Imaging::tallestPicture, false},
    };
    const QByteArray small = blackPng(12, 8);
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        // A picture the program reads is only claimed: reading it whole
        // takes what it takes. One it refuses is a real file that any
        // reader would read whole.
        const QByteArray file =
            c.readable ? claimingSides(small, quint32(c.w), quint32(c.h)) : blackPng(c.w, c.h);
        EXPECT_EQ(Imaging::statedSize(file.first(33)).has_value(), c.readable);
        EXPECT_EQ(PngDecoder::RowReader(file, Imaging::largestPicture).isValid(), c.readable);
        if (c.readable)
            continue;
        EXPECT_FALSE(Imaging::imageFromData(file));
        EXPECT_FALSE(ExportImages::image(clickStep(), fileLoader(file), MarkStyle{}));
        const std::optional<MarkedPng::Result> banded =
            MarkedPng::encode(file, NormPoint{0.5, 0.5}, {}, MarkStyle{}, Imaging::largestPicture);
        EXPECT_TRUE(!banded || !banded->png);
    }
}

// The recorder writes every picture at a size every reader takes: scaled to
// the width setting, and a picture still beyond the largest scaled down
// further with its proportions (a window taller than the screen under a
// compositing manager, a screen of stacked monitors).
TEST(PictureReading, PicturesAreWrittenAtASizeEveryReaderTakes)
{
    const struct {
        QSize taken;
        qint64 maxWidth;
        QSize written;
    } cases[] = {
        {{3000, 2000}, 2400, {2400, 1600}},
        {{1200, 900}, 2400, {1200, 900}},
        {{3000, 2001}, 0, {3000, 2001}},
        // A few pixels more than the largest screen's count.
        {{6000, 5530}, 6000, {5999, 5529}},
        {{2400, 13825}, 2400, {2399, 13819}},
        // Taller than any X window can be pictured.
        {{1000, 40000}, 2400, {819, 32760}},
        // Wider than the widest picture, with no width setting.
        {{9000, 2000}, 0, {6000, 1333}},
        // Too thin to keep its shape at the tallest height.
        {{1, 40000}, 2400, {1, 32767}},
        {{0, 500}, 2400, {0, 500}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.taken.width() << "x" << c.taken.height() << " at " << c.maxWidth);
        const QSize written = Imaging::sizeToWrite(c.taken, c.maxWidth);
        EXPECT_EQ(written, c.written);
        if (!c.taken.isEmpty()) {
            EXPECT_TRUE(Imaging::isReadableSize(written.width(), written.height()));
        }
    }
}
