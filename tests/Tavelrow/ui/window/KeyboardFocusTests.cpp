// The main window used with the keyboard alone: what Tab visits and in which
// order, that every stop has a name and shows that it has the focus, and
// where the focus is after F1 or a menu opened a page.
#include "editor/EditorFixture.h"

#include "Tavelrow/engine/WindowOpener.h"
#include "Tavelrow/ui/app/AppActions.h"
#include "Tavelrow/ui/app/AppMenus.h"
#include "Tavelrow/ui/editor/EditorView.h"
#include "Tavelrow/ui/editor/StepList.h"
#include "Tavelrow/ui/pieces/ElidedLineEdit.h"
#include "Tavelrow/ui/window/MainView.h"
#include "Tavelrow/ui/window/MainWindow.h"
#include "Tavelrow/ui/window/RecordButton.h"
#include "Tavelrow/ui/window/Sidebar.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QListView>
#include <QTest>

using namespace tavelrow;
using namespace tavelrow::testing;

namespace {

// One Tab stop: the widget and what a screen reader calls it.
struct Stop {
    QWidget *widget = nullptr;
    QString name;
};

class KeyboardFocusTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        m_previousOpener = windowOpener();
    }
    void TearDown() override
    {
        window.reset();
        actions.reset();
        windowOpener() = m_previousOpener;
        EditorTest::TearDown();
    }

    // The window as the program makes it, opened by the window opener like
    // every command opens it.
    void openWindow()
    {
        actions = std::make_unique<AppActions>(model());
        window = std::make_unique<MainWindow>(model(), *actions);
        windowOpener() = [this](const QString &) {
            window->show();
            window->activateWindow();
        };
        window->resize(1180, 780);
        openMainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QApplication::processEvents();
    }

    MainView &view() const { return *static_cast<MainView *>(window->centralWidget()); }

    // Three steps; the middle one, selected, has a picture with one box and
    // a caption the user wrote.
    Recording openRecording()
    {
        Recording recording = addRecording({{QStringLiteral("Open the Files app")},
                                            {QStringLiteral("Click Save"), StepKind::click, true},
                                            {QStringLiteral("Click Close")}});
        const QUuid middle = recording.steps[1].id;
        model().updateRecording(recording.id, [&](Recording &r) {
            r.addRedaction(middle, NormRect{0.1, 0.1, 0.3, 0.2});
            // A caption of the user's own: the way back to the written one shows.
            r.setCaption(middle, QStringLiteral("Press Save"));
        });
        model().setSelectedStep(middle);
        // Drawing mode, so the box has its remove button.
        model().setDrawing(true);
        return recording;
    }

    static QString nameOf(QWidget *widget)
    {
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(widget);
        return node ? node->text(QAccessible::Name) : QString();
    }

    // Presses Tab from the widget that has the focus until the focus comes
    // back to it, and lists the stops on the way, the first one included.
    QList<Stop> walkTab(int limit = 60)
    {
        QList<Stop> stops;
        QWidget *start = QApplication::focusWidget();
        if (!start)
            return stops;
        stops.append({start, nameOf(start)});
        for (int i = 0; i < limit; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            if (!now || now == start)
                break;
            stops.append({now, nameOf(now)});
        }
        return stops;
    }

    static QStringList names(const QList<Stop> &stops)
    {
        QStringList list;
        for (const Stop &stop : stops)
            list.append(stop.name);
        return list;
    }

    // The pixels the window shows where the widget is.
    QImage shownAt(QWidget *widget) const
    {
        QApplication::processEvents();
        const QRect place(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
        return window->grab(place).toImage();
    }

    static int changedPixels(const QImage &a, const QImage &b)
    {
        if (a.size() != b.size())
            return a.width() * a.height();
        const QImage x = a.convertToFormat(QImage::Format_RGB32);
        const QImage y = b.convertToFormat(QImage::Format_RGB32);
        int changed = 0;
        for (int row = 0; row < x.height(); ++row) {
            for (int column = 0; column < x.width(); ++column)
                changed += x.pixel(column, row) != y.pixel(column, row) ? 1 : 0;
        }
        return changed;
    }

    void focusRecordButton()
    {
        view().sidebar()->recordButton()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

public:
    // A click on a sidebar row, as the user chooses a recording.
    void clickSidebarRow(int row)
    {
        QListView *list = view().sidebar()->list();
        const QRect place = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
        QApplication::processEvents();
    }

    std::unique_ptr<AppActions> actions;
    std::unique_ptr<MainWindow> window;

private:
    WindowOpenAction m_previousOpener;
};

TEST_F(KeyboardFocusTest, TabVisitsTheEditorInReadingOrderAndEveryStopHasAName)
{
    openRecording();
    openWindow();
    focusRecordButton();
    const QList<Stop> stops = walkTab();
    // Sidebar, header, step list, then the step's editor from top to bottom.
    const QStringList expected{"Record steps",
                               "Sidebar",
                               "Recording title",
                               "Export",
                               "Steps",
                               "Move step up",
                               "Move step down",
                               "Delete step",
                               "Caption",
                               "Use Tavelrow's Caption",
                               "Drag Over What to Hide",
                               "Remove All Boxes",
                               "Remove this box",
                               "Note"};
    EXPECT_EQ(names(stops).join(" | ").toStdString(), expected.join(" | ").toStdString());
}

TEST_F(KeyboardFocusTest, TheSetupAndHelpPagesHaveNoStopWithoutAName)
{
    for (const Pane &pane : {Pane::setup(), Pane::help()}) {
        SCOPED_TRACE(pane == Pane::setup() ? "Setup" : "How to Use");
        model().setPane(pane);
        openWindow();
        focusRecordButton();
        const QList<Stop> stops = walkTab();
        ASSERT_GE(stops.size(), 3);
        EXPECT_EQ(stops[0].name, "Record steps");
        EXPECT_EQ(stops[1].name, "Sidebar");
        for (const Stop &stop : stops) {
            EXPECT_FALSE(stop.name.trimmed().isEmpty())
                << "a stop without a name: " << stop.widget->metaObject()->className();
            EXPECT_TRUE(view().page()->isAncestorOf(stop.widget) || view().page() == stop.widget
                        || view().sidebar()->isAncestorOf(stop.widget))
                << "a stop outside the sidebar and the page: " << qPrintable(stop.name);
        }
        window.reset();
    }
}

TEST_F(KeyboardFocusTest, EveryStopShowsThatItHasTheFocus)
{
    openRecording();
    openWindow();
    focusRecordButton();
    QWidget *start = QApplication::focusWidget();
    for (int i = 0; i < 30; ++i) {
        QWidget *before = QApplication::focusWidget();
        // Each stop as it looks just before and just after it takes the
        // focus from the one before it.
        QWidget *next = before->nextInFocusChain();
        while (next != before
               && !(next->focusPolicy() & Qt::TabFocus && next->isVisible() && next->isEnabled()
                    && next->window() == window.get()))
            next = next->nextInFocusChain();
        const QImage unfocused = shownAt(next);
        QTest::keyClick(before, Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        ASSERT_EQ(now, next) << qPrintable(nameOf(now));
        // At least a line along half the widget's edge changes: a ring, an
        // outline, a fill, not a stray pixel.
        EXPECT_GE(changedPixels(shownAt(now), unfocused), now->width() + now->height())
            << "no sign of the focus on " << qPrintable(nameOf(now)) << " ("
            << now->metaObject()->className() << ")";
        if (now == start)
            break;
    }
}

TEST_F(KeyboardFocusTest, APageOpenedByF1OrAMenuHasTheFocus)
{
    struct Case {
        const char *name;
        std::function<void(KeyboardFocusTest &)> open;
        bool help;
    };
    const Case cases[] = {
        {"F1", [](KeyboardFocusTest &t) { QTest::keyClick(t.window.get(), Qt::Key_F1); }, true},
        {"How to Use in the Go menu", [](KeyboardFocusTest &t) { t.actions->openHelp->trigger(); },
         true},
        {"Setup in the Go menu", [](KeyboardFocusTest &t) { t.actions->openSetup->trigger(); },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool fromSidebar : {false, true}) {
            SCOPED_TRACE(fromSidebar ? "focus in the sidebar" : "focus in the step list");
            openRecording();
            openWindow();
            if (fromSidebar)
                view().sidebar()->list()->setFocus(Qt::TabFocusReason);
            else
                view().page()->findChild<QListView *>()->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();

            c.open(*this);
            QApplication::processEvents();
            ASSERT_EQ(model().pane(), c.help ? Pane::help() : Pane::setup());
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            EXPECT_TRUE(view().page() == focus || view().page()->isAncestorOf(focus))
                << "the focus is on " << qPrintable(nameOf(focus));
            // Space on whatever has the focus now starts nothing.
            QTest::keyClick(focus, Qt::Key_Space);
            EXPECT_FALSE(model().isRecording());
            window.reset();
        }
    }
}

TEST_F(KeyboardFocusTest, F1WithTheHelpPageShownMovesTheFocusToIt)
{
    model().setPane(Pane::help());
    openWindow();
    focusRecordButton();
    QTest::keyClick(window.get(), Qt::Key_F1);
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(view().page() == focus || view().page()->isAncestorOf(focus));
}

TEST_F(KeyboardFocusTest, TheWindowOpensWithTheFocusOnItsPageNotOnTheRecordButton)
{
    model().setPane(Pane::setup());
    openWindow();
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(view().page() == focus || view().page()->isAncestorOf(focus))
        << "the focus is on " << qPrintable(nameOf(focus));
}

// A recording started and stopped from the shortcut or the tray while the
// window is open: its editor first shows no steps, so the title has the
// focus; once the recording has steps the keys act on them, also when the
// sidebar's list had the focus before the start. A click or typing in the
// window meanwhile keeps the focus where the user put it.
TEST_F(KeyboardFocusTest, AfterARecordingStopsTheKeysActOnItsSteps)
{
    enum class Keys { steps, title, sidebar };
    const struct Case {
        const char *name;
        // Where the user had been in the window before the start.
        bool inSidebar;
        // Done while the recording runs, before its first step.
        std::function<void(KeyboardFocusTest &, EditorView &)> meanwhile;
        Keys keysGoTo;
    } cases[] = {
        {"the window stays in front", false, [](KeyboardFocusTest &, EditorView &) {}, Keys::steps},
        {"another window is in front while recording", false,
         [](KeyboardFocusTest &, EditorView &) {
             auto *other = new QWidget;
             other->setAttribute(Qt::WA_DeleteOnClose);
             other->show();
             other->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(other));
             other->close();
         },
         Keys::steps},
        {"the window is closed while recording", false,
         [](KeyboardFocusTest &t, EditorView &) { t.window->hide(); }, Keys::steps},
        {"the user clicks into the title", false,
         [](KeyboardFocusTest &, EditorView &editor) {
             QTest::mouseClick(editor.titleField(), Qt::LeftButton);
         },
         Keys::title},
        {"the user types a title", false,
         [](KeyboardFocusTest &, EditorView &editor) {
             QTest::keyClicks(editor.titleField(), " today");
         },
         Keys::title},
        {"a recording was chosen in the sidebar before the start", true,
         [](KeyboardFocusTest &, EditorView &) {}, Keys::steps},
        {"a recording was chosen in the sidebar, and the user clicks there again", true,
         [](KeyboardFocusTest &t, EditorView &) { t.clickSidebarRow(1); }, Keys::sidebar},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        permissions.accessibility = permissions.screenCapture = true;
        openRecording();
        openWindow();
        if (c.inSidebar) {
            clickSidebarRow(1);
            ASSERT_EQ(window->focusWidget(), view().sidebar()->list());
        }
        model().startRecording();
        ASSERT_TRUE(model().isRecording());
        const QUuid id = *model().liveID();
        QApplication::processEvents();
        auto *editor = qobject_cast<EditorView *>(view().page());
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->recordingID(), id);
        c.meanwhile(*this, *editor);
        recorder.step(makeStep());
        recorder.step(makeStep());
        model().stopRecording();
        ASSERT_FALSE(model().liveID());
        QApplication::processEvents();
        ASSERT_TRUE(window->isVisible());
        ASSERT_EQ(view().page(), editor);
        ASSERT_EQ(model().selectedStep(), stored(id).steps.first().id);

        // The window's focus widget: the one that has the keys while the
        // window is active (the offscreen platform does not activate a
        // window shown again).
        const auto focusNow = [&] { return window->focusWidget(); };
        QWidget *focus = focusNow();
        if (c.keysGoTo != Keys::steps) {
            EXPECT_EQ(focus,
                      c.keysGoTo == Keys::title ? static_cast<QWidget *>(editor->titleField())
                                                : view().sidebar()->list())
                << "the focus is on " << qPrintable(nameOf(focus));
            window.reset();
            continue;
        }
        ASSERT_EQ(focus, editor->stepList()) << "the focus is on " << qPrintable(nameOf(focus));
        const QString title = stored(id).title;
        QTest::keyClick(focus, Qt::Key_Down);
        EXPECT_EQ(model().pane(), Pane::recording(id)) << "Down moves in the steps";
        EXPECT_EQ(model().selectedStep(), stored(id).steps[1].id);
        QTest::keyClick(focus, Qt::Key_Delete);
        EXPECT_EQ(stored(id).steps.size(), 1) << "Delete removes the selected step";
        EXPECT_EQ(stored(id).title, title);

        // Shift+Tab and a click still reach the title.
        QTest::keyClick(focusNow(), Qt::Key_Backtab);
        QTest::keyClick(focusNow(), Qt::Key_Backtab);
        EXPECT_EQ(focusNow(), editor->titleField());
        editor->stepList()->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(editor->titleField(), Qt::LeftButton);
        EXPECT_EQ(focusNow(), editor->titleField());
        window.reset();
    }
}

} // namespace
