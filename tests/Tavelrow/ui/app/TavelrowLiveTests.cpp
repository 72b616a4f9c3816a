// The real tavelrow program on the live display: its icon in a real system
// tray (trayer), a second launch, and a desktop without a tray.
#include "LiveProgram.h"

namespace tavelrow::live {
namespace {

using TavelrowLive = LiveProgramTest;

TEST_F(TavelrowLive, ASecondLaunchShowsTheFirstOnesWindowAndEnds)
{
    TrayHost tray;
    ASSERT_TRUE(tray.isRunning());
    Program first(home.path());
    ASSERT_TRUE(first.started());
    ProcessWindows windows(first.pid());
    ASSERT_TRUE(waitUntil([&] { return windows.trayIcon().has_value(); }, 20000));
    EXPECT_FALSE(windows.mainWindow());

    Program second(home.path());
    ASSERT_TRUE(second.started());
    ASSERT_TRUE(second.ended());
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(waitUntil([&] { return windows.mainWindow().has_value(); }, 20000));
    const xcb_window_t window = windows.mainWindow()->id;
    EXPECT_TRUE(waitUntil([&] { return windows.activeWindow() == window; }, 20000))
        << "the shown window is not the active one";

    // Closing the window leaves the program running in the tray.
    windows.close(*windows.mainWindow());
    ASSERT_TRUE(waitUntil([&] { return !windows.mainWindow(); }, 20000));
    EXPECT_FALSE(first.ended(1000));
    EXPECT_TRUE(windows.trayIcon());

    // A later launch shows the window again.
    Program third(home.path());
    ASSERT_TRUE(third.started());
    ASSERT_TRUE(third.ended());
    EXPECT_TRUE(waitUntil([&] { return windows.mainWindow().has_value(); }, 20000));

    first.terminate();
    ASSERT_TRUE(first.ended());
    EXPECT_EQ(first.exitCode(), 0);
}

TEST_F(TavelrowLive, WithoutATrayTheWindowOpensAtLaunch)
{
    ASSERT_FALSE(selectionOwned("_NET_SYSTEM_TRAY_S0")) << "a tray host is still running";
    Program program(home.path());
    ASSERT_TRUE(program.started());
    ProcessWindows windows(program.pid());
    ASSERT_TRUE(waitUntil([&] { return windows.mainWindow().has_value(); }, 20000));
    EXPECT_FALSE(windows.trayIcon());
}

} // namespace
} // namespace tavelrow::live
