// The global shortcut against a real X server: run under scripts/harness.

#include "Tavelrow/engine/Hotkeys.h"
#include "platform/GlobalKeyGrab.h"
#include "platform/InputModifiers.h"
#include "platform/x11/XkbSupport.h"
#include "support/LiveSession.h"
#include "x11/SyntheticInput.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace tavelrow;
using tavelrow::testing::SyntheticInput;

namespace {

constexpr quint32 keyR = 15;
constexpr quint32 ctrlAltSuper = InputModifier::control | InputModifier::alt | InputModifier::super;
constexpr int patience = tavelrow::live::patienceMs;

class HotkeysLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(input.isValid()) << "needs an X display with XTest; run under scripts/harness";
        grab = makeX11KeyGrab();
        hotkeys = std::make_unique<Hotkeys>(*grab);
    }

    void TearDown() override
    {
        hotkeys.reset();
        grab.reset();
    }

    bool registerStandard()
    {
        return hotkeys->registerHotkey(keyR, ctrlAltSuper, [this] { ++fired; });
    }

    // Ctrl+Alt+Super and then the key; `held` keeps the key down for that
    // many auto-repeat periods before letting go.
    void pressShortcut(xcb_keycode_t key, int heldRepeats = 0)
    {
        const xcb_keycode_t mods[] = {input.keycodeNamed("LCTL"), input.keycodeNamed("LALT"),
                                      input.keycodeNamed("LWIN")};
        for (xcb_keycode_t m : mods)
            input.keyDown(m);
        input.keyDown(key);
        if (heldRepeats > 0)
            QTest::qWait(repeatDelay() + heldRepeats * repeatInterval());
        input.keyUp(key);
        for (xcb_keycode_t m : mods)
            input.keyUp(m);
    }

    // Whether another client could take the combination, with the lock
    // bits `locks` on, right now; it cannot while our grab holds it.
    bool combinationFree(xcb_keycode_t key, quint16 locks = 0)
    {
        xcb_connection_t *c = input.connection();
        const quint16 mask = input.keymap().modifierMask(ctrlAltSuper) | locks;
        auto error = x11::reply(xcb_request_check(
            c, xcb_grab_key_checked(c, 1, input.root(), mask, key, XCB_GRAB_MODE_ASYNC,
                                    XCB_GRAB_MODE_ASYNC)));
        if (error)
            return false;
        xcb_ungrab_key(c, key, input.root(), mask);
        x11::reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        return true;
    }

    int repeatDelay() { return controls().first; }
    int repeatInterval() { return controls().second; }

    std::pair<int, int> controls()
    {
        xcb_connection_t *c = input.connection();
        auto reply = x11::reply(xcb_xkb_get_controls_reply(
            c, xcb_xkb_get_controls(c, XCB_XKB_ID_USE_CORE_KBD), nullptr));
        if (!reply)
            return {660, 40};
        return {reply->repeatDelay, reply->repeatInterval};
    }

    SyntheticInput input;
    std::unique_ptr<GlobalKeyGrab> grab;
    std::unique_ptr<Hotkeys> hotkeys;
    int fired = 0;
};

TEST_F(HotkeysLive, HoldingTheKeysFiresOnce)
{
    const xcb_keycode_t r = input.keycode(keyR);

    // First make sure the server repeats a held key at all; otherwise this
    // test could not tell a repeat-proof grab from a lucky one.
    {
        x11::X11Connection probe;
        xcb_connection_t *c = probe.get();
        const quint16 mask = input.keymap().modifierMask(ctrlAltSuper);
        ASSERT_FALSE(x11::reply(xcb_request_check(
            c, xcb_grab_key_checked(c, 1, probe.root(), mask, r, XCB_GRAB_MODE_ASYNC,
                                    XCB_GRAB_MODE_ASYNC))));
        pressShortcut(r, 4);
        x11::reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        int probePresses = 0;
        while (auto event = x11::reply(xcb_poll_for_event(c)))
            if ((event->response_type & 0x7f) == XCB_KEY_PRESS)
                ++probePresses;
        ASSERT_GT(probePresses, 1) << "the display does not auto-repeat held keys";
    }

    ASSERT_TRUE(registerStandard());
    pressShortcut(r, 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired >= 1; }, patience));
    // A second, short press: once it is seen, every event of the long press
    // before it has been handled too.
    pressShortcut(r);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired >= 2; }, patience));
    EXPECT_EQ(fired, 2);
}

TEST_F(HotkeysLive, FiresWithLocksOn)
{
    for (const char *lock : {"NMLK", "CAPS"}) {
        SCOPED_TRACE(lock);
        fired = 0;
        ASSERT_TRUE(registerStandard());
        const xcb_keycode_t lockKey = input.keycodeNamed(lock);
        ASSERT_NE(lockKey, 0);
        input.tap(lockKey);  // lock on
        pressShortcut(input.keycode(keyR));
        const bool seen = QTest::qWaitFor([&] { return fired == 1; }, patience);
        input.tap(lockKey);  // lock off again for the tests after this one
        EXPECT_TRUE(seen);
    }
}

