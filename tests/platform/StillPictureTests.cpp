// The picture of a click as it is kept: whatever the screen gave, the store
// reads it back, with the click on its spot.
#include "platform/portable/StillPicture.h"

#include "TavelrowKit/Imaging.h"
#include "TavelrowKit/RecordingStore.h"

#include <QColor>
#include <QPainter>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace tavelrow {
namespace {

const QColor backdrop("#d8dce0");
const QColor marker("#c82aa0");

// A screen area's pixels, plain but for a block around the click.
QImage takenPixels(QSize size, QPoint click)
{
    QImage pixels(size, QImage::Format_RGB32);
    pixels.fill(backdrop);
    QPainter painter(&pixels);
    painter.fillRect(QRect(click - QPoint(40, 40), QSize(80, 80)), marker);
    return pixels;
}

TEST(StillPicture, APictureBeyondWhatReadersTakeIsKeptSmallerAndReadsBack)
{
    const struct {
        const char *what;
        ScreenRect area;
        int maxWidth;
        QPoint click; // in the area's pixels
    } cases[] = {
        {"a window taller than the screen, under a compositing manager",
         ScreenRect{-100, -2000, 2400, 13825},
         2400,
         {1700, 9000}},
        {"a screen of stacked monitors, at the widest setting",
         ScreenRect{0, 0, 6000, 5530},
         6000,
         {300, 5400}},
        {"a region wider than any picture, with no width setting",
         ScreenRect{0, 0, 9000, 1200},
         0,
         {8800, 600}},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const RecordingStore store(folder.path());
    const QUuid recording = QUuid::createUuid();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QSize size(int(c.area.width), int(c.area.height));
        const std::optional<CapturedStill> still =
            StillPicture::finish(takenPixels(size, c.click), c.area, c.maxWidth,
                                 c.area.x + c.click.x(), c.area.y + c.click.y());
        ASSERT_TRUE(still);

        const QString name = store.saveImage(still->png, recording, QUuid::createUuid());
        const std::optional<QImage> kept = store.loadImage(name, recording);
        ASSERT_TRUE(kept) << "the store refuses the picture it was given";
        EXPECT_EQ(kept->size(), Imaging::sizeToWrite(size, c.maxWidth));
        EXPECT_NEAR(double(kept->width()) / kept->height(), double(size.width()) / size.height(),
                    0.001);
        // The click is where it was on the screen, in the smaller picture.
        EXPECT_DOUBLE_EQ(still->click.x, double(c.click.x()) / size.width());
        EXPECT_DOUBLE_EQ(still->click.y, double(c.click.y()) / size.height());
        const QPoint at(int(still->click.x * kept->width()), int(still->click.y * kept->height()));
        EXPECT_EQ(kept->pixelColor(at), marker);
    }
}

} // namespace
} // namespace tavelrow
