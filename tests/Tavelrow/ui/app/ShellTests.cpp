// The program's shell offscreen: shared commands, the main window and its
// opener, launch and quit hooks, the single-instance hand-over and the quit
// signals.
#include "AppModelFixture.h"

#include "Tavelrow/engine/Pane.h"
#include "Tavelrow/engine/WindowOpener.h"
#include "Tavelrow/ui/app/AppActions.h"
#include "Tavelrow/ui/app/AppDelegate.h"
#include "Tavelrow/ui/app/AppMenus.h"
#include "Tavelrow/ui/app/MainWindowOpener.h"
#include "Tavelrow/ui/app/QuitSignals.h"
#include "Tavelrow/ui/app/SingleInstance.h"
#include "Tavelrow/ui/editor/AnnotatedPicture.h"
#include "Tavelrow/ui/pages/SetupPage.h"
#include "Tavelrow/ui/window/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace tavelrow::testing {
namespace {

class ShellTest : public AppModelTest {
protected:
    void TearDown() override
    {
        windowOpener() = nullptr;
        AppModelTest::TearDown();
    }
};

TEST_F(ShellTest, TheRecordingToggleFollowsTheModel)
{
    permissions.accessibility = permissions.screenCapture = true;
    model().loadAtLaunch();
    AppActions actions(model());
    EXPECT_EQ(actions.toggleRecording->text(), "Start Recording");
    EXPECT_EQ(actions.toggleRecording->shortcut(), QKeySequence("Ctrl+Shift+R"));
    actions.toggleRecording->trigger();
    EXPECT_TRUE(model().isRecording());
    EXPECT_EQ(actions.toggleRecording->text(), "Stop Recording");
    recorder.step(makeStep());
    actions.toggleRecording->trigger();
    EXPECT_FALSE(model().isRecording());
    EXPECT_EQ(actions.toggleRecording->text(), "Start Recording");
    EXPECT_EQ(model().lastNotice(), "Recorded 1 step.");
}

TEST_F(ShellTest, UpdateAndMoreAppsCommandsShowOnlyWithSomethingToRun)
{
    AppActions actions(model());
    EXPECT_FALSE(actions.checkForUpdates->isVisible());
    EXPECT_FALSE(actions.moreApps->isVisible());
    int checks = 0, windows = 0;
    actions.setUpdateCheck([&] { ++checks; });
    actions.setMoreAppsWindow([&] { ++windows; });
    EXPECT_TRUE(actions.checkForUpdates->isVisible());
    EXPECT_TRUE(actions.moreApps->isVisible());
    actions.checkForUpdates->trigger();
    actions.moreApps->trigger();
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(windows, 1);
    actions.setUpdateCheck({});
    EXPECT_FALSE(actions.checkForUpdates->isVisible());
    EXPECT_EQ(AppActions::menuText("Fish & Chips && more"), "Fish && Chips &&&& more");
}

TEST_F(ShellTest, TheOpenerMakesOneWindowAndBringsItBack)
{
    AppActions actions(model());
    int made = 0;
    MainWindowOpener opener([&] {
        ++made;
        return new MainWindow(model(), actions);
    });
    opener.install();
    EXPECT_FALSE(opener.window()) << "nothing is made before it is asked for";

    openMainWindow();
    ASSERT_TRUE(opener.window());
    MainWindow *window = opener.window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Tavelrow");
    EXPECT_EQ(window->minimumSize(), QSize(960, 620));

    window->close();
    EXPECT_FALSE(window->isVisible());
    actions.openSetup->trigger();
    EXPECT_EQ(opener.window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(model().pane(), Pane::setup());
    window->showMinimized();
    openMainWindow();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(made, 1);
}

// Closing the main window, by whether a tray holds the icon and whether a
// recording runs: hidden (the tray brings it back), quits (nothing else
// would be left on screen), or minimized (the recording stays reachable).
TEST_F(ShellTest, ClosingTheWindowHidesItQuitsOrKeepsItWithinReach)
{
    permissions.accessibility = permissions.screenCapture = true;
    model().loadAtLaunch();
    enum class Ends { hidden, quits, minimized };
    enum class Way { closeButton, closeWindowCommand, setupFooter };
    const struct {
        const char *name;
        bool tray;
        bool recording;
        Way way;
        Ends ends;
    } cases[] = {
        {"tray, close button", true, false, Way::closeButton, Ends::hidden},
        {"tray, recording", true, true, Way::closeButton, Ends::hidden},
        {"tray, Done", true, false, Way::setupFooter, Ends::hidden},
        {"no tray, close button", false, false, Way::closeButton, Ends::quits},
        {"no tray, Ctrl+W", false, false, Way::closeWindowCommand, Ends::quits},
        {"no tray, Done", false, false, Way::setupFooter, Ends::quits},
        {"no tray, recording, close button", false, true, Way::closeButton, Ends::minimized},
        {"no tray, recording, Ctrl+W", false, true, Way::closeWindowCommand, Ends::minimized},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        model().editConfig([](TavelrowConfig &config) { config.onboardingDone = false; });
        model().setPane(Pane::setup());
        model().setTrayShown(c.tray);
        AppActions actions(model());
        // What Quit does is tested elsewhere; here only that it is asked for.
        QObject::disconnect(actions.quit, &QAction::triggered, nullptr, nullptr);
        QSignalSpy quits(actions.quit, &QAction::triggered);
        MainWindow window(model(), actions);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        if (c.recording)
            model().startRecording();
        ASSERT_EQ(model().isRecording(), c.recording);

        switch (c.way) {
        case Way::closeButton:
            window.close();
            break;
        case Way::closeWindowCommand: {
            AppMenus *menus = window.findChild<AppMenus *>();
            ASSERT_NE(menus, nullptr);
            EXPECT_EQ(menus->closeWindowAction()->shortcut(), QKeySequence("Ctrl+W"));
            menus->closeWindowAction()->trigger();
            break;
        }
        case Way::setupFooter: {
            SetupPage *setup = window.findChild<SetupPage *>();
            ASSERT_NE(setup, nullptr);
            ASSERT_TRUE(setup->footerButton()->isVisible());
            setup->footerButton()->click();
            break;
        }
        }

        EXPECT_EQ(quits.count(), c.ends == Ends::quits ? 1 : 0);
        EXPECT_EQ(window.isVisible(), c.ends == Ends::minimized);
        if (c.ends == Ends::minimized) {
            EXPECT_TRUE(window.isMinimized());
        }
        if (model().isRecording())
            model().discardRecording();
    }
}

TEST_F(ShellTest, ClosingTheWindowLetsGoOfDecodedPictures)
{
    Recording recording = makeRecording(2);
    for (Step &step : recording.steps)
        step.image = disk().saveImage(png(40), recording.id, step.id);
    model().setRecordings({recording});
    model().setTrayShown(true);
    AppActions actions(model());
    MainWindow window(model(), actions);
    model().setPane(Pane::recording(recording.id));
    model().setSelectedStep(recording.steps[0].id);
    window.show();
    for (const Step &step : recording.steps)
        ASSERT_TRUE(model().cachedImage(step, recording.id));
    const auto shownPictures = [&] {
        int shown = 0;
        for (const AnnotatedPicture *picture : window.findChildren<AnnotatedPicture *>())
            shown += picture->picture().isNull() ? 0 : 1;
        return shown;
    };
    ASSERT_TRUE(eventually([&] { return shownPictures() == 1; })) << "the step's picture shows";

    // Given back only once the window is gone from the screen and the
    // pictures its widgets held are freed too, not while it closes.
    bool shownAtGiveBack = true;
    int picturesHeldAtGiveBack = -1;
    freedMemory.onGiveBack = [&] {
        shownAtGiveBack = window.isVisible();
        picturesHeldAtGiveBack = shownPictures();
    };
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(model().cachedImageCount(), 0);
    EXPECT_EQ(freedMemory.calls, 0) << "not while the window still closes";
    EXPECT_TRUE(eventually([&] { return freedMemory.calls == 1; }));
    EXPECT_FALSE(shownAtGiveBack);
    EXPECT_EQ(picturesHeldAtGiveBack, 0);
    freedMemory.onGiveBack = nullptr;
}

// The first size: the usual one, taller (or wider) where the page needs it,
// within the screen's free area but not below the minimum.
TEST(MainWindowSize, TheFirstSizeShowsThePageWholeWhereTheScreenAllows)
{
    const QSize usual(1180, 780);
    const struct {
        QSize wanted;
        QRect screen;
        QSize expected;
    } cases[] = {
        {usual, QRect(0, 0, 1920, 1080), QSize(1180, 780)},
        {QSize(1180, 600), QRect(0, 0, 1920, 1080), QSize(1180, 780)},
        {QSize(1180, 826), QRect(0, 0, 1920, 1200), QSize(1180, 826)},
        {QSize(1180, 826), QRect(0, 32, 1920, 1168), QSize(1180, 826)},
        {QSize(1180, 1400), QRect(0, 32, 1920, 1168), QSize(1180, 1168)},
        {QSize(1300, 826), QRect(0, 0, 1280, 800), QSize(1280, 800)},
        {usual, QRect(0, 32, 1280, 720), QSize(1180, 720)},
        {usual, QRect(0, 0, 1024, 700), QSize(1024, 700)},
        {QSize(1180, 826), QRect(0, 0, 800, 600), QSize(960, 620)},
        {QSize(1180, 826), QRect(), QSize(1180, 780)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MainWindow::firstSize(c.wanted, c.screen), c.expected)
            << c.wanted.width() << "x" << c.wanted.height() << " on " << c.screen.width() << "x"
            << c.screen.height();
}

// The first launch's window on a large screen shows the Setup page to its
// end: the footer's button and its note are in view without scrolling. A
// screen too small for that gets a window as tall as its free area. A page
// that fits any height, a recording's editor, keeps the usual size.
TEST_F(ShellTest, TheFirstWindowShowsTheWholeSetupPageWhereTheScreenAllows)
{
    const struct {
        const char *name;
        QRect screen;
        bool wholePage;
        QSize size;
    } cases[] = {
        {"1920 x 1200", QRect(0, 0, 1920, 1200), true, {}},
        {"1280 x 720", QRect(0, 0, 1280, 720), false, QSize(1180, 720)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppActions actions(model());
        MainWindow window(model(), actions);
        window.takeFirstSize(c.screen);
        if (c.size.isValid()) {
            EXPECT_EQ(window.size(), c.size);
        }
        EXPECT_TRUE(c.screen.contains(window.geometry())) << "not on the screen";
        window.show();
        QApplication::processEvents();
        auto *page = window.findChild<SetupPage *>();
        ASSERT_NE(page, nullptr);
        auto *scroller = window.findChild<QScrollArea *>();
        ASSERT_NE(scroller, nullptr);
        const auto inView = [&](QWidget *widget) {
            return scroller->viewport()->rect().contains(
                QRect(widget->mapTo(scroller->viewport(), QPoint(0, 0)), widget->size()));
        };
        EXPECT_EQ(inView(page), c.wholePage);
        EXPECT_EQ(inView(page->footerButton()), c.wholePage);
        EXPECT_EQ(inView(page->footerNote()), c.wholePage);
    }

    const Recording recording = makeRecording(2);
    model().setRecordings({recording});
    model().setPane(Pane::recording(recording.id));
    AppActions actions(model());
    MainWindow window(model(), actions);
    window.takeFirstSize(QRect(0, 0, 1920, 1200));
    EXPECT_EQ(window.size(), MainWindow::firstWindowSize);
}

TEST_F(ShellTest, TheQuitWorkRunsOnceInItsOrder)
{
    permissions.accessibility = permissions.screenCapture = true;
    model().loadAtLaunch();
    ASSERT_TRUE(hotkey.active);
    AppDelegate delegate(model());
    model().startRecording();
    recorder.step(makeStep());
    const QUuid id = *model().liveID();
    model().renameRecording(id, "Renamed at the last moment");
    ASSERT_TRUE(model().hasPendingSave(id));
    const int stops = recorder.stopCount;

    delegate.willTerminate();
    EXPECT_FALSE(recorder.watching);
    EXPECT_EQ(recorder.stopCount, stops + 1);
    EXPECT_FALSE(hotkey.active);
    EXPECT_FALSE(model().hasPendingSave(id));
    ASSERT_TRUE(disk().load(id));
    EXPECT_EQ(disk().load(id)->title, "Renamed at the last moment");
    EXPECT_TRUE(model().isRecording()) << "a live recording is not finished";

    const int unregisters = hotkey.unregisterCount;
    delegate.willTerminate();
    EXPECT_EQ(recorder.stopCount, stops + 1);
    EXPECT_EQ(hotkey.unregisterCount, unregisters);
}

TEST_F(ShellTest, TheEndOfTheEventLoopRunsTheQuitWork)
{
    model();
    AppDelegate delegate(model());
    delegate.connectQuitSources();
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    EXPECT_TRUE(delegate.hasTerminated());
}

TEST_F(ShellTest, AtLaunchTheWindowOpensOnTheFirstLaunchOrWithoutATray)
{
    const struct {
        bool onboardingDone;
        bool trayShown;
        bool opens;
        std::optional<Pane> pane;
    } cases[] = {
        {false, true, true, Pane::setup()},
        {false, false, true, Pane::setup()},
        {true, true, false, Pane::help()},
        {true, false, true, Pane::help()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.onboardingDone << c.trayShown);
        dropModel();
        TavelrowConfig config;
        config.onboardingDone = c.onboardingDone;
        model().setConfig(config);
        model().setPane(Pane::help());
        int opened = 0;
        windowOpener() = [&](const QString &) { ++opened; };
        AppDelegate delegate(model());
        delegate.trayIsUp(c.trayShown);
        EXPECT_EQ(opened, c.opens ? 1 : 0);
        EXPECT_EQ(model().pane(), c.pane);
    }
}

TEST(SingleInstance, ALaterLaunchHandsOverAndTheFirstIsAskedForItsWindow)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SingleInstance first(folder.path(), "app-1");
    ASSERT_EQ(first.claim(), SingleInstance::Outcome::first);
    QSignalSpy asked(&first, &SingleInstance::activationRequested);

    // The second launch is another process; its hand-over runs while this
    // one's event loop answers.
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TAVELROW_TEST_INSTANCE_FOLDER", folder.path());
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=SingleInstanceHelper.*", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 30000))
        << "the second launch did not end";
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardOutput().toStdString();
    EXPECT_EQ(asked.size(), 1);

    // Another data folder is another program.
    SingleInstance other(folder.path(), "app-2");
    EXPECT_EQ(other.claim(), SingleInstance::Outcome::first);
}

TEST(SingleInstance, TheLockOfAnEndedProcessIsTakenOver)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        SingleInstance ended(folder.path(), "app");
        ASSERT_EQ(ended.claim(), SingleInstance::Outcome::first);
    }
    SingleInstance next(folder.path(), "app");
    EXPECT_EQ(next.claim(), SingleInstance::Outcome::first);
    EXPECT_EQ(SingleInstance::forDataFolder("/a/Tavelrow")->lockPath(),
              SingleInstance::forDataFolder("/a//Tavelrow/")->lockPath());
    EXPECT_NE(SingleInstance::forDataFolder("/a/Tavelrow")->lockPath(),
              SingleInstance::forDataFolder("/b/Tavelrow")->lockPath());
}

// Run only as the second process of the test above.
TEST(SingleInstanceHelper, DISABLED_SecondLaunch)
{
    const QString folder = qEnvironmentVariable("TAVELROW_TEST_INSTANCE_FOLDER");
    ASSERT_FALSE(folder.isEmpty());
    SingleInstance second(folder, "app-1");
    ASSERT_EQ(second.claim(), SingleInstance::Outcome::handedOver);
}

TEST(QuitSignals, TermAndIntArriveOnTheEventLoop)
{
    QuitSignals signals_;
    ASSERT_TRUE(signals_.isInstalled());
    QSignalSpy spy(&signals_, &QuitSignals::quitRequested);
    ::raise(SIGTERM);
    ::raise(SIGINT);
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.size() == 2; }, 5000));
    EXPECT_EQ(spy.at(0).at(0).toInt(), SIGTERM);
    EXPECT_EQ(spy.at(1).at(0).toInt(), SIGINT);
}

} // namespace
} // namespace tavelrow::testing
