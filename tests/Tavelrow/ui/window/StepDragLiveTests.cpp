// A step dragged in the editor on a real X server, where the drag runs an
// event loop of its own and other commands still arrive: run under
// scripts/harness.
#include "AppModelFixture.h"

#include "Tavelrow/ui/editor/EditorView.h"
#include "Tavelrow/ui/editor/StepList.h"
#include "Tavelrow/ui/pages/PageScroller.h"
#include "Tavelrow/ui/window/MainView.h"
#include "x11/SyntheticInput.h"

#include <QDrag>
#include <QPointer>
#include <QTimer>

using namespace tavelrow;
using namespace tavelrow::testing;

namespace {

class StepDragLive : public AppModelTest {
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        ASSERT_TRUE(input.isValid()) << "needs an X display with XTest; run under scripts/harness";
    }

    SyntheticInput input;
};

} // namespace

// The shortcut or the tray shows another page while a step is held in a
// drag: the editor goes, but only once the drag is over.
TEST_F(StepDragLive, ACommandDuringAStepDragReplacesTheEditorOnceTheDragIsOver)
{
    Recording recording = makeRecording(3);
    model().setRecordings({recording});
    model().setPane(Pane::recording(recording.id));
    MainView view(model());
    view.resize(1000, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QPointer<EditorView> editor = qobject_cast<EditorView *>(view.page());
    ASSERT_TRUE(editor);
    QPointer<StepList> list = editor->stepList();
    const QRect row = list->visualRect(list->model()->index(0, 0));
    const QPoint start = list->viewport()->mapToGlobal(row.center());

    bool commanded = false;
    bool released = false;
    bool replacedDuringDrag = false;
    // Inside the drag's own loop: shows Setup, as the tray's item does,
    // then lets the button go.
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!commanded) {
            if (list && list->findChild<QDrag *>()) {
                commanded = true;
                model().setPane(Pane::setup());
                replacedDuringDrag = qobject_cast<PageScroller *>(view.page()) != nullptr;
            }
            return;
        }
        if (!released) {
            released = true;
            input.moveTo(start + QPoint(0, 60));
            input.buttonUp(1);
        }
    });
    driver.start();

    input.moveTo(start);
    input.buttonDown(1);
    for (int step = 1; step <= 6; ++step) {
        QTest::qWait(20);
        input.moveTo(start + QPoint(0, 8 * step));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return released; }, 10000));
    if (!released)
        input.buttonUp(1);
    driver.stop();

    EXPECT_TRUE(replacedDuringDrag);
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.isNull(); }, 10000)) << "the old editor was let go";
    EXPECT_EQ(model().recordingWithID(recording.id), recording) << "nothing was moved";
}
