// The tray menu and icon against the model with fake services.
#include "AppModelFixture.h"

#include "Tavelrow/engine/WindowOpener.h"
#include "Tavelrow/ui/app/AppActions.h"
#include "Tavelrow/ui/app/TrayIcon.h"
#include "Tavelrow/ui/app/TrayIconArt.h"
#include "Tavelrow/ui/app/TrayMenu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tavelrow::testing {
namespace {

// The visible items of a menu, one line each: "---" for a separator, "> "
// before a submenu's title followed by its items indented, "(text)" for a
// line that cannot be chosen, and the shortcut after a tab.
QStringList shownItems(const QMenu &menu, const QString &indent = {})
{
    QStringList lines;
    for (QAction *action : menu.actions()) {
        if (!action->isVisible())
            continue;
        if (action->isSeparator()) {
            if (!lines.isEmpty() && lines.last() != indent + "---")
                lines << indent + "---";
            continue;
        }
        QString text = action->text().replace("&&", "&");
        if (!action->shortcut().isEmpty())
            text += "\t" + action->shortcut().toString();
        if (action->menu()) {
            lines << indent + "> " + text;
            lines << shownItems(*action->menu(), indent + "  ");
        } else {
            lines << indent + (action->isEnabled() ? text : "(" + text + ")");
        }
    }
    return lines;
}

QAction *item(const QMenu &menu, const char *name)
{
    return menu.findChild<QAction *>(name);
}

class TrayTest : public AppModelTest {
protected:
    void TearDown() override
    {
        windowOpener() = nullptr;
        AppModelTest::TearDown();
    }

    void build()
    {
        actions = std::make_unique<AppActions>(model());
        tray = std::make_unique<TrayMenu>(model(), *actions, [this] { return lastPress; });
    }
    QMenu &menu() { return *tray->menu(); }

    // A new model with both permissions and `count` recordings, and a new
    // menu over it.
    void rebuild(int count)
    {
        tray.reset();
        actions.reset();
        dropModel();
        permissions.accessibility = permissions.screenCapture = true;
        model().loadAtLaunch();
        model().setRecordings(recordings(count));
        build();
    }

    // Recordings newest first, titled "Recording 1", "Recording 2", ...
    QList<Recording> recordings(int count)
    {
        QList<Recording> list;
        for (int i = 1; i <= count; ++i) {
            Recording recording = makeRecording(i % 3);
            recording.title = QString("Recording %1").arg(i);
            list << recording;
        }
        return list;
    }

