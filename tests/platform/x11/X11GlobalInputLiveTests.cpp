// Global presses read from a real X server; run under scripts/harness.

#include "platform/GlobalInput.h"
#include "platform/InputModifiers.h"
#include "support/LiveSession.h"
#include "x11/SyntheticInput.h"

#include <QMenu>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tavelrow;
using tavelrow::testing::SyntheticInput;

namespace {

constexpr int patience = tavelrow::live::patienceMs;

// Every case runs on both sources of presses: the record stream and, as
// for a server without RECORD, raw events.
class X11GlobalInputLive : public ::testing::TestWithParam<X11PressSource> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(input.isValid()) << "needs an X display with XTest; run under scripts/harness";
        global = makeX11GlobalInput([] { return ClickLimits{400, 4}; }, source());
    }

    virtual X11PressSource source() const { return GetParam(); }

    void TearDown() override
    {
        global.reset();
        // Back to an idle pointer and keyboard for the next test.
        input.moveTo({5, 5});
    }

    void watchBoth()
    {
        ASSERT_TRUE(global->watchMouse([this](const MouseDown &d) { clicks.push_back(d); }));
        ASSERT_TRUE(global->watchKeys([this](const KeyDown &d) { keys.push_back(d); }));
    }

    bool waitForClicks(size_t n)
    {
        return QTest::qWaitFor([&] { return clicks.size() >= n; }, patience);
    }
    bool waitForKeys(size_t n)
    {
        return QTest::qWaitFor([&] { return keys.size() >= n; }, patience);
    }

    // The pointer position and the focus are read when a press is handled,
    // so a test that moves on must first see the press arrive, as a person
    // would be slower than this program. `total` counts every report so far.
    void clickAndWait(QPoint p, size_t total, int button = 1)
    {
        input.click(p, button);
        ASSERT_TRUE(waitForClicks(total));
    }
    void tapAndWait(xcb_keycode_t key, size_t total)
    {
        input.tap(key);
        ASSERT_TRUE(waitForKeys(total));
    }

    SyntheticInput input;
    std::unique_ptr<GlobalInput> global;
    std::vector<MouseDown> clicks;
    std::vector<KeyDown> keys;
};

TEST_P(X11GlobalInputLive, ButtonsPositionsAndClickCounts)
{
    watchBoth();
    input.click({100, 120});
    input.click({100, 120});
    clickAndWait({101, 121}, 3);
    clickAndWait({300, 40}, 4, 3);
    input.click({300, 40}, 2); // middle button: not reported
    clickAndWait({500, 50}, 5);
    const std::vector<std::pair<MouseDown::Button, int>> expected{{MouseDown::Button::Left, 1},
                                                                  {MouseDown::Button::Left, 2},
                                                                  {MouseDown::Button::Left, 3},
                                                                  {MouseDown::Button::Right, 1},
                                                                  {MouseDown::Button::Left, 1}};
    ASSERT_EQ(clicks.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(clicks[i].button, expected[i].first) << i;
        EXPECT_EQ(clicks[i].clickCount, expected[i].second) << i;
        EXPECT_EQ(clicks[i].modifiers, 0u) << i;
        EXPECT_FALSE(clicks[i].inOwnWindow) << i;
    }
    EXPECT_EQ(clicks[2].position, QPoint(101, 121));
    EXPECT_EQ(clicks[3].position, QPoint(300, 40));
    EXPECT_EQ(clicks[4].position, QPoint(500, 50));
}

