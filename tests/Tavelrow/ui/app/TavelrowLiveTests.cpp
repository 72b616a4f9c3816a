// The real tavelrow program on the live display: its icon in a real system
// tray (trayer), one that starts late, a second launch, and a desktop
// without a tray.
#include "LiveProgram.h"
#include "x11/SyntheticInput.h"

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
    ASSERT_TRUE(waitUntil([&] { return windows.trayIcon().has_value(); }));
    EXPECT_FALSE(windows.mainWindow());

    Program second(home.path());
    ASSERT_TRUE(second.started());
    ASSERT_TRUE(second.ended());
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(waitUntil([&] { return windows.mainWindow().has_value(); }));
    const xcb_window_t window = windows.mainWindow()->id;
    EXPECT_TRUE(waitUntil([&] { return windows.activeWindow() == window; }))
        << "the shown window is not the active one";

    // Closing the window leaves the program running in the tray.
    windows.close(*windows.mainWindow());
    ASSERT_TRUE(waitUntil([&] { return !windows.mainWindow(); }));
    EXPECT_FALSE(first.ended(1000));
    EXPECT_TRUE(windows.trayIcon());

    // A later launch shows the window again.
    Program third(home.path());
    ASSERT_TRUE(third.started());
    ASSERT_TRUE(third.ended());
    EXPECT_TRUE(waitUntil([&] { return windows.mainWindow().has_value(); }));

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
    ASSERT_TRUE(waitUntil([&] { return windows.mainWindow().has_value(); }));
    EXPECT_FALSE(windows.trayIcon());
}

TEST_F(TavelrowLive, ATrayThatStartsAfterTheProgramTakesInItsIcon)
{
    ASSERT_FALSE(selectionOwned("_NET_SYSTEM_TRAY_S0")) << "a tray host is still running";
    Program program(home.path());
    ASSERT_TRUE(program.started());
    ProcessWindows windows(program.pid());
    // The window shows once the program found no tray at launch.
    ASSERT_TRUE(waitUntil([&] { return windows.mainWindow().has_value(); }));
    EXPECT_FALSE(windows.trayIcon());

    TrayHost tray;
    ASSERT_TRUE(tray.isRunning());
    ASSERT_TRUE(waitUntil([&] { return windows.trayIcon().has_value(); }))
        << "the icon did not embed in the tray that came up later";

    // With the tray there, closing the window leaves the program in it.
    windows.close(*windows.mainWindow());
    ASSERT_TRUE(waitUntil([&] { return !windows.mainWindow(); }));
    EXPECT_FALSE(program.ended(3000));
    EXPECT_TRUE(windows.trayIcon());
}

TEST_F(TavelrowLive, WithoutATrayCtrlWWhileNotRecordingEndsTheProgram)
{
    ASSERT_FALSE(selectionOwned("_NET_SYSTEM_TRAY_S0")) << "a tray host is still running";
    Program program(home.path());
    ASSERT_TRUE(program.started());
    ProcessWindows windows(program.pid());
    ASSERT_TRUE(waitUntil([&] { return windows.mainWindow().has_value(); }));
    const xcb_window_t window = windows.mainWindow()->id;
    ASSERT_TRUE(waitUntil([&] { return windows.activeWindow() == window; }));

    testing::SyntheticInput input;
    ASSERT_TRUE(input.isValid());
    const xcb_keycode_t ctrl = input.keycodeNamed("LCTL");
    input.keyDown(ctrl);
    input.tap(input.keycodeNamed("AD02"));
    input.keyUp(ctrl);

    // Never a process left running with nothing on screen: here, with
    // nothing recording, it ends, and cleanly.
    const bool ended = program.ended();
    EXPECT_TRUE(ended || windows.mainWindow()) << "running on with no window";
    ASSERT_TRUE(ended);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
} // namespace tavelrow::live
