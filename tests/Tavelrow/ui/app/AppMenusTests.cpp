#include "AppModelFixture.h"

#include "Tavelrow/engine/WindowOpener.h"
#include "Tavelrow/ui/app/AppActions.h"
#include "Tavelrow/ui/app/AppMenus.h"
#include "Tavelrow/ui/window/MainWindow.h"
#include "Tavelrow/ui/app/TrayMenu.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace tavelrow;
using namespace tavelrow::testing;

namespace {

class AppMenusTest : public AppModelTest {
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        m_previousOpener = windowOpener();
        windowOpener() = [this](const QString &id) { opened << id; };
        actions = std::make_unique<AppActions>(model());
        window = std::make_unique<MainWindow>(model(), *actions);
        menus = window->findChild<AppMenus *>();
        ASSERT_NE(menus, nullptr);
    }
    void TearDown() override
    {
        window.reset();
        actions.reset();
        windowOpener() = m_previousOpener;
        AppModelTest::TearDown();
    }

    QStringList titles(QMenu *menu) const
    {
        QStringList list;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                list << "-";
            else
                list << action->text();
        }
        return list;
    }

    QStringList opened;
    std::unique_ptr<AppActions> actions;
    std::unique_ptr<MainWindow> window;
    AppMenus *menus = nullptr;

private:
    WindowOpenAction m_previousOpener;
};

} // namespace

TEST_F(AppMenusTest, MenusAreLaidOutTheLinuxWay)
{
    QStringList bar;
    for (QAction *action : window->menuBar()->actions())
        bar << action->text();
    EXPECT_EQ(bar, QStringList({"&File", "&Go", "&Help"}));

    EXPECT_EQ(
        titles(menus->fileMenu()),
        QStringList({"Start Recording", "-", "Export", "-", "Close Window", "Quit Tavelrow"}));
    EXPECT_EQ(titles(menus->exportMenu()),
              QStringList({"Markdown with Images…", "PDF…", "Web Page (single HTML file)…"}));
    EXPECT_EQ(titles(menus->goMenu()), QStringList({"Setup…", "How to Use"}));
    EXPECT_EQ(titles(menus->helpMenu()),
              QStringList({"Tavelrow Help", "Check for Updates…", "More Mac Apps…", "-",
                           "About Tavelrow"}));

    EXPECT_EQ(menus->helpAction()->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(actions->toggleRecording->shortcut(), QKeySequence("Ctrl+Shift+R"));
    EXPECT_EQ(actions->openSetup->shortcut(), QKeySequence("Ctrl+,"));
    EXPECT_EQ(actions->quit->shortcut(), QKeySequence("Ctrl+Q"));
    EXPECT_EQ(menus->closeWindowAction()->shortcut(), QKeySequence("Ctrl+W"));
    // Commands that can't run in this build are not offered.
    EXPECT_FALSE(actions->checkForUpdates->isVisible());
}

TEST_F(AppMenusTest, SharesTheCommandsOfTheTrayMenu)
{
    TrayMenu tray(model(), *actions, [] { return std::optional<Date>(); });
    QList<QAction *> bar;
    for (QMenu *menu : {menus->fileMenu(), menus->goMenu(), menus->helpMenu()})
        bar += menu->actions();
    const QList<QAction *> trayItems = tray.menu()->actions();
    for (QAction *shared : {actions->openSetup, actions->openHelp, actions->checkForUpdates,
                            actions->moreApps, actions->quit}) {
        SCOPED_TRACE(shared->objectName().toStdString());
        EXPECT_TRUE(bar.contains(shared));
        EXPECT_TRUE(trayItems.contains(shared));
    }
    EXPECT_TRUE(bar.contains(actions->toggleRecording));
}

TEST_F(AppMenusTest, ExportIsEnabledOnlyForAShownRecordingWithSteps)
{
    const Recording empty = makeRecording(0);
    const Recording withSteps = makeRecording(2);
    model().setRecordings({empty, withSteps});
    const struct {
        const char *name;
        Pane pane;
        bool enabled;
    } cases[] = {
        {"Setup page", Pane::setup(), false},
        {"help page", Pane::help(), false},
        {"recording without steps", Pane::recording(empty.id), false},
        {"recording with steps", Pane::recording(withSteps.id), true},
        {"recording that is gone", Pane::recording(QUuid::createUuid()), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        model().setPane(c.pane);
        EXPECT_EQ(menus->exportMenu()->menuAction()->isEnabled(), c.enabled);
    }

    // Steps arriving in the shown recording enable it without a pane change.
    model().setPane(Pane::recording(empty.id));
    model().updateRecording(empty.id,
                            [](Recording &recording) { recording.steps.append(makeStep()); });
    EXPECT_TRUE(menus->exportMenu()->menuAction()->isEnabled());
}

TEST_F(AppMenusTest, ExportAsksForTheRecordingShownWhenChosen)
{
    const Recording first = makeRecording(1);
    const Recording second = makeRecording(1);
    model().setRecordings({first, second});
    model().setPane(Pane::recording(first.id));
    int asked = 0;
    model().setExportChooser([&](const ExportPanel &) {
        ++asked;
        return std::nullopt;
    });
    model().setPane(Pane::recording(second.id));
    menus->exportActions().at(1)->trigger();
    EXPECT_EQ(asked, 1);
}

TEST_F(AppMenusTest, PageCommandsSetThePaneAndOpenTheWindow)
{
    model().setRecordings({makeRecording(1)});
    model().setPane(Pane::recording(model().recordings().first().id));

    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_EQ(model().pane(), Pane::help());
    EXPECT_EQ(opened, QStringList({"main"}));

    actions->openSetup->trigger();
    EXPECT_EQ(model().pane(), Pane::setup());
    EXPECT_EQ(opened.size(), 2);
}
