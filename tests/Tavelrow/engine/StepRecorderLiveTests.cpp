// The step recorder against the real X server and accessibility bus, with
// the target program as the other application; run under scripts/harness.

#include "StepRecorderLiveFixture.h"

#include "Tavelrow/engine/Hotkeys.h"
#include "TavelrowKit/Captions.h"
#include "support/OwnWindow.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QThread>

#include <cstdio>

namespace tavelrow::live {
namespace {

TEST_F(StepRecorderLive, AClickOnTheButtonGivesOneStepWithAPictureOfTheWindow)
{
    const QRect button = target->widget("button");
    clickAndWait(button.center(), 1);
    ASSERT_TRUE(target->waitEvent("clicked"));

    ASSERT_EQ(delivered.size(), 1u);
    const Step &step = *delivered[0].step;
    EXPECT_EQ(step.kind, StepKind::click);
    ASSERT_TRUE(step.element);
    EXPECT_EQ(step.element->role, "AXButton");
    EXPECT_EQ(step.element->name, "Save");
    EXPECT_FALSE(step.appName.isEmpty());
    EXPECT_EQ(step.caption, Captions::caption(StepKind::click, step.element, step.appName));
    EXPECT_TRUE(step.caption.contains("Save")) << step.caption.toStdString();
    EXPECT_EQ(step.windowTitle, target->title());

    ASSERT_TRUE(delivered[0].png);
    const QImage picture = QImage::fromData(*delivered[0].png, "PNG");
    ASSERT_FALSE(picture.isNull());
    const QRect window = target->window();
    EXPECT_EQ(picture.size(), window.size());
    ASSERT_TRUE(step.click);
    EXPECT_NEAR(step.click->x, double(button.center().x() - window.x()) / window.width(), 0.01);
    EXPECT_NEAR(step.click->y, double(button.center().y() - window.y()) / window.height(), 0.01);
}

TEST_F(StepRecorderLive, ADoubleClickGivesOneStepThenTheHandOff)
{
    const QPoint p = target->widget("list.Beta").center();
    keys.click(p);
    keys.click(p);
    ASSERT_TRUE(waitForDeliveries(2));
    ASSERT_TRUE(delivered[0].step);
    EXPECT_EQ(delivered[0].step->kind, StepKind::click);
    ASSERT_TRUE(delivered[1].doubleClick);
    EXPECT_GE(*delivered[1].doubleClick, delivered[0].step->date);
}

TEST_F(StepRecorderLive, RightClicksAndCtrlClicksAreRightClickSteps)
{
    const QPoint p = target->widget("swatch").center();
    clickAndWait(p, 1, 3);
    const xcb_keycode_t ctrl = keys.keycodeNamed("LCTL");
    keys.keyDown(ctrl);
    keys.click(p);
    keys.keyUp(ctrl);
    ASSERT_TRUE(waitForDeliveries(2));
    for (const Step &s : steps())
        EXPECT_EQ(s.kind, StepKind::rightClick);
    EXPECT_EQ(steps().size(), 2u);
}

class StepRecorderLiveTyping : public StepRecorderLive {
protected:
    bool managed() const override { return true; }
};

// Keys are looked at when this program gets to them, which in these tests
// is only once the test waits. So each test ends its typing with a click on
// the swatch, which takes no focus: the focus stays where the keys went
// until they are handled, and the click's step proves they all were.
TEST_F(StepRecorderLiveTyping, TypingInOneFieldGivesOneStepNamingTheField)
{
    focusField("nameField", 1, "Name");
    const xcb_keycode_t space = keys.keycodeNamed("SPCE");
    for (const char *word : {"AC01", "AD03", "AB06", "AC04", "AD09"}) { // five words
        for (int i = 0; i < 4; ++i)
            keys.tap(keys.keycodeNamed(word));
        keys.tap(space);
    }
    clickAndWait(target->widget("swatch").center(), 3);

    const std::vector<Step> made = steps();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[1].kind, StepKind::typing);
    ASSERT_TRUE(made[1].element);
    EXPECT_EQ(made[1].element->name, "Name");
    EXPECT_EQ(made[1].caption,
              Captions::caption(StepKind::typing, made[1].element, made[1].appName));
    EXPECT_TRUE(made[1].caption.contains("Name")) << made[1].caption.toStdString();
    EXPECT_FALSE(made[1].click);
    EXPECT_EQ(made[2].kind, StepKind::click);
}

TEST_F(StepRecorderLiveTyping, NoStepForPasswordFieldsOrShortcuts)
{
    focusField("passwordField", 1, "Password");
    for (const char *key : {"AD01", "AD02", "AD03"})
        keys.tap(keys.keycodeNamed(key));
    clickAndWait(target->widget("swatch").center(), 2);

    // A shortcut as the first key after a click, when plain typing would
    // start a run.
    focusField("nameField", 3, "Name");
    const xcb_keycode_t ctrl = keys.keycodeNamed("LCTL");
    keys.keyDown(ctrl);
    keys.tap(keys.keycodeNamed("AC01"));
    keys.keyUp(ctrl);
    clickAndWait(target->widget("swatch").center(), 4);

    const std::vector<Step> made = steps();
    ASSERT_EQ(made.size(), 4u);
    for (const Step &s : made)
        EXPECT_EQ(s.kind, StepKind::click);
}

TEST_F(StepRecorderLive, ClicksOnOurOwnWindowsMakeNoStep)
{
    OwnWindow own(QRect(800, 100, 300, 200), Qt::darkGreen);
    ASSERT_TRUE(own.waitShown());
    keys.click({950, 200});
    keys.click({960, 210}, 3);
    // The reader asks where the pointer is when it takes a press from the
    // server; on a busy machine it may take these only after the pointer
    // has moved on to the target. Let it take them while the pointer is
    // still over our window.
    recorder.lastPressDate();
    clickAndWait(target->widget("button").center(), 1);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].step->element->name, "Save");
}

