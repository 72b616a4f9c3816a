// Still pictures of windows and screen areas, taken from the live X server.
#include "TavelrowKit/Imaging.h"
#include "platform/desktop/DesktopEntries.h"
#include "platform/x11/X11Image.h"
#include "platform/x11/X11SharedImages.h"
#include "platform/x11/X11StillCapture.h"
#include "platform/x11/X11WindowLookup.h"
#include "support/DesktopHelpers.h"
#include "support/LiveSession.h"
#include "support/TargetProcess.h"
#include "support/XTestInput.h"

#include <QGuiApplication>
#include <QScreen>

namespace tavelrow::live {
namespace {

const QColor swatch("#c82aa0");
const QColor otherSwatch("#20c040");

struct Picture {
    QImage image;
    NormPoint click;

    // The picture's pixel under the click.
    QColor atClick() const
    {
        const QPoint p(int(click.x * image.width()), int(click.y * image.height()));
        return image.pixelColor(p);
    }
};

class StillCaptureTest : public LiveTest {
protected:
    std::optional<Picture> capture(const std::optional<WindowHit> &window, int maxWidth, QPoint p)
    {
        QFuture<std::optional<CapturedStill>> future = capturer.captureStill(window, maxWidth, p.x(), p.y());
        if (!waitUntil([&] { return future.isFinished(); }))
            return std::nullopt;
        const std::optional<CapturedStill> still = future.result();
        if (!still)
            return std::nullopt;
        const std::optional<QImage> image = Imaging::imageFromData(still->png);
        if (!image)
            return std::nullopt;
        return Picture{*image, still->click};
    }

    std::optional<WindowHit> windowOf(const TargetProcess &target, const QPoint &p)
    {
        std::optional<WindowHit> hit;
        waitUntil([&] {
            hit = windows.windowUnderPoint(p.x(), p.y());
            return hit && hit->pid == target.pid();
        });
        return hit;
    }

    // Waits until the screen shows the colour at the point (the target has
    // painted).
    bool waitForColour(const QPoint &p, const QColor &colour)
    {
        return waitUntil([&] {
            const auto picture = capture(std::nullopt, 0, p);
            return picture && picture->atClick() == colour;
        });
    }

    DesktopEntries entries{{}, "C"};
    X11WindowLookup windows{entries};
    X11StillCapture capturer;
};

TEST_F(StillCaptureTest, WindowPictureIsTheWindowWithTheClickInIt)
{
    TargetProcess target({"--at", "100,80"});
    ASSERT_TRUE(target.waitShown());
    const QPoint p = target.widget("swatch").center();
    ASSERT_TRUE(waitForColour(p, swatch));
    const auto hit = windowOf(target, p);
    ASSERT_TRUE(hit.has_value());

    const auto picture = capture(hit, 2400, p);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->image.size(), QSize(640, 460));
    EXPECT_DOUBLE_EQ(picture->click.x, (p.x() - 100) / 640.0);
    EXPECT_DOUBLE_EQ(picture->click.y, (p.y() - 80) / 460.0);
    EXPECT_EQ(picture->atClick(), swatch);
}

TEST_F(StillCaptureTest, CoveredWindowUnderCompositorShowsItsOwnPixels)
{
    CompositingManager compositor;
    ASSERT_TRUE(compositor.isRunning());
    TargetProcess target({"--at", "100,80"});
    ASSERT_TRUE(target.waitShown());
    const QPoint p = target.widget("swatch").center();
    ASSERT_TRUE(waitForColour(p, swatch));
    const auto hit = windowOf(target, p);
    ASSERT_TRUE(hit.has_value());

    // A second window over the first one's swatch.
    TargetProcess cover({"--at", "0,0", "--color", otherSwatch.name()});
    ASSERT_TRUE(cover.waitShown());
    const QPoint coverSwatch = cover.widget("swatch").center();
    ASSERT_TRUE(cover.moveTo(QPoint(0, 0) + p - coverSwatch));
    ASSERT_TRUE(waitForColour(p, otherSwatch)) << "the cover did not reach the swatch";

    const auto picture = capture(hit, 2400, p);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->image.size(), QSize(640, 460));
    EXPECT_EQ(picture->atClick(), swatch);
}

