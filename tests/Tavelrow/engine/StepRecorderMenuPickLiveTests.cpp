// Entries picked from an open menu or list as a person picks them: the
// pointer comes to rest on the entry, and the button goes down and up again
// after as long as a person holds it, from a hand of its own, whatever this
// program is doing meanwhile. A menu closes on the release, often before
// the press is read. TAVELROW_MENU_PICKS sets how many picks each row makes
// (default 2), TAVELROW_MENU_HOLD_MS how long the button is held (default
// 5 ms, a tap on a touchpad); the tally is printed.

#include "StepRecorderLiveFixture.h"
#include "support/AccessibilityRegistry.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

#include <cstdio>
#include <thread>

namespace tavelrow::live {
namespace {

struct PickRow {
    const char *name;
    Toolkit toolkit;
    // The widget that opens the menu, as the target names it, and the
    // event the target prints when the menu is open.
    const char *opener;
    const char *opened;
    // The entries picked in turn, and the caption each must get ("%1"
    // stands for the application).
    struct Entry {
        const char *item;
        const char *caption;
    };
    std::vector<Entry> entries;
};

// Test names and messages say the row's name instead of its bytes.
void PrintTo(const PickRow &row, std::ostream *out)
{
    *out << row.name;
}

class StepRecorderMenuPicks : public StepRecorderLive,
                              public ::testing::WithParamInterface<PickRow> {
protected:
    bool managed() const override { return true; }
    Toolkit toolkit() const override { return GetParam().toolkit; }
};

TEST_P(StepRecorderMenuPicks, EachPickNamesTheEntry)
{
    const PickRow &row = GetParam();
    const int wanted = qEnvironmentVariableIntValue("TAVELROW_MENU_PICKS");
    const int picks = wanted > 0 ? wanted : 2;
    const int heldMs = qEnvironmentVariableIsSet("TAVELROW_MENU_HOLD_MS")
        ? qEnvironmentVariableIntValue("TAVELROW_MENU_HOLD_MS")
        : 5;
    // As a person's first menu comes a while after the recording started:
    // the target has heard that menus coming on the screen are listened
    // for once it answers a question asked after the registry knew.
    ASSERT_TRUE(waitUntil(showingIsAskedFor));
    const QPoint field = target->widget("nameField").center();
    ASSERT_TRUE(elements.elementAtPoint(field.x(), field.y()).has_value());

    int right = 0;
    for (int i = 0; i < picks; ++i) {
        const PickRow::Entry &entry = row.entries[size_t(i) % row.entries.size()];
        SCOPED_TRACE(std::string("pick ") + std::to_string(i) + " of " + entry.item);
        const size_t before = delivered.size();
        while (target->waitEventHoldingEvents(row.opened, 0)) {}
        clickAndWait(target->widget(row.opener).center(), before + 1);
        const std::optional<QJsonObject> menu = target->waitEvent(row.opened);
        ASSERT_TRUE(menu.has_value());
        const QRect item = TargetProcess::menuItem(*menu, entry.item);
        ASSERT_FALSE(item.isEmpty());
        const QPoint p = item.center();
        keys.moveTo(p);
        // The time a person takes to find the entry and aim at it.
        QTest::qWait(300);

        std::thread hand([heldMs] {
            SyntheticInput own;
            own.buttonDown(1);
            QThread::msleep(heldMs);
            own.buttonUp(1);
        });
        const bool arrived = waitForDeliveries(before + 2);
        hand.join();
        ASSERT_TRUE(arrived);
        // A person's next click comes once the menu has gone.
        ASSERT_TRUE(waitUntil([&] {
            const std::optional<WindowHit> w = windows.windowUnderPoint(p.x(), p.y());
            return w && w->layer == WindowLayer::normal;
        }));

        const Step &step = *delivered[before + 1].step;
        const QString expected = QString::fromUtf8(entry.caption).arg(step.appName);
        EXPECT_EQ(step.caption, expected);
        right += step.caption == expected;
    }
    std::printf("menu picks, %s, button held %d ms: %d of %d wrong\n", row.name, heldMs,
                picks - right, picks);
}

// A tap on an entry read only once the menu has gone, as on a machine too
// busy to get to the press in time: the entry is named from what was read
// of the menu while it showed, and when nothing was, the caption says that
// the control is not known; never the control that shows there afterwards.
TEST_P(StepRecorderMenuPicks, ATapReadAfterTheMenuWentNamesTheEntryOrNothing)
{
    const PickRow &row = GetParam();
    ASSERT_TRUE(waitUntil(showingIsAskedFor));
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "menu read when it came" : "menu not read");
        // Not hearing popups come stands for a reader too late to read one.
        elements.hearElementsShown(kept);
        const PickRow::Entry &entry = row.entries[kept ? 0 : 1];
        // Far enough apart that no two clicks make a double click.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        const size_t before = delivered.size();
        while (target->waitEventHoldingEvents(row.opened, 0)) {}
        clickAndWait(target->widget(row.opener).center(), before + 1);
        const std::optional<QJsonObject> menu = target->waitEvent(row.opened);
        ASSERT_TRUE(menu.has_value());
        const QPoint p = TargetProcess::menuItem(*menu, entry.item).center();
        keys.moveTo(p);
        QTest::qWait(300);

