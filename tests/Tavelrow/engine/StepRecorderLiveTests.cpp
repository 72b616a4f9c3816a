// The step recorder against the real X server and accessibility bus, with
// the target program as the other application; run under scripts/harness.

#include "StepRecorderLiveFixture.h"

#include "Tavelrow/engine/Hotkeys.h"
#include "TavelrowKit/Captions.h"
#include "support/OwnWindow.h"

#include <QImage>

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
    for (const char *word : {"AC01", "AD03", "AB06", "AC04", "AD09"}) {  // five words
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
    EXPECT_EQ(made[1].caption, Captions::caption(StepKind::typing, made[1].element, made[1].appName));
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