TEST_F(StillCaptureTest, WindowPartlyOffScreenIsClippedAndTheClickStillLands)
{
    TargetProcess target({"--at", "100,80"});
    ASSERT_TRUE(target.waitShown());
    ASSERT_TRUE(target.moveTo({-200, 300}));
    target.send("geometry");
    ASSERT_TRUE(target.waitEvent("geometry").has_value());
    const QPoint p = target.widget("swatch").center();
    ASSERT_GE(p.x(), 0);
    ASSERT_TRUE(waitForColour(p, swatch));
    const auto hit = windowOf(target, p);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->bounds.x, -200);

    const auto picture = capture(hit, 2400, p);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->image.size(), QSize(440, 460));
    EXPECT_DOUBLE_EQ(picture->click.x, p.x() / 440.0);
    EXPECT_EQ(picture->atClick(), swatch);
}

TEST_F(StillCaptureTest, WidthCapScalesThePictureKeepingItsShape)
{
    TargetProcess target({"--at", "100,80"});
    ASSERT_TRUE(target.waitShown());
    const QPoint p = target.widget("swatch").center();
    ASSERT_TRUE(waitForColour(p, swatch));
    const auto hit = windowOf(target, p);
    ASSERT_TRUE(hit.has_value());

    struct Case {
        int maxWidth;
        QSize size;
    };
    // 460 * 333 / 640 = 239.3; 460 * 100 / 640 = 71.9; no cap at or above
    // the window's width, nor for 0.
    for (const Case c : {Case{320, {320, 230}}, Case{333, {333, 239}}, Case{100, {100, 72}},
                         Case{640, {640, 460}}, Case{0, {640, 460}}}) {
        SCOPED_TRACE(c.maxWidth);
        const auto picture = capture(hit, c.maxWidth, p);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->image.size(), c.size);
        EXPECT_EQ(picture->atClick(), swatch);
    }
}

TEST_F(StillCaptureTest, WindowGoneBeforeItsPictureGivesTheAreaAroundWhereItWas)
{
    std::optional<WindowHit> hit;
    QPoint p;
    {
        TargetProcess target({"--at", "100,80"});
        ASSERT_TRUE(target.waitShown());
        p = target.widget("swatch").center();
        hit = windowOf(target, p);
        ASSERT_TRUE(hit.has_value());
    }
    ASSERT_TRUE(waitUntil([&] { return !windows.windowUnderPoint(p.x(), p.y()); }));

    const auto picture = capture(hit, 2400, p);
    ASSERT_TRUE(picture.has_value());
    // 640 x 460 at (100, 80), grown by 160 and 110 on each side, cut at the
    // screen's top left corner.
    EXPECT_EQ(picture->image.size(), QSize(900, 650));
    EXPECT_DOUBLE_EQ(picture->click.x, p.x() / 900.0);
    EXPECT_DOUBLE_EQ(picture->click.y, p.y() / 650.0);
}

TEST_F(StillCaptureTest, ClickOnNoWindowGivesAnAreaAroundTheClick)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_GE(screen.width(), 1000);
    ASSERT_GE(screen.height(), 700);
    ASSERT_FALSE(windows.windowUnderPoint(screen.center().x(), screen.center().y()).has_value());

    const auto middle = capture(std::nullopt, 2400, screen.center());
    ASSERT_TRUE(middle.has_value());
    EXPECT_EQ(middle->image.size(), QSize(900, 560));
    EXPECT_DOUBLE_EQ(middle->click.x, 0.5);
    EXPECT_DOUBLE_EQ(middle->click.y, 0.5);

    // Near the corner the screen's edge cuts the area.
    const auto corner = capture(std::nullopt, 2400, QPoint(100, 100));
    ASSERT_TRUE(corner.has_value());
    EXPECT_EQ(corner->image.size(), QSize(550, 380));
    EXPECT_DOUBLE_EQ(corner->click.x, 100.0 / 550);
    EXPECT_DOUBLE_EQ(corner->click.y, 100.0 / 380);
}

