#include "TavelrowKit/Imaging.h"
#include "TavelrowKit/StepRenderer.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using namespace tavelrow;

namespace {

QImage blank(int w, int h, QColor colour = Qt::white, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(w, h, format);
    image.fill(colour);
    return image;
}

Redaction box(double x, double y, double w, double h)
{
    return Redaction(QUuid::createUuid(), NormRect{x, y, w, h});
}

bool near(QRgb a, QRgb b, int tolerance = 3)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

const QRgb boxColour = qRgb(43, 43, 48);   // 0.17, 0.17, 0.19
const QRgb ringColour = qRgb(235, 41, 36); // 0.92, 0.16, 0.14

} // namespace

TEST(StepRenderer, RingSizeFollowsTheShorterSide)
{
    const struct {
        qint64 w, h;
        double radius, line;
    } cases[] = {
        {100, 100, 18, 3.6}, {2000, 1000, 40, 8}, {3000, 2000, 56, 11.2}, {1, 1, 18, 3.6},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(StepRenderer::ringRadius(c.w, c.h), c.radius) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(StepRenderer::ringLineWidth(c.radius), c.line) << c.w << "x" << c.h;
    }
}

TEST(StepRenderer, BoxesArePaintedSolidUpToTheEdgeOnly)
{
    const QImage in = blank(200, 100);
    const auto out = StepRenderer::render(in, std::nullopt,
                                          {box(0.1, 0.2, 0.25, 0.5),   // pixels 20..69 x 20..69
                                           box(0.9, 0.9, 0.5, 0.5),    // past the corner
                                           box(0.5, 0.5, 0.0, 0.3)});  // no width: nothing
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), in.size());
    EXPECT_EQ(out->pixel(20, 20), boxColour);
    EXPECT_EQ(out->pixel(69, 69), boxColour);
    EXPECT_EQ(out->pixel(70, 69), qRgb(255, 255, 255));
    EXPECT_EQ(out->pixel(19, 20), qRgb(255, 255, 255));
    EXPECT_EQ(out->pixel(199, 99), boxColour);
    EXPECT_EQ(out->pixel(180, 90), boxColour);
    EXPECT_EQ(out->pixel(179, 90), qRgb(255, 255, 255));
    EXPECT_EQ(out->pixel(100, 60), qRgb(255, 255, 255));
    EXPECT_EQ(in.pixel(20, 20), qRgb(255, 255, 255)) << "the input stays unmarked";
}

TEST(StepRenderer, RingIsRedOnAWhiteHaloAroundTheClick)
{
    // 1000 x 500: radius 20, line 4, halo 8 wide, centre (500, 250).
    const auto out = StepRenderer::render(blank(1000, 500, Qt::black), NormPoint{0.5, 0.5}, {});
    ASSERT_TRUE(out);
    EXPECT_TRUE(near(out->pixel(520, 250), ringColour)) << std::hex << out->pixel(520, 250);
    EXPECT_TRUE(near(out->pixel(500, 229), ringColour));
    // Just outside the red stroke lies the white halo.
    EXPECT_TRUE(near(out->pixel(523, 250), qRgb(255, 255, 255), 30)) << std::hex << out->pixel(523, 250);
    // Inside, a faint tint of the ring colour; far away, nothing.
    const QRgb inside = out->pixel(500, 250);
    EXPECT_TRUE(near(inside, qRgb(38, 7, 6), 3)) << std::hex << inside;
    EXPECT_EQ(out->pixel(560, 250), qRgb(0, 0, 0));
}

TEST(StepRenderer, RingStaysVisibleOverABox)
{
    const auto out = StepRenderer::render(blank(1000, 500), NormPoint{0.5, 0.5}, {box(0.4, 0.4, 0.2, 0.2)});
    ASSERT_TRUE(out);
    EXPECT_TRUE(near(out->pixel(520, 250), ringColour));
    EXPECT_EQ(out->pixel(410, 210), boxColour);
}

TEST(StepRenderer, ClickOutsideThePictureIsDrawnAtTheNearestEdge)
{
    const auto out = StepRenderer::render(blank(1000, 500), NormPoint{1.5, -0.2}, {});
    ASSERT_TRUE(out);
    // Centred on the top-right corner (1000, 0), radius 20.
    EXPECT_TRUE(near(out->pixel(980, 0), ringColour)) << std::hex << out->pixel(980, 0);
    EXPECT_TRUE(near(out->pixel(999, 19), ringColour, 40)) << std::hex << out->pixel(999, 19);
    EXPECT_EQ(out->pixel(950, 0), qRgb(255, 255, 255));
}

TEST(StepRenderer, NothingToPaintGivesAnEqualCopy)
{
    const QImage in = blank(30, 20, QColor(10, 20, 30));
    const auto out = StepRenderer::render(in, std::nullopt, {});
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, in);
}

TEST(StepRenderer, TranslucentBoxColourShowsThrough)
{
    MarkStyle style;
    style.redaction = RGBA{0, 0, 0, 0.5};
    const auto out = StepRenderer::render(blank(10, 10), std::nullopt, {box(0, 0, 1, 1)}, style);
    ASSERT_TRUE(out);
    EXPECT_TRUE(near(out->pixel(5, 5), qRgb(128, 128, 128), 2)) << std::hex << out->pixel(5, 5);
}

