// The step recorder against the real X server and accessibility bus, with
// the target program as the other application; run under scripts/harness.

#include "Tavelrow/engine/Hotkeys.h"
#include "Tavelrow/engine/StepRecorder.h"
#include "TavelrowKit/Captions.h"
#include "platform/DesktopEntries.h"
#include "platform/ScreenLockSecureInput.h"
#include "platform/atspi/AXReader.h"
#include "platform/x11/SessionPermissions.h"
#include "platform/x11/X11RunningApplications.h"
#include "platform/x11/X11StillCapture.h"
#include "platform/x11/X11WindowLookup.h"
#include "support/DesktopHelpers.h"
#include "support/LiveSession.h"
#include "support/OwnWindow.h"
#include "support/TargetProcess.h"
#include "x11/SyntheticInput.h"

#include <QImage>

namespace tavelrow::live {
namespace {

using tavelrow::testing::SyntheticInput;

struct Delivery {
    std::optional<Step> step;
    std::optional<QByteArray> png;
    std::optional<Date> doubleClick;
};

class StepRecorderLive : public LiveTest {
protected:
    void SetUp() override
    {
        LiveTest::SetUp();
        ASSERT_TRUE(keys.isValid());
        recorder.configure(
            2400, true,
            [this](Step step, std::optional<QByteArray> png) {
                delivered.push_back({std::move(step), std::move(png), std::nullopt});
            },
            [this](Date date) { delivered.push_back({std::nullopt, std::nullopt, date}); });
        // Keyboard focus follows clicks only under a window manager.
        if (managed())
            wm.emplace();
        target = std::make_unique<TargetProcess>(QStringList{"--at", "60,60"});
        ASSERT_TRUE(target->waitShown());
        // The target answers over AT-SPI once its window can be read; under a
        // window manager the window may still move after it first shows, so
        // its widgets' places are asked again until the name field reads
        // where they say it is.
        ASSERT_TRUE(waitUntil([&] {
            target->send("geometry");
            if (!target->waitEvent("geometry", 2000))
                return false;
            const QPoint p = target->widget("nameField").center();
            const std::optional<ElementHit> hit = elements.elementAtPoint(p.x(), p.y());
            return hit && hit->info.name == "Name";
        }));
        ASSERT_TRUE(recorder.start());
    }

    void TearDown() override { recorder.stop(); }

    virtual bool managed() const { return false; }

    bool waitForDeliveries(size_t n) { return waitUntil([&] { return delivered.size() >= n; }); }

    // Clicks and waits for the step; the pointer's position is read when
    // the press is handled, so a test must not move on before that.
    void clickAndWait(const QPoint &p, size_t total, int button = 1)
    {
        keys.click(p, button);
        ASSERT_TRUE(waitForDeliveries(total));
    }

    // Gives a field the keyboard focus and waits until the accessibility
    // bus says so, as a person would see the caret before typing.
    void focusField(const QString &widget, size_t total, const QString &name)
    {
        clickAndWait(target->widget(widget).center(), total);
        ASSERT_TRUE(waitUntil([&] {
            const auto focused = elements.focusedElement();
            return focused && focused->info.name == name;
        }));
    }

    std::vector<Step> steps() const
    {
        std::vector<Step> out;
        for (const Delivery &d : delivered)
            if (d.step)
                out.push_back(*d.step);
        return out;
    }

    std::optional<WindowManager> wm;
    std::unique_ptr<TargetProcess> target;
    SyntheticInput keys;
    DesktopEntries entries{{}, "C"};
    X11WindowLookup windows{entries};
    AXReader elements{windows};
    X11StillCapture capture;
    X11RunningApplications applications{entries};
    ScreenLockSecureInput secureInput;
    SessionPermissions permissions;
    std::unique_ptr<GlobalInput> input = makeX11GlobalInput();
    StepRecorder recorder{{*input, windows, elements, capture, applications, secureInput, permissions}};
    std::vector<Delivery> delivered;
};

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
