// The window under a point, from the X11 window stack.
#include "platform/desktop/DesktopEntries.h"
#include "platform/x11/X11WindowLookup.h"
#include "support/DesktopHelpers.h"
#include "support/LiveSession.h"
#include "support/OwnWindow.h"
#include "support/TargetProcess.h"
#include "support/XTestInput.h"

namespace tavelrow::live {
namespace {

ScreenRect screenRect(const QRect &r)
{
    return ScreenRect{double(r.x()), double(r.y()), double(r.width()), double(r.height())};
}

class WindowLookupTest : public LiveTest {
protected:
    std::optional<WindowHit> windowAt(const QPoint &p) { return windows.windowUnderPoint(p.x(), p.y()); }

    // Waits until the window at the point belongs to the process.
    bool waitForOwner(const QPoint &p, qint64 pid)
    {
        return waitUntil([&] {
            const auto w = windowAt(p);
            return w && w->pid == pid;
        });
    }

    DesktopEntries entries{{}, "C"};
    X11WindowLookup windows{entries};
};

TEST_F(WindowLookupTest, TargetWindowWithoutWindowManager)
{
    TargetProcess target({"--at", "120,90"});
    ASSERT_TRUE(target.waitShown());
    const QPoint p = target.widget("button").center();
    ASSERT_TRUE(waitForOwner(p, target.pid()));
    const WindowHit hit = *windowAt(p);
    EXPECT_EQ(hit.bounds, screenRect(target.window()));
    EXPECT_EQ(hit.layer, WindowLayer::normal);
    EXPECT_EQ(hit.title, "Tavelrow Test Target");
    // No desktop entry: the window class names the application.
    EXPECT_EQ(hit.owner, "tavelrow-test-target");
    EXPECT_NE(hit.id, 0u);

    // Just outside the window there is nothing.
    const QRect w = target.window();
    EXPECT_FALSE(windowAt(w.topLeft() - QPoint(1, 1)).has_value());
    EXPECT_FALSE(windowAt(QPoint(w.right() + 1, w.center().y())).has_value());
    EXPECT_TRUE(windowAt(w.topLeft()).has_value());
}

TEST_F(WindowLookupTest, TargetWindowUnderWindowManagerIncludesItsFrame)
{
    WindowManager wm;
    ASSERT_TRUE(wm.isRunning());
    TargetProcess target({"--window-title", "Managed"});
    ASSERT_TRUE(target.waitShown());
    const QPoint p = target.widget("button").center();
    ASSERT_TRUE(waitForOwner(p, target.pid()));
    const WindowHit hit = *windowAt(p);
    EXPECT_EQ(hit.bounds, screenRect(target.frame()));
    EXPECT_EQ(hit.layer, WindowLayer::normal);
    EXPECT_EQ(hit.title, "Managed");

    // The title bar belongs to the window too.
    const QPoint titleBar(target.window().center().x(), (target.frame().top() + target.window().top()) / 2);
    ASSERT_LT(target.frame().top(), target.window().top());
    const auto onTitleBar = windowAt(titleBar);
    ASSERT_TRUE(onTitleBar.has_value());
    EXPECT_EQ(onTitleBar->id, hit.id);
}

TEST_F(WindowLookupTest, FrontMostOfOverlappingWindowsIsReturned)
{
    TargetProcess back({"--at", "100,100", "--window-title", "Back"});
    ASSERT_TRUE(back.waitShown());
    TargetProcess front({"--at", "400,300", "--window-title", "Front"});
    ASSERT_TRUE(front.waitShown());
    const QPoint overlap(450, 350);
    const QPoint backOnly(150, 150);
    ASSERT_TRUE(waitForOwner(overlap, front.pid()));
    EXPECT_EQ(windowAt(overlap)->title, "Front");
    EXPECT_EQ(windowAt(backOnly)->title, "Back");
}

TEST_F(WindowLookupTest, NearlyTransparentWindowIsLookedThrough)
{
    TargetProcess back({"--at", "100,100", "--window-title", "Back"});
    ASSERT_TRUE(back.waitShown());
    TargetProcess ghost({"--at", "300,250", "--window-title", "Ghost", "--opacity", "0.04"});
    ASSERT_TRUE(ghost.waitShown());
    TargetProcess faint({"--at", "300,250", "--window-title", "Faint", "--opacity", "0.2"});
    ASSERT_TRUE(faint.waitShown());
    const QPoint overlap(350, 300);
    // The faint one is on top and still counts; once it is gone the ghost
    // below it does not.
    ASSERT_TRUE(waitForOwner(overlap, faint.pid()));
    faint.send("quit");
    ASSERT_TRUE(waitForOwner(overlap, back.pid()));
    EXPECT_EQ(windowAt(overlap)->title, "Back");
}

TEST_F(WindowLookupTest, OwnWindowIsSkippedButRecognised)
{
    TargetProcess target({"--at", "100,100"});
    ASSERT_TRUE(target.waitShown());
    const QRect ownRect(200, 200, 150, 100);
    OwnWindow own(ownRect, Qt::green);
    ASSERT_TRUE(own.waitShown());
    const QPoint p = ownRect.center();
    ASSERT_TRUE(waitUntil([&] { return windows.isOwnWindowAt(p.x(), p.y()); }));
    const auto hit = windowAt(p);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->pid, target.pid());
    // Beside our window the front-most window is not ours.
    EXPECT_FALSE(windows.isOwnWindowAt(150, 150));
}

TEST_F(WindowLookupTest, OpenMenuLiesOnAHigherLayer)
{
    TargetProcess target({"--at", "100,100"});
    ASSERT_TRUE(target.waitShown());
    XTestInput input;
    input.click(target.widget("menu.File").center());
    const auto menu = target.waitEvent("menu");
    ASSERT_TRUE(menu.has_value());
    const QRect item = TargetProcess::menuItem(*menu, "Open...");
    std::optional<WindowHit> hit;
    ASSERT_TRUE(waitUntil([&] {
        hit = windowAt(item.center());
        return hit && hit->layer != WindowLayer::normal;
    }));
    EXPECT_EQ(hit->layer, WindowLayer::popup);
    EXPECT_EQ(hit->pid, target.pid());
    EXPECT_TRUE(hit->bounds.contains(item.x(), item.y()));
}

TEST_F(WindowLookupTest, ActiveWindowFollowsTheKeyboardFocus)
{
    WindowManager wm;
    ASSERT_TRUE(wm.isRunning());
    TargetProcess first({"--window-title", "First"});
    ASSERT_TRUE(first.waitShown());
    TargetProcess second({"--window-title", "Second"});
    ASSERT_TRUE(second.waitShown());
    EXPECT_TRUE(waitUntil([&] {
        const auto active = windows.activeWindow();
        return active && active->pid == second.pid();
    }));
    first.send("focus button");
    EXPECT_TRUE(waitUntil([&] {
        const auto active = windows.activeWindow();
        return active && active->title == QString("First");
    }));
}

} // namespace
} // namespace tavelrow::live