        std::thread hand([] {
            SyntheticInput own;
            own.buttonDown(1);
            QThread::msleep(5);
            own.buttonUp(1);
        });
        // This thread is busy until the menu has gone: only then does the
        // recorder get to the press.
        const QDeadlineTimer patience(patienceMs);
        QThread::msleep(20);
        while (!patience.hasExpired()) {
            const std::optional<WindowHit> w = windows.windowUnderPoint(p.x(), p.y());
            if (w && w->layer == WindowLayer::normal)
                break;
            QThread::msleep(5);
        }
        hand.join();
        ASSERT_TRUE(waitForDeliveries(before + 2));

        ASSERT_TRUE(delivered[before + 1].step.has_value());
        const Step &step = *delivered[before + 1].step;
        const QString expected = kept
            ? QString::fromUtf8(entry.caption).arg(step.appName)
            : QStringLiteral("Click at the circled spot in %1").arg(step.appName);
        EXPECT_EQ(step.caption, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StepRecorderMenuPicks,
    ::testing::Values(
        PickRow{"QtMenuBarMenu",
                Toolkit::qt,
                "menu.File",
                "menu",
                {{"New", "Choose File > New in %1"}, {"Open...", "Choose File > Open in %1"}}},
        PickRow{"Qt5MenuBarMenu",
                Toolkit::qt5,
                "menu.File",
                "menu",
                {{"New", "Choose File > New in %1"}, {"Open...", "Choose File > Open in %1"}}},
        PickRow{"GtkPopupList",
                Toolkit::gtk,
                "combo",
                "list",
                {{"Green", "Choose “Green” from the menu in %1"},
                 {"Blue", "Choose “Blue” from the menu in %1"}}}),
    [](const ::testing::TestParamInfo<PickRow> &info) { return std::string(info.param.name); });

// Taps read only once what they pressed has gone.
class StepRecorderGtkTaps : public StepRecorderLive {
protected:
    bool managed() const override { return true; }
    Toolkit toolkit() const override { return Toolkit::gtk; }
};

// A long list scrolled with the wheel after it was read, then an entry
// tapped: what was read before the wheel turned shows other entries at the
// point, so only what was read after it may name the entry.
// TAVELROW_SCROLL_NOTCHES sets how far (default 8 notches of the wheel).
TEST_F(StepRecorderGtkTaps, ATapAfterTheWheelNeverNamesAnEntryThatWasNotPressed)
{
    ASSERT_TRUE(waitUntil(showingIsAskedFor));
    size_t total = 0;
    clickAndWait(target->widget("tab.Advanced").center(), ++total);
    ASSERT_TRUE(waitUntil([&] {
        target->send("geometry");
        return target->waitEvent("geometry") && !target->widget("long").isEmpty();
    }));
    clickAndWait(target->widget("long").center(), ++total);
    const std::optional<QJsonObject> list = target->waitEvent("list");
    ASSERT_TRUE(list.has_value());
    const QPoint p = TargetProcess::menuItem(*list, "Entry 05").center();
    ASSERT_FALSE(p.isNull());
    keys.moveTo(p);
    QTest::qWait(300);
    const int notches = qEnvironmentVariableIsSet("TAVELROW_SCROLL_NOTCHES")
        ? qEnvironmentVariableIntValue("TAVELROW_SCROLL_NOTCHES")
        : 8;
    for (int notch = 0; notch < notches; ++notch) {
        keys.buttonDown(5);
        keys.buttonUp(5);
        QTest::qWait(40);
    }
    // The time a person takes to aim again.
    QTest::qWait(300);

    std::thread hand([] {
        SyntheticInput own;
        own.buttonDown(1);
        QThread::msleep(5);
        own.buttonUp(1);
    });
    const QDeadlineTimer patience(patienceMs);
    QThread::msleep(20);
    while (!patience.hasExpired()) {
        const std::optional<WindowHit> w = windows.windowUnderPoint(p.x(), p.y());
        if (w && w->layer == WindowLayer::normal)
            break;
        QThread::msleep(5);
    }
    hand.join();
    ASSERT_TRUE(waitForDeliveries(++total));
    const std::optional<QJsonObject> chose = target->waitEvent("chose");
    ASSERT_TRUE(chose.has_value());
    const QString pressed = chose->value("text").toString();
    // The wheel moved the list: the entry pressed is not the one read there.
    EXPECT_NE(pressed, "Entry 05");

    ASSERT_TRUE(delivered.back().step.has_value());
    const Step &step = *delivered.back().step;
    const QStringList honest = {
        QStringLiteral("Choose “%1” from the menu in %2").arg(pressed, step.appName),
        QStringLiteral("Click at the circled spot in %1").arg(step.appName)};
    EXPECT_TRUE(honest.contains(step.caption))
        << step.caption.toStdString() << " for " << pressed.toStdString();
    std::printf("scrolled list: pressed %s, caption \"%s\"\n", qPrintable(pressed),
                qPrintable(step.caption));
}

// A dialog's button closes the dialog on the release: the control beneath
// it, read once it has gone, was not pressed.
TEST_F(StepRecorderGtkTaps, ATapOnAButtonThatClosesItsDialogNeverNamesTheControlBeneath)
{
    ASSERT_TRUE(waitUntil(showingIsAskedFor));
    // Right over the window's Save button.
    target->send("dialog button");
    const std::optional<QJsonObject> dialog = target->waitEvent("dialog");
    ASSERT_TRUE(dialog.has_value());
    const QPoint p = TargetProcess::menuItem(*dialog, "Close").center();
    ASSERT_FALSE(p.isNull());
    keys.moveTo(p);
    QTest::qWait(300);

    std::thread hand([] {
        SyntheticInput own;
        own.buttonDown(1);
        QThread::msleep(5);
        own.buttonUp(1);
    });
    const QDeadlineTimer patience(patienceMs);
    QThread::msleep(20);
    while (!patience.hasExpired()) {
        const std::optional<WindowHit> w = windows.windowUnderPoint(p.x(), p.y());
        if (w && w->title != QStringLiteral("Confirm"))
            break;
        QThread::msleep(5);
    }
    hand.join();
    ASSERT_TRUE(waitForDeliveries(1));
    ASSERT_TRUE(target->waitEvent("dialogClosed").has_value());

    ASSERT_TRUE(delivered.back().step.has_value());
    const Step &step = *delivered.back().step;
    EXPECT_EQ(step.caption, QStringLiteral("Click at the circled spot in %1").arg(step.appName));
    std::printf("dialog closed by a tap: caption \"%s\"\n", qPrintable(step.caption));
    EXPECT_FALSE(step.appName.isEmpty());
}

} // namespace
} // namespace tavelrow::live