    std::optional<Date> lastPress;
    std::unique_ptr<AppActions> actions;
    std::unique_ptr<TrayMenu> tray;
};

TEST_F(TrayTest, TheMenuShowsTheItemsOfTheState)
{
    const QString ready = "(Ready \u00b7 press Ctrl+Alt+Super+R to record)";
    const QStringList pages = {"Open Tavelrow\u2026\tCtrl+O", "Setup\u2026\tCtrl+,", "How to Use", "---",
                               "Quit Tavelrow\tCtrl+Q"};
    const struct Case {
        const char *name;
        bool recording;
        std::optional<QString> notice;
        int recordings;
        QStringList expected;
    } cases[] = {
        {"idle, nothing recorded", false, std::nullopt, 0,
         QStringList{ready, "---", "Start Recording  Ctrl+Alt+Super+R", "---"} + pages},
        {"idle with a notice and three recordings", false, "Recorded 2 steps.", 3,
         QStringList{ready, "(Recorded 2 steps.)", "---", "Start Recording  Ctrl+Alt+Super+R", "---",
                     "> Recent Recordings", "  Recording 1 (1 step)", "  Recording 2 (2 steps)",
                     "  Recording 3 (0 steps)"} + pages},
        {"recording with twelve older ones", true, std::nullopt, 12,
         QStringList{"(Recording \u00b7 0 steps)",
                     "(Recording. Do the task, then press Ctrl+Alt+Super+R or choose Stop from the tray menu.)",
                     "---", "Stop Recording  Ctrl+Alt+Super+R",
                     "Discard This Recording", "---", "> Recent Recordings", "  Untitled steps (0 steps)",
                     "  Recording 1 (1 step)", "  Recording 2 (2 steps)", "  Recording 3 (0 steps)",
                     "  Recording 4 (1 step)", "  Recording 5 (2 steps)", "  Recording 6 (0 steps)",
                     "  Recording 7 (1 step)"} + pages},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tray.reset();
        actions.reset();
        dropModel();
        permissions.accessibility = permissions.screenCapture = true;
        model().loadAtLaunch();
        model().setRecordings(recordings(c.recordings));
        build();
        if (c.recording) {
            model().startRecording();
            ASSERT_TRUE(model().isRecording());
            // Untitled, like a new recording whose title was cleared.
            model().renameRecording(*model().liveID(), "  ");
        }
        if (c.notice)
            model().showNotice(*c.notice);
        EXPECT_EQ(shownItems(menu()), c.expected);
        if (c.recording)
            model().discardRecording();
    }
}

TEST_F(TrayTest, TheMenuFollowsTheModelAndShowsAmpersands)
{
    permissions.accessibility = permissions.screenCapture = true;
    model().loadAtLaunch();
    build();
    EXPECT_FALSE(menu().findChild<QMenu *>("recentRecordings")->menuAction()->isVisible());

    Recording recording = makeRecording(1);
    recording.title = "Q&A sheet";
    model().setRecordings({recording});
    model().showNotice("Exported Q&A sheet.pdf.");
    model().editConfig([](TavelrowConfig &config) {
        config.recordShortcut = Shortcut{11, Modifiers::control | Modifiers::shift};  // B
    });
    EXPECT_EQ(shownItems(menu()).mid(0, 6),
              (QStringList{"(Ready \u00b7 press Ctrl+Shift+B to record)", "(Exported Q&A sheet.pdf.)", "---",
                           "Start Recording  Ctrl+Shift+B", "---", "> Recent Recordings"}));
    EXPECT_EQ(shownItems(menu()).at(6), "  Q&A sheet (1 step)");

    model().setLastNotice(std::nullopt);
    model().setRecordings({});
    EXPECT_EQ(shownItems(menu()).mid(0, 4),
              (QStringList{"(Ready \u00b7 press Ctrl+Shift+B to record)", "---",
                           "Start Recording  Ctrl+Shift+B", "---"}));
}

TEST_F(TrayTest, CommandsOfTheMenuRunTheirModelOperations)
{
    permissions.accessibility = permissions.screenCapture = true;
    model().loadAtLaunch();
    Recording empty = makeRecording(0);
    Recording full = makeRecording(2);
    model().setRecordings({empty, full});
    build();
    QStringList opened;
    windowOpener() = [&](const QString &id) { opened << id; };

    item(menu(), "startRecording")->trigger();
    ASSERT_TRUE(model().isRecording());
    const QUuid discarded = *model().liveID();
    item(menu(), "discardRecording")->trigger();
    EXPECT_FALSE(model().isRecording());
    EXPECT_FALSE(model().recordingWithID(discarded));

    QMenu *recent = menu().findChild<QMenu *>("recentRecordings");
    recent->actions().at(1)->trigger();
    EXPECT_EQ(model().pane(), Pane::recording(full.id));
    EXPECT_EQ(model().selectedStep(), full.steps.first().id);
    recent->actions().at(0)->trigger();
    EXPECT_EQ(model().pane(), Pane::recording(empty.id));
    EXPECT_EQ(model().selectedStep(), std::nullopt) << "a recording without steps opens with none selected";

    actions->openSetup->trigger();
    EXPECT_EQ(model().pane(), Pane::setup());
    actions->openHelp->trigger();
    EXPECT_EQ(model().pane(), Pane::help());
    actions->openMain->trigger();
    EXPECT_EQ(model().pane(), Pane::help());
    EXPECT_EQ(opened, (QStringList{"main", "main", "main", "main", "main"}));
}

// The tray host may draw the menu in its own process: the press that opened
// the menu and the click on Stop reach the recorder as steps. Stopping
// drops them, from the moment of the press that opened the menu on.
TEST_F(TrayTest, StopFromTheMenuDropsTheStepsOfOpeningIt)
{
    permissions.accessibility = permissions.screenCapture = true;
    model().loadAtLaunch();
    build();
    recorder.holdJobs = true;
    item(menu(), "startRecording")->trigger();
    const QUuid id = *model().liveID();

    const auto stepAt = [&](double seconds) {
        Step step = makeStep();
        step.date = Date{seconds};
        recorder.step(step);
    };
    stepAt(1000);
    stepAt(1001);
    recorder.finishJobs();
    ASSERT_EQ(model().liveStepCount(), 2);

    // The press on the tray at 1004.5; the menu shows a moment later.
    stepAt(1004.5);
    lastPress = Date{1004.5};
    clockNow = Date{1004.6};
    menu().popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu().isVisible(); }));
    EXPECT_EQ(tray->openedAt(), Date{1004.5});
    clockNow = Date{1006};
    stepAt(1006);  // the click on "Stop Recording" itself
    item(menu(), "stopRecording")->trigger();
    menu().hide();
    recorder.finishJobs();

    ASSERT_TRUE(eventually([&] { return !model().liveID(); }));
    const std::optional<Recording> saved = model().recordingWithID(id);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->steps.size(), 2);
    EXPECT_EQ(saved->steps.at(0).date, Date{1000});
    EXPECT_EQ(saved->steps.at(1).date, Date{1001});
    EXPECT_EQ(disk().load(id), saved);
}

