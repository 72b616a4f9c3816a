// Reading what lies under the pointer of the live display where it comes to
// rest, off the thread that asks.
#include "platform/atspi/AXReader.h"
#include "platform/desktop/DesktopEntries.h"
#include "platform/portable/SteadyClock.h"
#include "platform/x11/X11PointerRest.h"
#include "platform/x11/X11WindowLookup.h"
#include "support/LiveSession.h"
#include "support/OwnWindow.h"
#include "support/TargetProcess.h"
#include "support/XTestInput.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>

namespace tavelrow::live {
namespace {

class PointerRestTest : public LiveTest {
protected:
    void SetUp() override
    {
        LiveTest::SetUp();
        ASSERT_TRUE(input.isValid());
        rest.start();
    }
    void TearDown() override { rest.stop(); }

    // Rests the pointer at `p` and waits for what was read there after
    // `since`.
    std::optional<RestRead> restAt(const QPoint &p, qint64 since)
    {
        input.moveTo(p);
        std::optional<RestRead> read;
        waitUntil([&] {
            read = rest.readFor(p, since, SteadyClock::nowNs(), 0);
            return read.has_value();
        });
        return read;
    }

    DesktopEntries entries{{}, "C"};
    X11WindowLookup windows{entries};
    AXReader reader{windows, patienceMs};
    XTestInput input;
    X11PointerRest rest;
};

// What is read at rest reads as the live read of the same point does.
TEST_F(PointerRestTest, ReadsTheControlItsWindowAndItsPixelsWhereThePointerRests)
{
    TargetProcess target({"--at", "40,40"});
    ASSERT_TRUE(target.waitShown());
    for (const char *widget : {"button", "checkbox", "radioLarge", "tab.Advanced", "nameField",
                               "passwordField", "combo", "list.Beta", "nameLabel", "menu.File"}) {
        SCOPED_TRACE(widget);
        const QPoint p = target.widget(widget).center();
        const qint64 since = SteadyClock::nowNs();
        const std::optional<RestRead> read = restAt(p, since);
        ASSERT_TRUE(read.has_value());
        ASSERT_TRUE(read->window.has_value());
        const std::optional<WindowHit> window = windows.windowUnderPoint(p.x(), p.y());
        ASSERT_TRUE(window.has_value());
        EXPECT_EQ(read->window->id, window->id);
        EXPECT_GT(read->restedAt, since);
        EXPECT_GE(read->readAt, read->restedAt);
        ASSERT_TRUE(read->pixels);
        EXPECT_EQ(read->pixels->area, window->bounds);
        EXPECT_EQ(read->pixels->image.size(),
                  QSize(int(window->bounds.width), int(window->bounds.height)));

        const std::optional<ElementHit> live = reader.elementAtPoint(p.x(), p.y());
        ASSERT_TRUE(live.has_value());
        ASSERT_TRUE(read->element.has_value());
        EXPECT_EQ(read->element->info.role, live->info.role);
        EXPECT_EQ(read->element->info.subrole, live->info.subrole);
        EXPECT_EQ(read->element->info.name, live->info.name);
        EXPECT_EQ(read->element->info.windowTitle, live->info.windowTitle);
        EXPECT_EQ(read->element->info.isSecure, live->info.isSecure);
        EXPECT_EQ(read->element->pid, target.pid());
        EXPECT_EQ(rest.stillShows(*read, patienceMs), std::optional(true));
    }
}

// A pointer on its way reads nothing; one resting on our own window reads
// nothing either; a press makes the place be read again.
TEST_F(PointerRestTest, ReadsOnlyWhereThePointerRestsOnAnotherProgramAfterEachPress)
{
    TargetProcess target({"--at", "40,40"});
    ASSERT_TRUE(target.waitShown());
    const QRect list = target.widget("list");
    const qint64 start = SteadyClock::nowNs();
    std::vector<QPoint> passed;
    for (int step = 0; step < 60; ++step) {
        passed.push_back(list.topLeft() + QPoint(step % list.width(), step % list.height()));
        input.moveTo(passed.back());
        QThread::msleep(10);
    }
    const QPoint p = target.widget("button").center();
    ASSERT_TRUE(restAt(p, start).has_value());
    for (const QPoint &q : passed)
        EXPECT_FALSE(rest.readFor(q, start, SteadyClock::nowNs(), 0).has_value());

    // The place is read again after a press, once the screen had a moment.
    const qint64 pressed = SteadyClock::nowNs();
    rest.pressed(pressed);
    EXPECT_TRUE(
        waitUntil([&] { return rest.readFor(p, pressed, SteadyClock::nowNs(), 0).has_value(); }));

    OwnWindow own(QRect(700, 500, 200, 150), Qt::darkGreen);
    ASSERT_TRUE(own.waitShown());
    const QPoint ours(800, 575);
    const qint64 beforeOurs = SteadyClock::nowNs();
    input.moveTo(ours);
    QThread::msleep(X11PointerRest::restMs * 5);
    EXPECT_FALSE(rest.readFor(ours, beforeOurs, SteadyClock::nowNs(), 0).has_value());
}

// A read under way waits for an application that does not answer: a press
// at that spot waits for the read, which gives up on the control but keeps
// the window and its pixels; letting go never waits for it.
TEST_F(PointerRestTest, AReadUnderWayIsWaitedForByAPressNeverByStop)
{
    TargetProcess target({"--at", "40,40"});
    ASSERT_TRUE(target.waitShown());
    const QPoint p = target.widget("button").center();
    const qint64 since = SteadyClock::nowNs();
    target.pause();
    const auto resume = qScopeGuard([&] { target.resume(); });
    input.moveTo(p);
    QThread::msleep(X11PointerRest::restMs + X11PointerRest::pollMs * 4);
    ASSERT_FALSE(rest.readFor(p, since, SteadyClock::nowNs(), 0).has_value())
        << "the read did not wait for the stopped program";

    const std::optional<RestRead> read =
        rest.readFor(p, since, SteadyClock::nowNs(), X11PointerRest::readBudgetMs * 3);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->window.has_value());
    EXPECT_TRUE(read->pixels);
    EXPECT_FALSE(read->element.has_value());

    // Again, and stopped while the read waits.
    rest.pressed(SteadyClock::nowNs());
    QThread::msleep(X11PointerRest::settleAfterPressMs + X11PointerRest::restMs
                    + X11PointerRest::pollMs * 4);
    QElapsedTimer clock;
    clock.start();
    rest.stop();
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_FALSE(rest.readFor(p, 0, SteadyClock::nowNs(), 0).has_value());
}

} // namespace
} // namespace tavelrow::live
