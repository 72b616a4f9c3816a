// The live session itself: the target program comes up on the harness's
// display and synthesised clicks reach it, with and without a window manager.
#include "support/DesktopHelpers.h"
#include "support/LiveSession.h"
#include "support/TargetProcess.h"
#include "support/XTestInput.h"

#include <QScreen>
#include <QGuiApplication>

namespace tavelrow::live {
namespace {

class LiveSessionTest : public LiveTest {};

void expectTargetAnswersClicks(TargetProcess &target)
{
    ASSERT_TRUE(target.waitShown());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(screen.contains(target.window())) << "window off screen";
    for (const char *name : {"button", "checkbox", "radioSmall", "radioLarge", "nameField",
                             "passwordField", "combo", "list", "tab.Advanced", "menu.File",
                             "list.Beta", "swatch"}) {
        const QRect r = target.widget(name);
        EXPECT_FALSE(r.isEmpty()) << name;
        EXPECT_TRUE(target.window().contains(r)) << name;
    }

    XTestInput input;
    ASSERT_TRUE(input.isValid());
    input.click(target.widget("button").center());
    EXPECT_TRUE(target.waitEvent("clicked").has_value());
    input.click(target.widget("checkbox").center());
    const auto toggled = target.waitEvent("toggled");
    ASSERT_TRUE(toggled.has_value());
    EXPECT_TRUE(toggled->value("checked").toBool());
}

TEST_F(LiveSessionTest, TargetShowsAndTakesClicksWithoutWindowManager)
{
    TargetProcess target({"--at", "40,60"});
    expectTargetAnswersClicks(target);
    EXPECT_EQ(target.window().topLeft(), QPoint(40, 60));
    EXPECT_EQ(target.title(), "Tavelrow Test Target");
}

TEST_F(LiveSessionTest, TargetShowsAndTakesClicksUnderWindowManager)
{
    WindowManager wm;
    ASSERT_TRUE(wm.isRunning());
    TargetProcess target({"--window-title", "Managed Target"});
    expectTargetAnswersClicks(target);
    EXPECT_EQ(target.title(), "Managed Target");
    // The window manager's decoration lies around the client area.
    EXPECT_TRUE(target.frame().contains(target.window()));
    EXPECT_NE(target.frame(), target.window());
}

TEST_F(LiveSessionTest, TargetMovesPartlyOffScreen)
{
    TargetProcess target({"--at", "100,100"});
    ASSERT_TRUE(target.waitShown());
    ASSERT_TRUE(target.moveTo({-200, 300}));
    target.send("geometry");
    ASSERT_TRUE(target.waitEvent("geometry").has_value());
    EXPECT_EQ(target.window().topLeft(), QPoint(-200, 300));
}

TEST_F(LiveSessionTest, CompositingManagerTakesOverTheScreen)
{
    EXPECT_FALSE(selectionOwned("_NET_WM_CM_S0"));
    {
        CompositingManager compositor;
        ASSERT_TRUE(compositor.isRunning());
        EXPECT_TRUE(selectionOwned("_NET_WM_CM_S0"));
    }
    EXPECT_FALSE(selectionOwned("_NET_WM_CM_S0"));
}

} // namespace
} // namespace tavelrow::live
