#include "AppModelFixture.h"

#include "Tavelrow/ui/app/AppActions.h"
#include "Tavelrow/ui/window/DeleteConfirmation.h"
#include "Tavelrow/ui/editor/EmptyEditor.h"
#include "Tavelrow/ui/window/MainView.h"
#include "Tavelrow/ui/window/MainWindow.h"
#include "Tavelrow/ui/window/NoticeBar.h"
#include "Tavelrow/ui/pages/PageScroller.h"
#include "Tavelrow/ui/window/Sidebar.h"
#include "Tavelrow/ui/window/SidebarModel.h"
#include "TavelrowKit/SampleRecording.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>

using namespace tavelrow;
using namespace tavelrow::testing;

namespace {

class MainViewTest : public AppModelTest {
protected:
    void addRecordings()
    {
        first = makeRecording(2, Date{3000});
        first.title = QStringLiteral("Order a badge");
        second = makeRecording(3, Date{2000});
        second.title = QStringLiteral("Print the report");
        model().setRecordings({first, second});
    }

    void showShown(MainView &view)
    {
        view.resize(1180, 780);
        view.show();
        QApplication::processEvents();
    }

    // "Delete Recording…" from the recording's row.
    static void askToDelete(MainView &view, const QUuid &id)
    {
        Sidebar &sidebar = *view.sidebar();
        std::unique_ptr<QMenu> menu(
            sidebar.contextMenuFor(sidebar.rows()->rowOf(Pane::recording(id))));
        ASSERT_NE(menu, nullptr);
        menu->actions().first()->trigger();
    }

    Recording first;
    Recording second;
};

} // namespace

TEST_F(MainViewTest, TheDetailColumnShowsThePageOfThePane)
{
    addRecordings();
    MainView view(model());
    struct Case {
        const char *name;
        std::optional<Pane> pane;
        bool scrolled;
        bool empty;
    };
    const Case cases[] = {
        {"Setup", Pane::setup(), true, false},
        {"a recording", Pane::recording(first.id), false, false},
        {"How to Use", Pane::help(), true, false},
        {"a recording that is gone", Pane::recording(QUuid::createUuid()), false, true},
        {"no pane shows Setup", std::nullopt, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model().setPane(c.pane);
        ASSERT_NE(view.page(), nullptr);
        EXPECT_EQ(qobject_cast<PageScroller *>(view.page()) != nullptr, c.scrolled);
        EXPECT_EQ(qobject_cast<EmptyEditor *>(view.page()) != nullptr, c.empty);
    }

    // Edits to the shown recording keep its page; its deletion elsewhere
    // (the pane left pointing at it) shows the empty editor.
    model().setPane(Pane::recording(second.id));
    QWidget *editor = view.page();
    model().renameRecording(second.id, QStringLiteral("Print it twice"));
    EXPECT_EQ(view.page(), editor);
    model().setRecordings({first});
    EXPECT_NE(qobject_cast<EmptyEditor *>(view.page()), nullptr);
}

TEST_F(MainViewTest, DeletingTheShownRecordingAsksThenRemovesItAndShowsTheNotice)
{
    timing.noticeLifetime = 100ms;
    addRecordings();
    MainView view(model());
    showShown(view);
    view.selectPane(Pane::recording(first.id));

    // Cancel keeps everything.
    askToDelete(view, first.id);
    QMessageBox *dialog = view.deleteDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(view.confirmDelete()->id, first.id);
    EXPECT_EQ(dialog->text(), "Delete “Order a badge”?");
    EXPECT_EQ(dialog->informativeText(),
              "Its 2 steps and pictures are removed from this computer. Files you exported stay.");
    EXPECT_EQ(static_cast<QAbstractButton *>(dialog->defaultButton()), dialog->escapeButton());
    EXPECT_EQ(dialog->defaultButton()->text(), "Cancel");
    dialog->defaultButton()->click();
    EXPECT_EQ(view.confirmDelete(), std::nullopt);
    EXPECT_EQ(model().recordings().size(), 2);
    EXPECT_FALSE(view.noticeBar()->isVisible());

    askToDelete(view, first.id);
    dialog = view.deleteDialog();
    ASSERT_NE(dialog, nullptr);
    QAbstractButton *remove = DeleteConfirmation::deleteButton(*dialog);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), "Delete Recording");
    remove->click();

    EXPECT_EQ(view.confirmDelete(), std::nullopt);
    EXPECT_EQ(model().recordingWithID(first.id), std::nullopt);
    EXPECT_EQ(view.sidebar()->rows()->rowOf(Pane::recording(first.id)), -1);
    // The model moved on to the remaining recording; the sidebar follows.
    EXPECT_EQ(model().pane(), std::optional(Pane::recording(second.id)));
    EXPECT_EQ(model().selectedStep(), std::optional(second.steps.first().id));
    EXPECT_EQ(view.sidebar()->list()->selectionModel()->selectedIndexes().first().row(),
              view.sidebar()->rows()->rowOf(Pane::recording(second.id)));
    EXPECT_TRUE(view.noticeBar()->isVisible());
    EXPECT_EQ(view.noticeBar()->text(), "Recording deleted.");
    EXPECT_EQ(view.noticeBar()->accessibleName(), "Recording deleted.");
    // The bar sits under the page, at the bottom of the column.
    QApplication::processEvents();
    EXPECT_EQ(view.noticeBar()->geometry().bottom(), view.detailColumn()->height() - 1);

    EXPECT_TRUE(eventually([&] { return !view.noticeBar()->isVisible(); }));
}

