#include "Tavelrow/engine/Hotkeys.h"
#include "platform/fake/FakeKeyGrab.h"

#include <gtest/gtest.h>

using namespace tavelrow;

namespace {

constexpr quint32 keyR = 15, keyT = 17;
constexpr quint32 standardModifiers = 14;  // control, option, command

struct HotkeysTest : ::testing::Test {
    FakeKeyGrab grab;
    Hotkeys hotkeys{grab};
    int first = 0, second = 0;
};

TEST_F(HotkeysTest, RegisteringTheSameCombinationTwiceKeepsOneGrab)
{
    EXPECT_TRUE(hotkeys.registerHotkey(keyR, standardModifiers, [&] { ++first; }));
    EXPECT_TRUE(hotkeys.registerHotkey(keyR, standardModifiers, [&] { ++second; }));
    grab.press();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(grab.handlerInstalls, 1);
}

TEST_F(HotkeysTest, ARefusedCombinationLeavesNoShortcut)
{
    ASSERT_TRUE(hotkeys.registerHotkey(keyT, standardModifiers, [&] { ++first; }));
    grab.taken.insert({keyR, standardModifiers});

    EXPECT_FALSE(hotkeys.registerHotkey(keyR, standardModifiers, [&] { ++second; }));
    EXPECT_FALSE(hotkeys.isRegistered());
    EXPECT_FALSE(grab.grabbed);
    hotkeys.handlePress();
    EXPECT_EQ(first + second, 0);
}

TEST_F(HotkeysTest, AGrabLostByItselfUnregistersAndTellsTheOwnerOnce)
{
    int lost = 0;
    hotkeys.setLostHandler([&] { ++lost; });
    ASSERT_TRUE(hotkeys.registerHotkey(keyR, standardModifiers, [&] { ++first; }));

    grab.lose();
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(hotkeys.isRegistered());
    hotkeys.handlePress();
    EXPECT_EQ(first, 0);

    // Losing nothing, or unregistering on purpose, is no news.
    grab.lose();
    ASSERT_TRUE(hotkeys.registerHotkey(keyR, standardModifiers, [&] { ++first; }));
    hotkeys.unregisterHotkey();
    EXPECT_EQ(lost, 1);
}

TEST_F(HotkeysTest, UnregisterDropsTheHandlerAndALaterRegisterWorks)
{
    ASSERT_TRUE(hotkeys.registerHotkey(keyR, standardModifiers, [&] { ++first; }));
    hotkeys.unregisterHotkey();
    EXPECT_FALSE(grab.grabbed);
    hotkeys.handlePress();  // a press with no handler does nothing
    EXPECT_EQ(first, 0);

    ASSERT_TRUE(hotkeys.registerHotkey(keyR, standardModifiers, [&] { ++second; }));
    grab.press();
    EXPECT_EQ(second, 1);
    EXPECT_EQ(grab.handlerInstalls, 1);
}

TEST_F(HotkeysTest, AHandlerMayRegisterAgainWhileItRuns)
{
    ASSERT_TRUE(hotkeys.registerHotkey(keyR, standardModifiers, [&] {
        ++first;
        hotkeys.registerHotkey(keyT, standardModifiers, [&] { ++second; });
        ++first;  // still alive after its own replacement
    }));
    grab.press();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(grab.grabbed, (FakeKeyGrab::Combination{keyT, standardModifiers}));
}

} // namespace