TEST_F(TrayTest, AMenuOpenedWithoutARecentPressCutsAtTheMomentItShows)
{
    const struct {
        const char *name;
        std::optional<Date> press;
        Date expected;
    } cases[] = {
        {"no press since the start", std::nullopt, Date{2000}},
        {"a click of the recording long before", Date{1990}, Date{2000}},
        {"a press handled after the menu showed", Date{2000.5}, Date{2000}},
        {"the opening press", Date{1999.2}, Date{1999.2}},
    };
    model();
    build();
    clockNow = Date{2000};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        lastPress = c.press;
        menu().popup(QPoint(10, 10));
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu().isVisible(); }));
        EXPECT_EQ(tray->openedAt(), c.expected);
        menu().hide();
    }
}

// The rows of an open menu from top to bottom: each visible row, the band
// it takes (top and bottom) and the menu's width.
struct RowPlaces {
    QList<QAction *> rows;
    QList<std::pair<int, int>> bands;
    QList<QPoint> centres;
    int width = 0;
};

RowPlaces rowPlaces(const QMenu &menu)
{
    RowPlaces shown;
    for (QAction *action : menu.actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        const QRect place = menu.actionGeometry(action);
        shown.rows << action;
        shown.bands << std::pair(place.top(), place.bottom());
        shown.centres << place.center();
    }
    shown.width = menu.width();
    return shown;
}