// A program that shows its own window again when a button of it is clicked
// asks the display to map that window, which is on the screen already and
// stays as it was: the step names the button and pictures that window.
// This program gets to the press only once the target has asked, with and
// without a window manager (which is not asked to map a mapped window).
class StepRecorderLiveWindowShownAgain : public StepRecorderLive,
                                         public ::testing::WithParamInterface<bool> {
protected:
    bool managed() const override { return GetParam(); }
    Toolkit toolkit() const override { return Toolkit::gtk; }
};

TEST_P(StepRecorderLiveWindowShownAgain, TheStepIsOfTheWindowClickedIn)
{
    const QPoint p = target->widget("raise").center();
    keys.click(p);
    ASSERT_TRUE(target->waitEventHoldingEvents("presented").has_value());
    ASSERT_TRUE(waitForDeliveries(1));

    ASSERT_TRUE(delivered[0].step);
    const Step &step = *delivered[0].step;
    EXPECT_EQ(step.caption, QString("Click the Raise button in %1").arg(step.appName));
    EXPECT_EQ(step.windowTitle, target->title());
    ASSERT_TRUE(delivered[0].png);
    const QImage picture = QImage::fromData(*delivered[0].png, "PNG");
    EXPECT_EQ(picture.size(), target->frame().size());
    ASSERT_TRUE(step.click);
    const QRect frame = target->frame();
    EXPECT_TRUE(
        target->widget("raise").contains(QPoint(frame.x() + int(step.click->x * frame.width()),
                                                frame.y() + int(step.click->y * frame.height()))));
}

INSTANTIATE_TEST_SUITE_P(Sessions, StepRecorderLiveWindowShownAgain, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "WindowManager" : "NoWindowManager");
                         });

// Short presses (12 ms, a tap on a touchpad) at three a second, the pointer
// moving on right after each: every step pictures the pressed control with
// the click point on it and names it in its caption. In the second row the
// server answers nobody but the test during each press, so the reader gets
// to the press only once the pointer has left. TAVELROW_QUICK_CLICKS sets
// how many presses each row makes; the tally is printed.
struct QuickRow {
    const char *name;
    bool heldServer;
};