TEST_F(HotkeysLive, RefusedWhileAnotherClientHoldsTheCombination)
{
    // A shortcut registered before must be gone after the refused attempt.
    ASSERT_TRUE(hotkeys->registerHotkey(keyR, InputModifier::control | InputModifier::alt,
                                        [this] { ++fired; }));

    x11::X11Connection other;
    xcb_connection_t *c = other.get();
    const xcb_keycode_t r = input.keycode(keyR);
    const quint16 mask = input.keymap().modifierMask(ctrlAltSuper);
    ASSERT_FALSE(x11::reply(xcb_request_check(
        c, xcb_grab_key_checked(c, 1, other.root(), mask, r, XCB_GRAB_MODE_ASYNC,
                                XCB_GRAB_MODE_ASYNC))));

    EXPECT_FALSE(registerStandard());
    EXPECT_FALSE(hotkeys->isRegistered());
    // Nothing of the refused attempt is left behind on the server, not even
    // the variants with Caps Lock or Num Lock that were not taken: once the
    // other client lets go, the combination is free for anyone.
    xcb_ungrab_key(c, r, other.root(), mask);
    x11::reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    const quint16 numLock = input.keymap().numLockMask();
    ASSERT_NE(numLock, 0);
    for (const quint16 locks : {quint16(0), quint16(XCB_MOD_MASK_LOCK), numLock,
                                quint16(numLock | XCB_MOD_MASK_LOCK)})
        EXPECT_TRUE(combinationFree(r, locks)) << "lock bits " << locks;
    const quint16 ctrlAlt = input.keymap().modifierMask(InputModifier::control | InputModifier::alt);
    EXPECT_FALSE(x11::reply(xcb_request_check(
        c, xcb_grab_key_checked(c, 1, other.root(), ctrlAlt, r, XCB_GRAB_MODE_ASYNC,
                                XCB_GRAB_MODE_ASYNC))))
        << "the earlier shortcut is still grabbed";
}

TEST_F(HotkeysLive, SilentAfterUnregister)
{
    const xcb_keycode_t r = input.keycode(keyR);
    ASSERT_TRUE(registerStandard());
    hotkeys->unregisterHotkey();
    EXPECT_TRUE(combinationFree(r));
    pressShortcut(r);

    // Register again and press: when that press arrives, the one before it
    // would have arrived already.
    int later = 0;
    ASSERT_TRUE(hotkeys->registerHotkey(keyR, ctrlAltSuper, [&] { ++later; }));
    pressShortcut(r);
    ASSERT_TRUE(QTest::qWaitFor([&] { return later == 1; }, patience));
    EXPECT_EQ(fired, 0);
}

TEST_F(HotkeysLive, FollowsAKeymapChange)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString original = dir.filePath("original.xkb");
    const QString changed = dir.filePath("changed.xkb");
    const QString display = qEnvironmentVariable("DISPLAY");
    ASSERT_EQ(QProcess::execute("xkbcomp", {"-xkb", display, original}), 0);

    // The same keymap with the R and T positions on each other's keycodes.
    QFile in(original);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(in.readAll());
    const QRegularExpression r(QStringLiteral(R"(<AD04>\s*=\s*(\d+);)"));
    const QRegularExpression t(QStringLiteral(R"(<AD05>\s*=\s*(\d+);)"));
    const auto rMatch = r.match(text), tMatch = t.match(text);
    ASSERT_TRUE(rMatch.hasMatch() && tMatch.hasMatch());
    const int oldR = rMatch.captured(1).toInt(), oldT = tMatch.captured(1).toInt();
    text.replace(r, QStringLiteral("<AD04> = %1;").arg(oldT));
    text.replace(t, QStringLiteral("<AD05> = %1;").arg(oldR));
    QFile out(changed);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
    out.close();

    ASSERT_TRUE(registerStandard());
    ASSERT_EQ(QProcess::execute("xkbcomp", {"-w", "0", changed, display}), 0);
    struct Restore {
        QString file, display;
        ~Restore() { QProcess::execute("xkbcomp", {"-w", "0", file, display}); }
    } restore{original, display};

    // The grab moves to the R position's new keycode.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !combinationFree(xcb_keycode_t(oldT)); }, patience));
    EXPECT_TRUE(combinationFree(xcb_keycode_t(oldR)));
    pressShortcut(xcb_keycode_t(oldR));
    pressShortcut(xcb_keycode_t(oldT));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired >= 1; }, patience));
    EXPECT_EQ(fired, 1);
}

// The server announces a new keyboard map whenever typing moves from one
// keyboard to another, mostly with the very same keys in it. The shortcut
// must stay grabbed throughout: pressed right then, it would otherwise go
// to the focused window. Presses keep coming from a thread of their own
// while the unchanged map is loaded again and again.
TEST_F(HotkeysLive, StaysGrabbedWhileAnUnchangedMapIsLoaded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString keymap = dir.filePath("keymap.xkb");
    const QString display = qEnvironmentVariable("DISPLAY");
    ASSERT_EQ(QProcess::execute("xkbcomp", {"-xkb", display, keymap}), 0);
    ASSERT_TRUE(registerStandard());

    std::atomic<bool> stop = false;
    std::atomic<int> pressed = 0;
    std::thread presser([&] {
        SyntheticInput own;
        const xcb_keycode_t mods[] = {own.keycodeNamed("LCTL"), own.keycodeNamed("LALT"),
                                      own.keycodeNamed("LWIN")};
        const xcb_keycode_t r = own.keycode(keyR);
        while (!stop) {
            for (xcb_keycode_t m : mods)
                own.keyDown(m);
            own.tap(r);
            for (xcb_keycode_t m : mods)
                own.keyUp(m);
            ++pressed;
        }
    });
    bool loaded = true;
    for (int i = 0; i < 4 && loaded; ++i) {
        loaded = QProcess::execute("xkbcomp", {"-w", "0", keymap, display}) == 0;
        // Lets the grab see the new map while the presses go on.
        const int seen = pressed;
        (void)QTest::qWaitFor([&] { return pressed > seen + 20; }, patience);
    }
    stop = true;
    presser.join();
    ASSERT_TRUE(loaded);

    ASSERT_GT(pressed, 0);
    (void)QTest::qWaitFor([&] { return fired >= pressed; }, patience);
    EXPECT_EQ(fired, pressed);
}

} // namespace
