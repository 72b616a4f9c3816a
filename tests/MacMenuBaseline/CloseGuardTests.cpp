#include "MacMenuBaseline/CloseGuard.h"
#include "MacMenuBaseline/CloseWindowAction.h"
#include "MacMenuBaseline/WindowReader.h"
#include "WindowTestSupport.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace MacMenuBaseline;

namespace {

struct Guarded : ::testing::Test {
    CloseGuard guard;
    bool allow = true;
    int asked = 0;
    TestWindow window;

    void SetUp() override
    {
        guard.shouldClose = [this] {
            ++asked;
            return allow;
        };
        window.show();
        guard.attach(&window);
    }
};

} // namespace

TEST_F(Guarded, CloseButtonClosesOnlyWhenAllowed)
{
    allow = false;
    clickCloseButton(window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(asked, 1);

    allow = true;
    clickCloseButton(window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(asked, 2);
}

TEST_F(Guarded, AllowedCloseDoesNotAskTheWindowItself)
{
    window.refuse = true;
    clickCloseButton(window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.closeEvents, 0);

    window.show();
    EXPECT_TRUE(guard.closeIfAllowed(&window));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.closeEvents, 0);
}

TEST_F(Guarded, CloseIfAllowedReturnsTheAnswer)
{
    allow = false;
    EXPECT_FALSE(guard.closeIfAllowed(&window));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(Guarded, AllowedCloseOverridesWindowsTheGuardDoesNotRoute)
{
    // A window that is not routed to the guard, and a guarded window that has
    // no close button to route: an allowed close still does not ask them.
    TestWindow other;
    other.refuse = true;
    other.show();
    EXPECT_TRUE(guard.closeIfAllowed(&other));
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(other.closeEvents, 0);

    // The direct close left nothing behind: the window's own button still
    // asks the window, not the guard.
    other.show();
    allow = false;
    clickCloseButton(other);
    EXPECT_EQ(other.closeEvents, 1);
    EXPECT_TRUE(other.isVisible());

    TestWindow bare;
    bare.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    bare.refuse = true;
    guard.attach(&bare);
    ASSERT_EQ(guard.mainWindow(), &bare);
    ASSERT_TRUE(showActive(bare));
    allow = true;
    guard.closeKeyWindow();
    EXPECT_FALSE(bare.isVisible());
    EXPECT_EQ(bare.closeEvents, 0);
}

TEST_F(Guarded, AttachingTwiceRoutesTheButtonOnce)
{
    guard.attach(&window);
    allow = false;
    clickCloseButton(window);
    EXPECT_EQ(asked, 1);
}

TEST_F(Guarded, CommandClosesTheGuardedWindowOnlyWhenAllowed)
{
    ASSERT_TRUE(showActive(window));
    allow = false;
    guard.closeKeyWindow();
    EXPECT_TRUE(window.isVisible());

    allow = true;
    guard.closeKeyWindow();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(Guarded, CommandClosesOtherWindowsNormallyWhateverThePredicate)
{
    allow = false;
    TestWindow other;
    ASSERT_TRUE(showActive(other));
    guard.closeKeyWindow();
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(other.closeEvents, 1);
    EXPECT_EQ(asked, 0);

    other.refuse = true;
    ASSERT_TRUE(showActive(other));
    guard.closeKeyWindow();
    EXPECT_TRUE(other.isVisible());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(Guarded, CommandWithoutActiveWindowFallsBackToTheGuardedOne)
{
    deactivateAll();
    guard.closeKeyWindow(); // guarded window hidden too: nothing to close
    EXPECT_EQ(asked, 0);

    window.show();
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    guard.closeKeyWindow();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(Guarded, EarlierWindowStaysRoutedAfterAnotherIsAttached)
{
    TestWindow second;
    second.show();
    guard.attach(&second);
    EXPECT_EQ(guard.mainWindow(), &second);

    allow = false;
    clickCloseButton(window);
    EXPECT_TRUE(window.isVisible());
    allow = true;
    guard.closeClicked(&window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(second.isVisible());
}

TEST(CloseGuard, ForgetsAWindowThatIsDestroyed)
{
    CloseGuard guard;
    auto window = std::make_unique<TestWindow>();
    guard.attach(window.get());
    EXPECT_EQ(guard.mainWindow(), window.get());
    window.reset();
    EXPECT_EQ(guard.mainWindow(), nullptr);
    guard.closeClicked(nullptr); // nothing left to close
}

TEST(CloseGuard, GuardedCommandUsesTheSharedGuard)
{
    CloseGuard &shared = CloseGuard::shared();
    TestWindow window;
    shared.attach(&window);
    ASSERT_TRUE(showActive(window));

    shared.shouldClose = [] { return false; };
    CloseWindowAction::guarded().run();
    EXPECT_TRUE(window.isVisible());

    shared.shouldClose = [] { return true; };
    CloseWindowAction::guarded().run();
    EXPECT_FALSE(window.isVisible());
}

TEST(WindowReader, ReportsOnlyOnceTheViewIsInAShownWindow)
{
    QWidget window;
    auto *view = new QWidget(&window);
    QList<QWidget *> found;
    new WindowReader([&](QWidget *w) { found << w; }, view);
    EXPECT_TRUE(found.isEmpty());

    window.show();
    EXPECT_EQ(found, QList<QWidget *>{&window});

    auto *reader = view->findChild<WindowReader *>();
    reader->setFound([&](QWidget *w) { found << w; });
    EXPECT_EQ(found, (QList<QWidget *>{&window, &window}));
}

TEST(WindowReader, ReportsWhenMovedIntoAShownWindow)
{
    QWidget window;
    window.show();
    QList<QWidget *> found;
    auto *reader = new WindowReader([&](QWidget *w) { found << w; });
    EXPECT_TRUE(found.isEmpty());
    reader->setParent(&window);
    EXPECT_EQ(found, QList<QWidget *>{&window});

    reader->setParent(nullptr); // taken out: nothing reported
    EXPECT_EQ(found.size(), 1);
    delete reader;
}

TEST(WindowReader, GuardedCloseAttachesTheHostWindow)
{
    TestWindow window;
    auto *content = new QWidget(&window);
    guardedClose(content);
    window.show();
    EXPECT_EQ(CloseGuard::shared().mainWindow(), &window);

    CloseGuard::shared().shouldClose = [] { return false; };
    clickCloseButton(window);
    EXPECT_TRUE(window.isVisible());
    CloseGuard::shared().shouldClose = [] { return true; };
}