TEST_F(MainViewTest, DeleteQuestionNamesUntitledRecordingsAndCountsOneStep)
{
    Recording recording = makeRecording(1);
    recording.title = QStringLiteral(" \t ");
    EXPECT_EQ(DeleteConfirmation::title(recording), "Delete “Untitled steps”?");
    EXPECT_EQ(DeleteConfirmation::message(recording),
              "Its 1 step and pictures are removed from this computer. Files you exported stay.");
}

TEST_F(MainViewTest, NoticeBarTakesAtMostTwoLines)
{
    MainView view(model());
    showShown(view);
    NoticeBar &bar = *view.noticeBar();
    const QString shortNotice = QStringLiteral("Recorded 3 steps.");
    QString longNotice = QStringLiteral("Couldn't save: ");
    for (int i = 0; i < 60; ++i)
        longNotice += QStringLiteral("the disk refused the write ");
    struct Case {
        QString notice;
        int lines;
    };
    for (const Case &c : {Case{shortNotice, 1}, Case{longNotice, 2}}) {
        model().showNotice(c.notice);
        QApplication::processEvents();
        const QStringList lines = bar.shownLines();
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines.last().endsWith(QChar(0x2026)), c.lines == 2);
        EXPECT_EQ(bar.height(), bar.heightForWidth(bar.width()));
    }
    const int twoLines = bar.height();
    model().showNotice(shortNotice);
    QApplication::processEvents();
    EXPECT_LT(bar.height(), twoLines);
}

TEST_F(MainViewTest, PagesKeepTheirMarginsAndStayAtMost900Wide)
{
    struct Case {
        int columnWidth;
        int pageWidth;
    };
    for (const Case c : {Case{1400, 900 - 48}, Case{700, 700 - 48}}) {
        SCOPED_TRACE(c.columnWidth);
        auto *page = new QWidget;
        page->setMinimumHeight(200);
        PageScroller scroller(page, QStringLiteral("Page"));
        scroller.resize(c.columnWidth, 600);
        scroller.show();
        QApplication::processEvents();
        EXPECT_EQ(page->width(), c.pageWidth);
        const QPoint topLeft = page->mapTo(&scroller, QPoint(0, 0));
        EXPECT_EQ(topLeft, QPoint(24, 24));
    }
}

TEST_F(MainViewTest, SidebarStartsAt250AndKeepsAtLeast220)
{
    MainView view(model());
    showShown(view);
    EXPECT_EQ(view.sidebar()->width(), 250);
    view.splitter()->setSizes({100, 1080});
    EXPECT_EQ(view.sidebar()->width(), 220);
}

// The window with sample recordings, one of them live and a notice showing.
// Set TAVELROW_SCREENSHOT_DIR to keep the picture.
TEST_F(MainViewTest, WindowWithSampleRecordings)
{
    QList<Recording> samples;
    const QStringList titles = {
        QStringLiteral("Order a replacement badge"),
        QStringLiteral("Export the quarterly report as a PDF and send it to the team"),
        QStringLiteral("Change the printer")};
    for (int i = 0; i < titles.size(); ++i)
        samples.append(
            SampleRecording::build(model().store(), titles[i], Date{8.18e8 - i * 86400.0 * 3}));
    model().setRecordings(samples);
    model().setLiveID(samples.first().id);
    model().setIsRecording(true);
    model().setAccessibility(true);

    AppActions actions(model());
    MainWindow window(model(), actions);
    auto *view = window.findChild<MainView *>();
    ASSERT_NE(view, nullptr);
    window.resize(1180, 780);
    window.show();
    view->selectPane(Pane::recording(samples[1].id));
    model().showNotice(QStringLiteral(
        "Recording. Do the task, then press Ctrl+Alt+Super+R or choose Stop from the tray."));
    QApplication::processEvents();

    const QImage shot = window.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(1180, 780) * shot.devicePixelRatio());
    const QString dir = qEnvironmentVariable("TAVELROW_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        shot.save(QDir(dir).filePath(QStringLiteral("main-window.png")));
    EXPECT_EQ(view->sidebar()->rows()->rowCount(), 3 + 4);
    EXPECT_TRUE(view->noticeBar()->isVisible());

    if (!dir.isEmpty()) {
        // The Setup and help pages in their scroller, and an editor whose
        // recording is gone.
        const std::pair<Pane, const char *> others[] = {
            {Pane::setup(), "main-window-setup.png"},
            {Pane::help(), "main-window-help.png"},
            {Pane::recording(QUuid::createUuid()), "main-window-empty.png"},
        };
        for (const auto &[pane, file] : others) {
            view->selectPane(pane);
            QApplication::processEvents();
            window.grab().save(QDir(dir).filePath(QString::fromLatin1(file)));
        }

        // The same in a dark palette.
        const QPalette light = QApplication::palette();
        QPalette dark = light;
        dark.setColor(QPalette::Window, QColor(45, 45, 48));
        dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
        dark.setColor(QPalette::Base, QColor(30, 30, 32));
        dark.setColor(QPalette::Text, QColor(235, 235, 235));
        dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 155));
        dark.setColor(QPalette::Mid, QColor(80, 80, 85));
        QApplication::setPalette(dark);
        QMainWindow darkWindow;
        darkWindow.setCentralWidget(new MainView(model()));
        darkWindow.resize(1180, 780);
        darkWindow.show();
        QApplication::processEvents();
        darkWindow.grab().save(QDir(dir).filePath(QStringLiteral("main-window-dark.png")));
        QApplication::setPalette(light);
    }
}
