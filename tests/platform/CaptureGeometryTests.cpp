#include "platform/portable/CaptureGeometry.h"

#include <gtest/gtest.h>

namespace tavelrow {
namespace {

const ScreenRect display{0, 0, 1920, 1080};

struct RegionCase {
    const char *what;
    std::optional<ScreenRect> around;
    double x, y;
    ScreenRect display;
    std::optional<ScreenRect> expected;
};

TEST(CaptureGeometry, RegionAroundWindowOrClick)
{
    const RegionCase cases[] = {
        {"no window: the smallest area centred on the click", std::nullopt, 960, 540, display,
         ScreenRect{510, 260, 900, 560}},
        {"no window near the corner: cut by the display", std::nullopt, 100, 100, display,
         ScreenRect{0, 0, 550, 380}},
        {"small menu: widened around its middle", ScreenRect{800, 400, 200, 300}, 900, 500, display,
         ScreenRect{450, 270, 900, 560}},
        {"large window: grown by the margins only", ScreenRect{400, 200, 800, 500}, 500, 300, display,
         ScreenRect{240, 90, 1120, 720}},
        {"odd width: snapped outwards to whole pixels", ScreenRect{1000, 500, 101, 40}, 1001, 501,
         display, ScreenRect{600, 240, 901, 560}},
        {"second display: cut by that display", std::nullopt, 2000, 100,
         ScreenRect{1920, 0, 1280, 1024}, ScreenRect{1920, 0, 530, 380}},
        {"nothing of it on the display", ScreenRect{5000, 5000, 10, 10}, 5005, 5005, display,
         std::nullopt},
        {"one pixel wide on the display", ScreenRect{-739, 300, 580, 300}, 0, 400, display,
         std::nullopt},
    };
    for (const RegionCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CaptureGeometry::regionAround(c.around, c.x, c.y, c.display), c.expected);
    }
}

TEST(CaptureGeometry, DisplayHoldingThePointElseTheFirst)
{
    const QList<ScreenRect> displays{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    EXPECT_EQ(CaptureGeometry::displayFor(displays, 100, 100), displays[0]);
    EXPECT_EQ(CaptureGeometry::displayFor(displays, 1920, 10), displays[1]);
    EXPECT_EQ(CaptureGeometry::displayFor(displays, 5000, 5000), displays[0]);
    EXPECT_EQ(CaptureGeometry::displayFor({}, 0, 0), std::nullopt);
}

TEST(CaptureGeometry, ClickPointIsAFractionPulledIntoThePicture)
{
    const ScreenRect area{100, 50, 400, 200};
    EXPECT_EQ(CaptureGeometry::clickPoint(area, 300, 100), (NormPoint{0.5, 0.25}));
    EXPECT_EQ(CaptureGeometry::clickPoint(area, 100, 50), (NormPoint{0, 0}));
    // A click just beside a clipped window still lands on its edge.
    EXPECT_EQ(CaptureGeometry::clickPoint(area, 40, 400), (NormPoint{0, 1}));
}

} // namespace
} // namespace tavelrow