TEST(StepRenderer, PicturesWithAlphaKeepIt)
{
    const QImage in = blank(40, 40, QColor(0, 0, 255, 0), QImage::Format_ARGB32);
    const auto out = StepRenderer::render(in, std::nullopt, {box(0, 0, 0.5, 1)});
    ASSERT_TRUE(out);
    EXPECT_EQ(QColor(out->pixel(5, 5)).rgba(), QColor(boxColour).rgba());
    EXPECT_EQ(qAlpha(out->pixel(30, 5)), 0);
}

// A picture that cannot be painted must never leave with its private areas
// showing: with boxes there is no picture at all.
TEST(StepRenderer, UnpaintablePictureWithBoxesGivesNoPicture)
{
    // Too wide for any 32-bit pixel format, though it fits as one bit a pixel.
    const QImage huge(100'000'000, 1, QImage::Format_Mono);
    ASSERT_FALSE(huge.isNull());

    EXPECT_FALSE(StepRenderer::render(huge, NormPoint{0.5, 0.5}, {box(0, 0, 1, 1)}));
    const auto unboxed = StepRenderer::render(huge, NormPoint{0.5, 0.5}, {});
    ASSERT_TRUE(unboxed) << "without boxes the unmarked picture may be used";
    EXPECT_EQ(unboxed->size(), huge.size());

    EXPECT_FALSE(StepRenderer::render(QImage(), std::nullopt, {box(0, 0, 1, 1)}));
    EXPECT_FALSE(StepRenderer::render(QImage(), std::nullopt, {}));
}

TEST(StepRenderer, BoxThatCannotBePlacedGivesNoPicture)
{
    Redaction broken = box(0.1, 0.1, 0.2, 0.2);
    broken.rect.width = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(StepRenderer::render(blank(50, 50), std::nullopt, {box(0, 0, 0.1, 0.1), broken}));
}

// A picture's pixel ratio says nothing about where its marks go: boxes are
// measured in its pixels, so they cover the same pixels at any ratio.
TEST(StepRenderer, MarksArePlacedInPixelsWhateverThePixelRatio)
{
    QImage in = blank(100, 100);
    in.setDevicePixelRatio(2.0);
    const auto out = StepRenderer::render(in, NormPoint{0.25, 0.25}, {box(0.5, 0.5, 0.25, 0.25)});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->pixel(50, 50), boxColour);
    EXPECT_EQ(out->pixel(74, 74), boxColour);
    EXPECT_EQ(out->pixel(75, 75), qRgb(255, 255, 255));
    // Radius 18 around (25, 25).
    EXPECT_TRUE(near(out->pixel(43, 25), ringColour)) << std::hex << out->pixel(43, 25);
}

TEST(Imaging, FileNamesDoNotMakeAPictureDenser)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString path = tmp.filePath(QStringLiteral("shot@2x.png"));
    ASSERT_TRUE(blank(40, 20).save(path));
    const auto image = Imaging::imageFromFile(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->devicePixelRatio(), 1.0);
    EXPECT_EQ(image->size(), QSize(40, 20));
}

TEST(Imaging, PngRoundTripKeepsPixels)
{
    QImage in = blank(64, 32, QColor(1, 2, 3));
    in.setPixel(5, 6, qRgb(200, 100, 50));
    const auto png = Imaging::pngData(in);
    ASSERT_TRUE(png);
    EXPECT_TRUE(png->startsWith("\x89PNG"));
    const auto back = Imaging::imageFromData(*png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->convertToFormat(QImage::Format_RGB32), in);

    EXPECT_FALSE(Imaging::pngData(QImage()));
    EXPECT_FALSE(Imaging::imageFromData(QByteArray()));
    EXPECT_FALSE(Imaging::imageFromData("not a picture"));
    EXPECT_FALSE(Imaging::imageFromData(png->left(png->size() / 2)));
    EXPECT_FALSE(Imaging::imageFromFile(QStringLiteral("/nonexistent/picture.png")));
}

TEST(Imaging, ScalingToAWidthCap)
{
    const struct {
        int w, h;
        qint64 cap;
        QSize expected;
    } cases[] = {
        {1000, 500, 300, {300, 150}},
        {200, 3, 100, {100, 2}},  // 1.5 rounds away from zero
        {1000, 1, 100, {100, 1}}, // 0.1 would round to 0
        {1000, 500, 1000, {1000, 500}},
        {1000, 500, 5000, {1000, 500}},
        {1000, 500, 0, {1000, 500}},  // no cap
        {1000, 500, -1, {1000, 500}}, // no cap
    };
    for (const auto &c : cases) {
        const QImage in = blank(c.w, c.h);
        const QImage out = Imaging::scaledToWidth(in, c.cap);
        EXPECT_EQ(out.size(), c.expected) << c.w << "x" << c.h << " to " << c.cap;
        if (c.expected == in.size()) {
            EXPECT_EQ(out.cacheKey(), in.cacheKey()) << "the same picture, not a copy";
        }
    }
}