TEST_P(X11GlobalInputLive, ButtonsGoThroughThePointerMapping)
{
    xcb_connection_t *c = input.connection();
    auto current =
        x11::reply(xcb_get_pointer_mapping_reply(c, xcb_get_pointer_mapping(c), nullptr));
    ASSERT_TRUE(current);
    std::vector<uint8_t> original(xcb_get_pointer_mapping_map(current.get()),
                                  xcb_get_pointer_mapping_map(current.get())
                                      + xcb_get_pointer_mapping_map_length(current.get()));
    std::vector<uint8_t> swapped = original;
    ASSERT_GE(swapped.size(), 3u);
    std::swap(swapped[0], swapped[2]); // left-handed
    struct Restore {
        xcb_connection_t *c;
        std::vector<uint8_t> map;
        ~Restore()
        {
            x11::reply(xcb_set_pointer_mapping_reply(
                c, xcb_set_pointer_mapping(c, uint8_t(map.size()), map.data()), nullptr));
        }
    } restore{c, original};
    auto set = x11::reply(xcb_set_pointer_mapping_reply(
        c, xcb_set_pointer_mapping(c, uint8_t(swapped.size()), swapped.data()), nullptr));
    ASSERT_TRUE(set && set->status == XCB_MAPPING_STATUS_SUCCESS);

    watchBoth();
    input.click({50, 50}, 1);
    input.click({60, 60}, 3);
    ASSERT_TRUE(waitForClicks(2));
    EXPECT_EQ(clicks[0].button, MouseDown::Button::Right);
    EXPECT_EQ(clicks[1].button, MouseDown::Button::Left);
}

// The modifiers are those held when the press happened, even when they are
// let go before this program gets to the event.
TEST_P(X11GlobalInputLive, ModifiersAreThoseHeldAtThePress)
{
    watchBoth();
    const xcb_keycode_t ctrl = input.keycodeNamed("LCTL"), alt = input.keycodeNamed("LALT"),
                        super = input.keycodeNamed("LWIN"), shift = input.keycodeNamed("LFSH"),
                        a = input.keycodeNamed("AC01");
    input.keyDown(ctrl);
    input.click({200, 200});
    input.keyUp(ctrl);
    input.click({400, 200});

    input.keyDown(shift); // modifier keys alone report nothing
    input.tap(a);
    input.keyUp(shift);
    input.keyDown(ctrl);
    input.tap(a);
    input.keyUp(ctrl);
    input.keyDown(alt);
    input.tap(a);
    input.keyUp(alt);
    input.keyDown(super);
    input.tap(a);
    input.keyUp(super);
    input.tap(a);

    ASSERT_TRUE(waitForClicks(2));
    EXPECT_EQ(clicks[0].modifiers, InputModifier::control);
    EXPECT_EQ(clicks[1].modifiers, 0u);
    ASSERT_TRUE(waitForKeys(5));
    const std::vector<quint32> expected{InputModifier::shift, InputModifier::control,
                                        InputModifier::alt, InputModifier::super, 0};
    ASSERT_EQ(keys.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(keys[i].modifiers, expected[i]) << i;
}

TEST_P(X11GlobalInputLive, PressesInOurOwnWindowsAreMarked)
{
    QWidget own;
    own.setGeometry(600, 300, 200, 150);
    own.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&own));
    xcb_connection_t *c = input.connection();
    const auto ownWindow = xcb_window_t(own.winId());

    watchBoth();
    clickAndWait({700, 370}, 1);
    clickAndWait({20, 900}, 2);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, ownWindow, XCB_CURRENT_TIME);
    tapAndWait(input.keycodeNamed("AC01"), 1);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT,
                        XCB_CURRENT_TIME);
    tapAndWait(input.keycodeNamed("AC01"), 2);
    EXPECT_TRUE(clicks[0].inOwnWindow);
    EXPECT_FALSE(clicks[1].inOwnWindow);
    EXPECT_TRUE(keys[0].inOwnWindow);
    EXPECT_FALSE(keys[1].inOwnWindow);
}

TEST_P(X11GlobalInputLive, NothingIsReportedAfterStopping)
{
    watchBoth();
    global->stopWatching();
    input.click({100, 100});
    input.tap(input.keycodeNamed("AC01"));

    // Watch again and press once more: when that arrives, anything sent
    // before it would have arrived too.
    ASSERT_TRUE(global->watchMouse([this](const MouseDown &d) { clicks.push_back(d); }));
    input.click({100, 100});
    ASSERT_TRUE(waitForClicks(1));
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_TRUE(keys.empty());
    // A new series: the press before the restart does not make this a
    // double click.
    EXPECT_EQ(clicks[0].clickCount, 1);
}

INSTANTIATE_TEST_SUITE_P(Sources, X11GlobalInputLive,
                         ::testing::Values(X11PressSource::recordWhereAvailable,
                                           X11PressSource::rawEvents),
                         [](const ::testing::TestParamInfo<X11PressSource> &info) {
                             return info.param == X11PressSource::rawEvents ? "RawEvents"
                                                                            : "Recorded";
                         });

