#include "AppModelFixture.h"

#include "Tavelrow/ui/app/AppActions.h"
#include "Tavelrow/ui/window/MainView.h"
#include "Tavelrow/ui/window/MainWindow.h"
#include "Tavelrow/ui/window/RecordingRow.h"
#include "Tavelrow/ui/window/Sidebar.h"
#include "Tavelrow/ui/window/SidebarModel.h"

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QSplitter>

using namespace tavelrow;
using namespace tavelrow::testing;

namespace {

using Kind = SidebarModel::Kind;

class SidebarTest : public AppModelTest {
protected:
    // Three recordings, newest first; the second has no steps.
    void addRecordings()
    {
        newest = makeRecording(3, Date{3000});
        newest.title = QStringLiteral("Order a badge");
        empty = makeRecording(0, Date{2000});
        empty.title = QStringLiteral("   ");
        oldest = makeRecording(1, Date{1000});
        oldest.title = QStringLiteral("Print the report");
        model().setRecordings({newest, empty, oldest});
    }

    QList<Kind> kinds(const SidebarModel &rows)
    {
        QList<Kind> result;
        for (const SidebarModel::Row &row : rows.rows())
            result.append(row.kind);
        return result;
    }

    // Chooses a row the way a click does.
    static void choose(Sidebar &sidebar, int row)
    {
        sidebar.list()->selectionModel()->setCurrentIndex(sidebar.rows()->index(row),
                                                          QItemSelectionModel::ClearAndSelect);
    }

    Recording newest;
    Recording empty;
    Recording oldest;
};

} // namespace