TEST_F(TrayTest, AnOpenMenuKeepsItsRowsInTheirPlacesUntilItCloses)
{
    // A change of state that can come while the tray menu is open: the notice's
    // timer, the global shortcut, a recording ending its picture jobs.
    const struct {
        const char *name;
        bool recording;
        bool notice;
        std::function<void(AppModel &)> change;
    } whileOpen[] = {
        {"the notice clears", false, true, [](AppModel &m) { m.setLastNotice(std::nullopt); }},
        {"a notice comes", false, false, [](AppModel &m) { m.showNotice("Recording deleted."); }},
        {"the shortcut stops the recording", true, true, [](AppModel &m) { m.stopRecording(); }},
        {"the shortcut stops it and starts another", true, false,
         [](AppModel &m) {
             m.stopRecording();
             m.startRecording();
         }},
        {"the shortcut starts a recording", false, true, [](AppModel &m) { m.startRecording(); }},
        {"a recording is discarded", true, false, [](AppModel &m) { m.discardRecording(); }},
    };
    for (const auto &c : whileOpen) {
        SCOPED_TRACE(c.name);
        rebuild(2);
        if (c.recording)
            model().startRecording();
        if (c.notice)
            model().showNotice("Exported a rather long file name to the Documents folder.");
        else
            model().setLastNotice(std::nullopt);

        menu().popup(QPoint(10, 10));
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu().isVisible(); }));
        const RowPlaces before = rowPlaces(menu());
        c.change(model());
        QApplication::processEvents();

        const RowPlaces now = rowPlaces(menu());
        EXPECT_EQ(now.rows, before.rows);
        EXPECT_EQ(now.bands, before.bands);
        for (qsizetype i = 0; i < before.rows.size(); ++i)
            EXPECT_EQ(menu().actionAt(before.centres[i]), before.rows[i]) << i;
        EXPECT_GE(now.width, before.width) << "the menu narrows under the pointer";

        // Closed and opened again, it shows the state as a new menu would.
        menu().hide();
        QApplication::processEvents();
        AppActions freshActions(model());
        TrayMenu fresh(model(), freshActions, [] { return std::optional<Date>(); });
        EXPECT_EQ(shownItems(menu()), shownItems(*fresh.menu()));
        if (model().isRecording())
            model().discardRecording();
    }
}

// Rows chosen with the pointer where the menu showed them, after the state
// changed under the open menu.
TEST_F(TrayTest, ARowThatNoLongerFitsTheStateDoesNothingWhenChosen)
{
    const struct Case {
        const char *name;
        bool recording;
        std::function<void(AppModel &)> change;
        const char *row;
        // Whether a recording runs afterwards.
        bool stillRecording;
    } cases[] = {
        {"Stop after the shortcut stopped it", true, [](AppModel &m) { m.stopRecording(); },
         "stopRecording", false},
        {"Discard after the shortcut stopped it", true, [](AppModel &m) { m.stopRecording(); },
         "discardRecording", false},
        {"Stop after the shortcut stopped it and started another", true,
         [](AppModel &m) {
             m.stopRecording();
             m.startRecording();
         },
         "stopRecording", true},
        {"Discard after the shortcut stopped it and started another", true,
         [](AppModel &m) {
             m.stopRecording();
             m.startRecording();
         },
         "discardRecording", true},
        {"Start after the shortcut started one", false, [](AppModel &m) { m.startRecording(); },
         "startRecording", true},
        {"Stop after only the notice cleared", true, [](AppModel &) {}, "stopRecording", false},
        {"Start after only the notice cleared", false, [](AppModel &) {}, "startRecording", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rebuild(1);
        if (c.recording) {
            model().startRecording();
            recorder.step(makeStep());
        }
        // A notice that clears meanwhile, as one does 6 s after it came.
        model().showNotice("Exported Recording 1.pdf.");
        const std::optional<QUuid> liveAtOpening = model().liveID();

        menu().popup(QPoint(10, 10));
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu().isVisible(); }));
        QAction *row = item(menu(), c.row);
        const QPoint place = menu().actionGeometry(row).center();
        c.change(model());
        const std::optional<QUuid> liveBefore = model().liveID();
        const QList<QUuid> before = [&] {
            QList<QUuid> ids;
            for (const Recording &recording : model().recordings())
                ids << recording.id;
            return ids;
        }();
        model().setLastNotice(std::nullopt);
        QApplication::processEvents();
        QTest::mouseClick(&menu(), Qt::LeftButton, {}, place);
        QApplication::processEvents();
        EXPECT_FALSE(menu().isVisible());

        EXPECT_EQ(model().isRecording(), c.stillRecording);
        if (c.stillRecording && liveBefore) {
            EXPECT_EQ(model().liveID(), liveBefore) << "the recording started meanwhile goes on";
        }
        if (liveAtOpening && !c.stillRecording) {
            EXPECT_TRUE(model().recordingWithID(*liveAtOpening)) << "the stopped recording is kept";
        }
        // Nothing was added besides a recording the row itself started.
        for (const QUuid &id : before)
            EXPECT_TRUE(model().recordingWithID(id));
        const bool startedByRow = std::string(c.row) == "startRecording" && !liveBefore;
        EXPECT_EQ(model().recordings().size(), before.size() + (startedByRow ? 1 : 0));
        if (model().isRecording())
            model().discardRecording();
    }
}

