#include "TavelrowKit/Imaging.h"
#include "TavelrowKit/MarkedPng.h"
#include "TavelrowKit/PngEncoder.h"
#include "TavelrowKit/StepRenderer.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QUuid>

#include <gtest/gtest.h>

using namespace tavelrow;

namespace {

// Text-like specks over flat panels: antialiased ring edges blend with
// every kind of pixel.
QImage screen(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(236, 236, 236));
    QRandomGenerator rng(11);
    QPainter p(&image);
    for (int i = 0; i < 30; ++i)
        p.fillRect(rng.bounded(w), rng.bounded(h), 10 + rng.bounded(w / 2), 5 + rng.bounded(h / 3),
                   QColor(rng.bounded(256), rng.bounded(256), rng.bounded(256)));
    for (int y = 0; y < h; y += 3)
        for (int x = y % 7; x < w; x += 5 + rng.bounded(9))
            image.setPixel(x, y, qRgb(rng.bounded(80), rng.bounded(80), rng.bounded(120)));
    return image;
}

Redaction box(double x, double y, double w, double h)
{
    return Redaction(QUuid::createUuid(), NormRect{x, y, w, h});
}

// What the whole-picture rule gives for the same step.
std::optional<QImage> wholeRule(const QByteArray &file, const std::optional<NormPoint> &click,
                                const QList<Redaction> &boxes)
{
    std::optional<QImage> decoded = Imaging::imageFromData(file);
    if (!decoded)
        return std::nullopt;
    return StepRenderer::render(std::move(*decoded), click, boxes);
}

::testing::AssertionResult samePixels(const QImage &a, const QImage &b)
{
    const QImage p = a.convertToFormat(QImage::Format_RGB32);
    const QImage q = b.convertToFormat(QImage::Format_RGB32);
    if (p.size() != q.size())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (p.pixel(x, y) != q.pixel(x, y))
                return ::testing::AssertionFailure()
                    << "pixel " << x << "," << y << ": " << std::hex << p.pixel(x, y) << " vs "
                    << q.pixel(x, y);
    return ::testing::AssertionSuccess();
}

} // namespace

// Rings at the picture's edges, on band edges, at fractional points, over
// boxes; pictures shorter than a band; the result is what marking the whole
// picture gives, pixel for pixel.
TEST(MarkedPng, BandByBandGivesThePixelsOfTheWholePicture)
{
    const struct {
        int w, h;
        std::optional<NormPoint> click;
        QList<Redaction> boxes;
    } cases[] = {
        {400, 300, NormPoint{0.5, 0.5}, {}},
        {400, 300, NormPoint{0.0, 0.0}, {}},
        {400, 300, NormPoint{1.0, 1.0}, {}},
        {400, 300, NormPoint{0.37, 32.0 / 300}, {}}, // centred on a band edge
        {400, 300, NormPoint{0.6131, 0.2917}, {box(0.5, 0.2, 0.3, 0.2), box(0, 0.9, 1, 0.1)}},
        {401, 299, NormPoint{0.25, 0.97}, {box(0.2, 0.1, 0.1, 0.85)}},
        {400, 300, std::nullopt, {box(0.1, 0.1, 0.8, 0.8)}},
        {400, 300, NormPoint{-3.0, 7.0}, {}}, // clamped onto the corner
        {61,
         20,
         NormPoint{0.5, 0.5},
         {box(0.1, 0.2, 0.3, 0.4)}}, // shorter than a band and the ring
        {1600, 1000, NormPoint{0.8123, 0.4567}, {box(0.05, 0.1, 0.2, 0.05)}},
        {2400, 1500, NormPoint{0.1, 0.031}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.w << "x" << c.h << " click " << (c.click ? c.click->x : -1) << ","
                     << (c.click ? c.click->y : -1));
        const QByteArray file = *PngEncoder::encode(screen(c.w, c.h));
        const std::optional<MarkedPng::Result> banded =
            MarkedPng::encode(file, c.click, c.boxes, MarkStyle{}, Imaging::largestPicture);
        ASSERT_TRUE(banded);
        ASSERT_TRUE(banded->png);
        EXPECT_EQ(banded->width, c.w);
        const std::optional<QImage> read = Imaging::imageFromData(*banded->png);
        const std::optional<QImage> want = wholeRule(file, c.click, c.boxes);
        ASSERT_TRUE(read && want);
        EXPECT_TRUE(samePixels(*read, *want));
    }
}

TEST(MarkedPng, FilesItCannotStreamAreLeftToTheWholePictureRule)
{
    QImage translucent(30, 20, QImage::Format_ARGB32);
    translucent.fill(qRgba(10, 20, 30, 128));
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "jpeg").write(screen(30, 20));
    }
    const QByteArray small = *PngEncoder::encode(screen(30, 20));
    EXPECT_FALSE(MarkedPng::encode(*PngEncoder::encode(translucent), NormPoint{0.5, 0.5}, {},
                                   MarkStyle{}, Imaging::largestPicture));
    EXPECT_FALSE(MarkedPng::encode(jpeg, NormPoint{0.5, 0.5}, {}, MarkStyle{},
                                   Imaging::largestPicture));
    EXPECT_FALSE(MarkedPng::encode(small, NormPoint{0.5, 0.5}, {}, MarkStyle{}, QSize(29, 20)));
}

TEST(MarkedPng, ABrokenFileOrABoxThatCannotBePlacedGivesNoPicture)
{
    const QByteArray good = *PngEncoder::encode(screen(300, 200));
    QByteArray flipped = good;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);
    const QByteArray cut = good.left(good.size() * 2 / 3);
    for (const QByteArray &broken : {flipped, cut}) {
        const std::optional<MarkedPng::Result> result = MarkedPng::encode(
            broken, NormPoint{0.5, 0.5}, {}, MarkStyle{}, Imaging::largestPicture);
        if (result) {
            EXPECT_FALSE(result->png);
            EXPECT_EQ(result->width, 0);
        }
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::optional<MarkedPng::Result> unplaceable = MarkedPng::encode(
        good, NormPoint{0.5, 0.5}, {box(0.1, 0.1, 0.2, 0.2), box(nan, 0.5, 0.1, 0.1)}, MarkStyle{},
        Imaging::largestPicture);
    ASSERT_TRUE(unplaceable);
    EXPECT_FALSE(unplaceable->png);
    EXPECT_FALSE(wholeRule(good, NormPoint{0.5, 0.5}, {box(nan, 0.5, 0.1, 0.1)}));
}