TEST_F(SidebarTest, RowsFollowTheModelsRecordingsAndLiveRecording)
{
    struct Case {
        const char *name;
        bool withRecordings;
        bool live;
        QList<Kind> kinds;
        QStringList texts;
    };
    const Case cases[] = {
        {"no recordings",
         false,
         false,
         {Kind::header, Kind::placeholder, Kind::header, Kind::setup, Kind::help},
         {"Recordings", "None yet", "Tavelrow", "Setup", "How to Use"}},
        {"three recordings",
         true,
         false,
         {Kind::header, Kind::recording, Kind::recording, Kind::recording, Kind::header,
          Kind::setup, Kind::help},
         {"Recordings", "Order a badge", "Untitled steps", "Print the report", "Tavelrow", "Setup",
          "How to Use"}},
        {"newest one live",
         true,
         true,
         {Kind::header, Kind::recording, Kind::recording, Kind::recording, Kind::header,
          Kind::setup, Kind::help},
         {"Recordings", "Order a badge", "Untitled steps", "Print the report", "Tavelrow", "Setup",
          "How to Use"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dropModel();
        if (c.withRecordings)
            addRecordings();
        if (c.live) {
            model().setLiveID(newest.id);
            model().setIsRecording(true);
        }
        Sidebar sidebar(model());
        const SidebarModel &rows = *sidebar.rows();
        EXPECT_EQ(kinds(rows), c.kinds);
        QStringList texts;
        for (int i = 0; i < rows.rowCount(); ++i)
            texts.append(rows.index(i).data().toString());
        EXPECT_EQ(texts, c.texts);

        for (int i = 0; i < rows.rowCount(); ++i) {
            const SidebarModel::Row &row = rows.rows()[i];
            const bool choosable = row.kind != Kind::header && row.kind != Kind::placeholder;
            EXPECT_EQ(bool(rows.flags(rows.index(i)) & Qt::ItemIsSelectable), choosable) << i;
            EXPECT_EQ(rows.paneAt(i).has_value(), choosable) << i;
            if (row.kind != Kind::recording)
                continue;
            const bool live = c.live && row.recording->recording.id == newest.id;
            EXPECT_EQ(rows.index(i).data(SidebarModel::LiveRole).toBool(), live) << i;
            // The red dot is spoken.
            EXPECT_EQ(
                rows.index(i).data(Qt::AccessibleTextRole).toString().startsWith("Recording, "),
                live)
                << i;
        }
    }
}

TEST_F(SidebarTest, RecordingRowSecondLineIsStepCountAndAbbreviatedDate)
{
    Recording recording =
        makeRecording(3, Date::fromUnixSeconds(1797305220)); // 2026-12-15 03:27 UTC
    recording.title = QStringLiteral("  \n ");
    const RecordingRow row{recording, false};
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(row.title(), "Untitled steps");
    EXPECT_EQ(row.detail(us, QTimeZone::utc()), "3 steps · Dec 15, 2026 at 3:27 AM");
    EXPECT_EQ(row.accessibleText(us, QTimeZone::utc()),
              "Untitled steps, 3 steps · Dec 15, 2026 at 3:27 AM");
    EXPECT_EQ((RecordingRow{recording, true}.accessibleText(us, QTimeZone::utc())),
              "Recording, Untitled steps, 3 steps · Dec 15, 2026 at 3:27 AM");
}

TEST_F(SidebarTest, SetupBadgeShowsWhileEitherPermissionIsMissing)
{
    struct Case {
        bool accessibility;
        bool screenRecording;
        int badge;
    };
    const Case cases[] = {{false, false, 1}, {true, false, 1}, {false, true, 1}, {true, true, 0}};
    Sidebar sidebar(model());
    const SidebarModel &rows = *sidebar.rows();
    const int setupRow = rows.rowOf(Pane::setup());
    ASSERT_GE(setupRow, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.accessibility << "/" << c.screenRecording);
        // Permissions change under a sidebar that already shows.
        model().setAccessibility(c.accessibility);
        model().setScreenRecording(c.screenRecording);
        EXPECT_EQ(rows.index(setupRow).data(SidebarModel::BadgeRole).toInt(), c.badge);
    }
    EXPECT_EQ(rows.index(rows.rowOf(Pane::help())).data(SidebarModel::BadgeRole).toInt(), 0);
}

TEST_F(SidebarTest, DeleteIsOfferedOnRecordingRowsAndDisabledOnTheLiveOne)
{
    addRecordings();
    model().setLiveID(empty.id);
    model().setIsRecording(true);
    Sidebar sidebar(model());
    const SidebarModel &rows = *sidebar.rows();
    QSignalSpy requests(&sidebar, &Sidebar::deleteRequested);

    for (int i = 0; i < rows.rowCount(); ++i) {
        std::unique_ptr<QMenu> menu(sidebar.contextMenuFor(i));
        const SidebarModel::Row &row = rows.rows()[i];
        if (!row.recording) {
            EXPECT_EQ(menu, nullptr) << i;
            continue;
        }
        ASSERT_NE(menu, nullptr) << i;
        ASSERT_EQ(menu->actions().size(), 1);
        QAction *remove = menu->actions().first();
        EXPECT_EQ(remove->text(), "Delete Recording…");
        EXPECT_EQ(remove->isEnabled(), row.recording->recording.id != empty.id) << i;
        remove->trigger();
    }
    // A disabled action does not fire.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0][0].value<Recording>().id, newest.id);
    EXPECT_EQ(requests[1][0].value<Recording>().id, oldest.id);
}

TEST_F(SidebarTest, ChoosingRowsSetsThePaneAndARecordingsFirstStep)
{
    addRecordings();
    MainView view(model());
    Sidebar &sidebar = *view.sidebar();
    const SidebarModel &rows = *sidebar.rows();
    const QUuid elsewhere = QUuid::createUuid();
    model().setSelectedStep(elsewhere);

    struct Case {
        const char *name;
        Pane pane;
        std::optional<QUuid> step;
    };
    const Case cases[] = {
        {"a recording selects its first step", Pane::recording(oldest.id), oldest.steps.first().id},
        {"Setup keeps the step", Pane::setup(), oldest.steps.first().id},
        {"How to Use keeps it too", Pane::help(), oldest.steps.first().id},
        {"a recording without steps selects none", Pane::recording(empty.id), std::nullopt},
        {"back to a recording with steps", Pane::recording(newest.id), newest.steps.first().id},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        choose(sidebar, rows.rowOf(c.pane));
        EXPECT_EQ(model().pane(), std::optional(c.pane));
        EXPECT_EQ(model().selectedStep(), c.step);
    }
}

TEST_F(SidebarTest, RebuildingTheListWritesNothingBackIntoTheModel)
{
    addRecordings();
    // The second step of the newest recording is selected: a selection
    // written back by the list would move it to the first step.
    model().setPane(Pane::recording(newest.id));
    model().setSelectedStep(newest.steps[1].id);
    MainView view(model());
    view.resize(900, 600);
    view.show();
    Sidebar &sidebar = *view.sidebar();
    const SidebarModel &rows = *sidebar.rows();
    QSignalSpy paneWrites(&model(), &AppModel::paneChanged);
    QSignalSpy stepWrites(&model(), &AppModel::selectedStepChanged);

    // A new recording in front (the list resets), a rename (rows updated in
    // place), a change of permissions and of the live recording.
    Recording added = makeRecording(2, Date{4000});
    model().setRecordings({added, newest, empty, oldest});
    model().renameRecording(newest.id, QStringLiteral("Order two badges"));
    model().setAccessibility(true);
    model().setLiveID(added.id);
    model().deleteRecording(empty.id, true);

    EXPECT_EQ(paneWrites.size(), 0);
    EXPECT_EQ(stepWrites.size(), 0);
    EXPECT_EQ(model().selectedStep(), std::optional(newest.steps[1].id));
    const QModelIndexList selected = sidebar.list()->selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), rows.rowOf(Pane::recording(newest.id)));
    EXPECT_EQ(selected.first().data().toString(), "Order two badges");

    // A pane set by the model (as a tray command does) moves the selection
    // without choosing a first step.
    model().setPane(Pane::recording(oldest.id));
    EXPECT_EQ(model().selectedStep(), std::optional(newest.steps[1].id));
    EXPECT_EQ(sidebar.list()->selectionModel()->selectedIndexes().first().row(),
              rows.rowOf(Pane::recording(oldest.id)));

    // No pane at all: nothing is selected, and the list leaves it so.
    model().setPane(std::nullopt);
    EXPECT_TRUE(sidebar.list()->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_EQ(model().pane(), std::nullopt);
}

