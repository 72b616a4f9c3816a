#include "AppModelFixture.h"

#include "Tavelrow/ui/window/RecordButton.h"
#include "Tavelrow/ui/pieces/Style.h"

#include <QImage>

using namespace tavelrow;
using namespace tavelrow::testing;

namespace {

class RecordButtonTest : public AppModelTest {
protected:
    // A live recording holding `steps` steps.
    void recordWith(int steps)
    {
        Recording live = makeRecording(steps);
        model().setRecordings({live});
        model().setLiveID(live.id);
        model().setIsRecording(true);
    }

    static QColor pixelAt(RecordButton &button, QPoint point)
    {
        return button.grab().toImage().pixelColor(point);
    }
};

} // namespace

TEST_F(RecordButtonTest, TextsAndColourFollowTheRecordingState)
{
    struct Case {
        const char *name;
        std::optional<int> liveSteps;
        QString title;
        QString caption;
        QString accessibleName;
    };
    const Case cases[] = {
        {"idle", std::nullopt, "Record Steps", "Ctrl+Alt+Super+R", "Record steps"},
        {"just started", 0, "Stop Recording", "0 steps so far", "Stop recording"},
        {"one step", 1, "Stop Recording", "1 step so far", "Stop recording"},
        {"two steps", 2, "Stop Recording", "2 steps so far", "Stop recording"},
    };
    RecordButton button(model());
    button.resize(230, button.sizeHint().height());
    const QPalette palette = button.palette();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.liveSteps) {
            recordWith(*c.liveSteps);
        } else {
            model().setIsRecording(false);
            model().setLiveID(std::nullopt);
        }
        EXPECT_EQ(button.text(), c.title);
        EXPECT_EQ(button.caption(), c.caption);
        EXPECT_EQ(button.accessibleName(), c.accessibleName);
        EXPECT_EQ(button.accessibleDescription(), "Shortcut Ctrl+Alt+Super+R");
        // Red or the accent, deepened where white would not read on it.
        const QColor base = c.liveSteps ? Style::red() : Style::accent(palette);
        const QColor fill = button.fillColor();
        EXPECT_NEAR(fill.hsvHueF(), base.hsvHueF(), 0.03);
        EXPECT_LE(fill.valueF(), base.valueF());
        // Painted: the fill shows beside the text, right of the middle.
        EXPECT_EQ(pixelAt(button, QPoint(button.width() - 12, button.height() / 2)), fill);
    }
}

TEST_F(RecordButtonTest, CaptionFollowsAChangedShortcut)
{
    RecordButton button(model());
    model().editConfig([](TavelrowConfig &config) {
        config.recordShortcut = Shortcut{1, Modifiers::control | Modifiers::shift};
    });
    EXPECT_EQ(button.caption(), "Ctrl+Shift+S");
    EXPECT_EQ(button.accessibleDescription(), "Shortcut Ctrl+Shift+S");
}

TEST_F(RecordButtonTest, ClickStartsAndStopsAsTheModelStandsAtTheClick)
{
    permissions.accessibility = true;
    permissions.screenCapture = true;
    RecordButton button(model());
    button.click();
    EXPECT_TRUE(model().isRecording());
    ASSERT_TRUE(model().liveID());
    EXPECT_EQ(button.text(), "Stop Recording");
    EXPECT_EQ(button.caption(), "0 steps so far");

    // A step arrives; the caption counts it.
    recorder.step(makeStep());
    EXPECT_EQ(button.caption(), "1 step so far");

    // Stopped elsewhere (the global shortcut): the next click starts again.
    model().stopRecording();
    EXPECT_EQ(button.text(), "Record Steps");
    button.click();
    EXPECT_TRUE(model().isRecording());
    button.click();
    EXPECT_FALSE(model().isRecording());
    EXPECT_EQ(recorder.startCount, 2);
}

TEST_F(RecordButtonTest, MissingPermissionsLeadToSetupInsteadOfRecording)
{
    RecordButton button(model());
    model().setPane(Pane::help());
    button.click();
    EXPECT_FALSE(model().isRecording());
    EXPECT_EQ(model().pane(), std::optional(Pane::setup()));
    EXPECT_EQ(button.text(), "Record Steps");
}