// What only recorded presses can tell.
class X11RecordedInputLive : public X11GlobalInputLive {
protected:
    X11PressSource source() const override { return X11PressSource::recordWhereAvailable; }

    // The reader can ask the server nothing while `act` runs.
    template <typename Act>
    void whileTheServerIsHeld(Act act)
    {
        input.holdServer();
        act();
        input.releaseServer();
    }
};

// Short presses with the pointer moving on right after, read only once the
// pointer is elsewhere: each is reported where and when it happened, with
// the modifiers held at it.
TEST_F(X11RecordedInputLive, PressesAreReadWhereTheyHappenedThoughThePointerMovedOn)
{
    watchBoth();
    const QPoint points[] = {{100, 100}, {300, 140}, {300, 140}, {520, 400}};
    const xcb_keycode_t ctrl = input.keycodeNamed("LCTL");
    whileTheServerIsHeld([&] {
        for (const QPoint &p : points) {
            input.moveTo(p);
            if (p == points[3])
                input.keyDown(ctrl);
            input.buttonDown(1);
            QThread::msleep(12);
            input.buttonUp(1);
            if (p == points[3])
                input.keyUp(ctrl);
            input.moveTo(p + QPoint(200, 150));
        }
    });
    ASSERT_TRUE(waitForClicks(std::size(points)));
    ASSERT_EQ(clicks.size(), std::size(points));
    const int counts[] = {1, 1, 2, 1};
    for (size_t i = 0; i < std::size(points); ++i) {
        EXPECT_EQ(clicks[i].position, points[i]) << i;
        EXPECT_EQ(clicks[i].clickCount, counts[i]) << i;
        EXPECT_EQ(clicks[i].modifiers, i == 3 ? InputModifier::control : 0u) << i;
    }
}

// Of the windows mapped after a press, only those that were not on the
// screen at the press came after it: a window asked to map again while it
// is on the screen (XMapRaised, as programs and window managers send to
// bring a window to the front) did not.
TEST_F(X11RecordedInputLive, WindowsThatCameOnTheScreenAfterAPress)
{
    xcb_connection_t *c = input.connection();
    const auto newWindow = [c](qint16 x) {
        const xcb_window_t w = xcb_generate_id(c);
        const uint32_t overrideRedirect = 1;
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, x, 600, 80, 60, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        return w;
    };
    const auto mapRaised = [c](xcb_window_t w) {
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_map_window(c, w);
    };
    const auto sync = [c] { free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); };
    const xcb_window_t onScreen = newWindow(100);
    const xcb_window_t notYet = newWindow(300);
    mapRaised(onScreen);
    sync();
    watchBoth();

    clickAndWait({900, 900}, 1);
    mapRaised(onScreen);
    mapRaised(notYet);
    sync();
    EXPECT_EQ(global->windowsMappedSince(clicks[0].mark), QList<quint32>{notYet});

    xcb_destroy_window(c, onScreen);
    xcb_destroy_window(c, notYet);
    sync();
}

// A menu of ours takes the keyboard while the input focus stays with the
// window that had it: keys typed into the menu, the one that closes it
// included, went to us; keys after it did not.
TEST_F(X11RecordedInputLive, KeysTypedIntoOurOwnMenuAreMarked)
{
    xcb_connection_t *c = input.connection();
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT,
                        XCB_CURRENT_TIME);
    input.moveTo({1000, 900});
    watchBoth();

    QMenu menu;
    menu.addAction("One");
    menu.addAction("Two");
    menu.popup({200, 200});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    tapAndWait(input.keycodeNamed("DOWN"), 1);
    tapAndWait(input.keycodeNamed("ESC"), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu.isVisible(); }));
    // The keys that follow go to the focus again.
    tapAndWait(input.keycodeNamed("AC01"), 3);
    EXPECT_TRUE(keys[0].inOwnWindow);
    EXPECT_TRUE(keys[1].inOwnWindow);
    EXPECT_FALSE(keys[2].inOwnWindow);
}

} // namespace