TEST_F(StillCaptureTest, OpenMenuGivesAnAreaAroundTheMenu)
{
    TargetProcess target({"--at", "500,400"});
    ASSERT_TRUE(target.waitShown());
    XTestInput input;
    input.click(target.widget("menu.File").center());
    const auto menu = target.waitEvent("menu");
    ASSERT_TRUE(menu.has_value());
    const QPoint p = TargetProcess::menuItem(*menu, "Open...").center();
    std::optional<WindowHit> hit;
    ASSERT_TRUE(waitUntil([&] {
        hit = windows.windowUnderPoint(p.x(), p.y());
        return hit && hit->layer == WindowLayer::popup;
    }));

    const auto picture = capture(hit, 2400, p);
    ASSERT_TRUE(picture.has_value());
    // The menu is small: the area is the smallest one, around its middle.
    EXPECT_EQ(picture->image.size(), QSize(900, 560));
    const double left = hit->bounds.x + hit->bounds.width / 2 - 450;
    const double top = hit->bounds.y + hit->bounds.height / 2 - 280;
    EXPECT_NEAR(picture->click.x, (p.x() - left) / 900, 1.0 / 900);
    EXPECT_NEAR(picture->click.y, (p.y() - top) / 560, 1.0 / 560);
}

// Pixels through shared memory are the server's own: the same as a plain
// get_image of the same area, for areas of growing and shrinking size (so a
// kept segment is reused, and replaced when too small), and a picture stays
// readable after the pool that made it is gone.
TEST_F(StillCaptureTest, SharedMemoryPicturesMatchTheServersCopy)
{
    TargetProcess target({"--at", "60,50"});
    ASSERT_TRUE(target.waitShown());
    ASSERT_TRUE(waitForColour(target.widget("swatch").center(), swatch));

    x11::X11Connection x;
    ASSERT_TRUE(x.isValid());
    std::optional<QImage> survivor;
    {
        x11::X11SharedImages shared(x);
        ASSERT_TRUE(shared.isAvailable()) << "the harness's server offers MIT-SHM";
        const QRect areas[] = {{60, 50, 640, 460}, {60, 50, 1, 1}, {0, 0, 801, 601}, {100, 90, 333, 77}};
        for (const QRect &area : areas) {
            SCOPED_TRACE(::testing::Message() << area.width() << "x" << area.height());
            // Asked of the pool itself, so a quiet fall-back to get_image
            // cannot pass for it.
            const auto viaShm = shared.grab(x.root(), area.x(), area.y(), area.width(), area.height(),
                                            x.screen()->root_depth == 32
                                                ? QImage::Format_ARGB32_Premultiplied
                                                : QImage::Format_RGB32);
            const auto viaGetImage = x11::grabDrawable(x, x.root(), area.x(), area.y(), area.width(),
                                                       area.height(), x.screen()->root_depth,
                                                       x.screen()->root_visual);
            ASSERT_TRUE(viaShm && viaGetImage);
            EXPECT_EQ(*viaShm, *viaGetImage);
            survivor = viaShm;
        }
        EXPECT_TRUE(shared.isAvailable());
    }
    ASSERT_TRUE(survivor);
    EXPECT_EQ(survivor->size(), QSize(333, 77));
    EXPECT_EQ(survivor->copy().size(), QSize(333, 77));

    ASSERT_TRUE(capture(std::nullopt, 0, target.widget("swatch").center()));
    EXPECT_TRUE(capturer.usesSharedMemory());
}

} // namespace
} // namespace tavelrow::live