TEST_F(SidebarTest, EmptyingTheSelectionInTheListKeepsTheShownPane)
{
    addRecordings();
    model().setPane(Pane::help());
    Sidebar sidebar(model());
    sidebar.list()->selectionModel()->clearSelection();
    EXPECT_EQ(model().pane(), std::optional(Pane::help()));
    const QModelIndexList selected = sidebar.list()->selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), sidebar.rows()->rowOf(Pane::help()));
}

// Each recording row is as tall as the lines it shows, whatever the width
// the list had when its rows were last placed (at launch the list is placed
// while hidden, then beside a scroll bar that goes once the rows fit): in a
// window opened at launch, after the sidebar is made narrower or wider, and
// after a recording made while the window is open.
TEST_F(SidebarTest, RecordingRowsAreAsTallAsWhatTheyShow)
{
    // The program's own titles.
    QList<Recording> recordings;
    for (int i = 0; i < 14; ++i) {
        Recording recording = makeRecording(2, Date{8.19296e8 - i * 3600.0});
        recording.title = Recording::defaultTitle(recording.created);
        recordings.append(recording);
    }
    model().setRecordings(recordings);
    model().setPane(Pane::recording(recordings.first().id));
    AppActions actions(model());
    MainWindow window(model(), actions);
    window.takeFirstSize(QRect(0, 0, 1920, 1200));
    window.show();
    auto *view = window.findChild<MainView *>();
    QListView *list = view->sidebar()->list();
    // Where each row starts against where the row above it starts.
    const auto check = [&](const char *when) {
        SCOPED_TRACE(when);
        QApplication::processEvents();
        const SidebarModel &rows = *view->sidebar()->rows();
        for (int row = 0; row + 1 < rows.rowCount(); ++row) {
            if (rows.rows()[row].kind != Kind::recording)
                continue;
            const QModelIndex index = rows.index(row);
            const int shown = RecordingRow::sizeHint(index.data().toString(),
                                                     index.data(SidebarModel::LiveRole).toBool(),
                                                     list->viewport()->width())
                                  .height();
            const int placed =
                list->visualRect(rows.index(row + 1)).top() - list->visualRect(index).top();
            EXPECT_EQ(placed, shown) << "row " << row << " at " << list->viewport()->width();
        }
    };
    check("at launch");

    // The sidebar made narrower, then wider, by its splitter: the titles
    // take two lines, then one.
    QSplitter *splitter = view->splitter();
    splitter->setSizes({MainView::minimumSidebarWidth, 2000});
    check("narrowest");
    splitter->setSizes({400, 2000});
    check("wide");
    splitter->setSizes({MainView::initialSidebarWidth, 2000});
    check("as at first");

    // A recording made while the window is open.
    permissions.accessibility = permissions.screenCapture = true;
    model().startRecording();
    recorder.step(makeStep());
    model().stopRecording();
    check("after a recording");
}