class StepRecorderQuickPresses : public StepRecorderLive,
                                 public ::testing::WithParamInterface<QuickRow> {};

TEST_P(StepRecorderQuickPresses, EachStepShowsAndNamesThePressedControl)
{
    const struct {
        const char *widget;
        const char *name;
    } controls[] = {{"button", "Save"},    {"checkbox", "Remember me"},  {"radioLarge", "Large"},
                    {"nameField", "Name"}, {"toggle", "Bold"},           {"radioSmall", "Small"},
                    {"spin", "Copies"},    {"passwordField", "Password"}};
    const int wanted = qEnvironmentVariableIntValue("TAVELROW_QUICK_CLICKS");
    const size_t count = wanted > 0 ? size_t(wanted) : 12;
    const QRect window = target->window();
    std::vector<size_t> pressed;
    for (size_t i = 0; i < count; ++i) {
        QElapsedTimer period;
        period.start();
        const size_t which = i % std::size(controls);
        const QPoint p = target->widget(controls[which].widget).center();
        keys.moveTo(p);
        if (GetParam().heldServer)
            keys.holdServer();
        keys.buttonDown(1);
        QThread::msleep(12);
        keys.buttonUp(1);
        // On towards the next control, past the window's edge.
        keys.moveTo(QPoint(window.right() + 40, p.y()));
        if (GetParam().heldServer)
            keys.releaseServer();
        pressed.push_back(which);
        QTest::qWait(int(qMax<qint64>(0, 333 - period.elapsed())));
    }
    ASSERT_TRUE(waitUntil([&] { return delivered.size() >= count; }, 60000));

    size_t pictured = 0, named = 0;
    for (size_t i = 0; i < count && i < delivered.size(); ++i) {
        const auto &control = controls[pressed[i]];
        SCOPED_TRACE(std::string("press ") + std::to_string(i) + " on " + control.widget);
        if (!delivered[i].step) {
            ADD_FAILURE() << "a double-click hand-off instead of a step";
            continue;
        }
        const Step &step = *delivered[i].step;
        const QImage picture =
            delivered[i].png ? QImage::fromData(*delivered[i].png, "PNG") : QImage();
        const QRect rect = target->widget(control.widget);
        const bool onControl = !picture.isNull() && picture.size() == window.size() && step.click
            && rect.contains(QPoint(window.x() + int(step.click->x * picture.width()),
                                    window.y() + int(step.click->y * picture.height())));
        const bool namesIt = step.element && step.element->name == control.name
            && step.caption.contains(control.name);
        EXPECT_TRUE(onControl);
        EXPECT_TRUE(namesIt) << step.caption.toStdString();
        pictured += onControl;
        named += namesIt;
    }
    EXPECT_EQ(delivered.size(), count);
    std::printf("quick presses, %s: %zu of %zu pictures ring the pressed control, %zu of %zu "
                "captions name it\n",
                GetParam().name, pictured, count, named, count);
}

INSTANTIATE_TEST_SUITE_P(Rows, StepRecorderQuickPresses,
                         ::testing::Values(QuickRow{"PointerMovingOn", false},
                                           QuickRow{"ReaderBehind", true}),
                         [](const ::testing::TestParamInfo<QuickRow> &info) {
                             return std::string(info.param.name);
                         });

// The process-wide instances put the live services together.
class SharedInstancesLive : public LiveTest {};

TEST_F(SharedInstancesLive, RecorderAndShortcutWorkOnTheSession)
{
    StepRecorder &recorder = StepRecorder::shared();
    EXPECT_EQ(&recorder, &StepRecorder::shared());
    EXPECT_TRUE(recorder.start());
    recorder.stop();
    EXPECT_FALSE(recorder.isWatching());

    Hotkeys &hotkeys = Hotkeys::shared();
    EXPECT_TRUE(hotkeys.registerHotkey(15, 14, [] {}));
    hotkeys.unregisterHotkey();
    EXPECT_FALSE(hotkeys.isRegistered());
}

} // namespace
} // namespace tavelrow::live
