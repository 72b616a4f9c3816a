// Key positions and modifiers read from a real X server's keymap; run under
// scripts/harness (its Xvfb loads the standard evdev keymap).

#include "platform/InputModifiers.h"
#include "platform/portable/KeyPositions.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/XKeyboardMap.h"
#include "platform/x11/XkbSupport.h"

#include <gtest/gtest.h>

using namespace tavelrow;

namespace {

struct XKeyboardMapLive : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(connection.isValid()) << "needs an X display; run under scripts/harness";
        xkb = x11::enableXkb(connection.get()) >= 0;
        ASSERT_TRUE(xkb);
        byName.load(connection.get(), true);
        byEvdev.load(connection.get(), false);
    }

    x11::X11Connection connection;
    bool xkb = false;
    XKeyboardMap byName, byEvdev;
};

// On an evdev keymap the XKB name and the kernel number of every position
// must point at the same keycode; a slip in either column shows up here.
TEST_F(XKeyboardMapLive, NamesAndKernelNumbersAgreeForEveryPosition)
{
    int checked = 0;
    for (quint32 keyCode = 0; keyCode < 128; ++keyCode) {
        if (!KeyPositions::forKeyCode(keyCode))
            continue;
        SCOPED_TRACE(keyCode);
        const auto named = byName.keycodeFor(keyCode);
        if (!named)
            continue;  // a key this keymap does not have
        ++checked;
        EXPECT_EQ(named, byEvdev.keycodeFor(keyCode));
        EXPECT_EQ(byName.keyCodeFor(*named), keyCode);
    }
    EXPECT_GT(checked, 90);
}

TEST_F(XKeyboardMapLive, ModifierBitsRoundTripAndModifierKeysAreKnown)
{
    const quint32 all = InputModifier::shift | InputModifier::control | InputModifier::alt
        | InputModifier::super;
    for (quint32 bits = 0; bits <= all; ++bits)
        EXPECT_EQ(byName.modifiersFromMask(byName.modifierMask(bits)), bits) << bits;
    EXPECT_EQ(byName.modifierMask(InputModifier::alt), XCB_MOD_MASK_1);
    EXPECT_EQ(byName.modifierMask(InputModifier::super), XCB_MOD_MASK_4);
    EXPECT_EQ(byName.numLockMask(), XCB_MOD_MASK_2);

    for (const char *name : {"LFSH", "RCTL", "LALT", "LWIN", "CAPS"})
        EXPECT_TRUE(byName.isModifierKey(*byName.keycodeFor(KeyPositions::forXkbName(name)->keyCode)))
            << name;
    EXPECT_FALSE(byName.isModifierKey(*byName.keycodeFor(15)));
}

} // namespace