TEST_F(TrayTest, TheIconShowsTheStateAndReusesItsPictures)
{
    permissions.accessibility = permissions.screenCapture = true;
    model().loadAtLaunch();
    build();
    TrayIcon icon(model(), *tray);
    EXPECT_EQ(icon.trayIcon()->contextMenu(), &menu());
    EXPECT_EQ(icon.shownValue(), -1);
    EXPECT_EQ(icon.toolTip(), "Tavelrow: Ready \u00b7 press Ctrl+Alt+Super+R to record");

    model().startRecording();
    EXPECT_EQ(icon.shownValue(), 0);
    EXPECT_EQ(icon.toolTip(), "Tavelrow: Recording \u00b7 0 steps");
    recorder.step(makeStep());
    recorder.step(makeStep());
    EXPECT_EQ(icon.shownValue(), 2);
    EXPECT_EQ(icon.toolTip(), "Tavelrow: Recording \u00b7 2 steps");
    model().stopRecording();
    EXPECT_EQ(icon.shownValue(), -1);
    model().startRecording();
    recorder.step(makeStep());
    EXPECT_EQ(icon.shownValue(), 1);
    EXPECT_EQ(icon.iconCount(), 4) << "idle, 0, 1, 2: each made once";
    model().discardRecording();
}

TEST_F(TrayTest, TheModelFollowsATrayThatStartsLateOrGoesAway)
{
    build();
    bool trayRuns = false;
    TrayIcon icon(model(), *tray, [&] { return trayRuns; });
    EXPECT_FALSE(model().trayShown());
    icon.show();
    QSignalSpy changes(&model(), &AppModel::trayShownChanged);

    icon.checkTray();
    EXPECT_EQ(changes.count(), 0);
    trayRuns = true;
    icon.checkTray();
    EXPECT_TRUE(model().trayShown());
    EXPECT_TRUE(icon.trayIcon()->isVisible());
    trayRuns = false;
    icon.checkTray();
    EXPECT_FALSE(model().trayShown());
    EXPECT_EQ(changes.count(), 2);
}

TEST(TrayIconArt, PaintsTheListIdleAndARedDotWithTheCountWhileRecording)
{
    const auto redness = [](const QImage &image) {
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 200 && c.red() > 180 && c.green() < 90 && c.blue() < 90)
                    ++red;
            }
        return red;
    };
    for (int size : {16, 22, 48}) {
        SCOPED_TRACE(size);
        const QImage idle = TrayIconArt::paint(size, false, 0);
        const QImage one = TrayIconArt::paint(size, true, 1);
        const QImage many = TrayIconArt::paint(size, true, 1234);
        EXPECT_EQ(idle.size(), QSize(size, size));
        EXPECT_EQ(redness(idle), 0);
        EXPECT_GT(redness(one), size * size / 4);
        EXPECT_NE(one, many) << "the count is drawn";
        EXPECT_EQ(TrayIconArt::paint(size, true, 1), one);
    }
}

} // namespace
} // namespace tavelrow::testing
