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
#include <functional>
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
    // The button that opens the menu (3 for a context menu).
    int openerButton = 1;
    // A menu opened and closed again before the picks, as a person looks
    // through a program's menus first: the widget and the button.
    struct Press {
        const char *widget = nullptr;
        int button = 1;
    };
    Press lookedAtFirst = {};
    // Whether what lies under the pointer when it rests on an entry names
    // the entry: the toolkit lists the menu among the application's windows
    // (GTK does so for a combo box's list, not for a menu bar's menus).
    bool namedAtRest = false;
};

// Test names and messages say the row's name instead of its bytes.
void PrintTo(const PickRow &row, std::ostream *out)
{
    *out << row.name;
}

// How long a person's button stays down on an entry.
int buttonHeldMs()
{
    return qEnvironmentVariableIsSet("TAVELROW_MENU_HOLD_MS")
        ? qEnvironmentVariableIntValue("TAVELROW_MENU_HOLD_MS")
        : 5;
}

// Picks the entry under the pointer from a hand of its own, whatever this
// program is doing meanwhile, and waits for the pick's step.
bool pickAndWait(int heldMs, const std::function<bool()> &stepCame)
{
    std::thread hand([heldMs] {
        SyntheticInput own;
        own.buttonDown(1);
        QThread::msleep(heldMs);
        own.buttonUp(1);
    });
    const bool arrived = stepCame();
    hand.join();
    return arrived;
}

// Presses the point under the pointer for as long as a person's button
// stays down (5 ms by default, a touchpad's tap) from a hand of its own
// while this thread, busy, gets to nothing until `gone` holds: the recorder
// reads the press only once what it pressed has gone.
void tapWhileBusyUntil(const std::function<bool()> &gone)
{
    std::thread hand([heldMs = buttonHeldMs()] {
        SyntheticInput own;
        own.buttonDown(1);
        QThread::msleep(heldMs);
        own.buttonUp(1);
    });
    const QDeadlineTimer patience(patienceMs);
    QThread::msleep(20);
    while (!patience.hasExpired() && !gone())
        QThread::msleep(5);
    hand.join();
}

class StepRecorderMenuPicks : public StepRecorderLive,
                              public ::testing::WithParamInterface<PickRow> {
protected:
    bool managed() const override { return true; }
    Toolkit toolkit() const override { return GetParam().toolkit; }

    // Opens and closes the menu the row looks at first, if any.
    void lookAtTheFirstMenu(const PickRow &row)
    {
        if (!row.lookedAtFirst.widget)
            return;
        const QPoint p = target->widget(row.lookedAtFirst.widget).center();
        clickAndWait(p, delivered.size() + 1, row.lookedAtFirst.button);
        ASSERT_TRUE(target->waitEvent("menu").has_value());
        keys.tap(keys.keycodeNamed("ESC"));
        ASSERT_TRUE(waitUntil([&] { return menuHasGone(p + QPoint(0, 30)); }));
    }

    // Opens the row's menu with the step `before + 1` and gives the
    // target's word that it shows.
    std::optional<QJsonObject> openTheMenu(const PickRow &row, size_t before)
    {
        while (target->waitEventHoldingEvents(row.opened, 0)) {}
        keys.click(target->widget(row.opener).center(), row.openerButton);
        if (!waitForDeliveries(before + 1))
            return std::nullopt;
        return target->waitEvent(row.opened);
    }
};

TEST_P(StepRecorderMenuPicks, EachPickNamesTheEntry)
{
    const PickRow &row = GetParam();
    const int wanted = qEnvironmentVariableIntValue("TAVELROW_MENU_PICKS");
    const int picks = wanted > 0 ? wanted : 2;
    const int heldMs = buttonHeldMs();
    // As a person's first menu comes a while after the recording started:
    // the target has heard that menus coming on the screen are listened
    // for once it answers a question asked after the registry knew.
    ASSERT_TRUE(waitUntil(showingIsAskedFor));
    const QPoint field = target->widget("nameField").center();
    ASSERT_TRUE(elements.elementAtPoint(field.x(), field.y()).has_value());
    ASSERT_NO_FATAL_FAILURE(lookAtTheFirstMenu(row));

    int right = 0;
    for (int i = 0; i < picks; ++i) {
        const PickRow::Entry &entry = row.entries[size_t(i) % row.entries.size()];
        SCOPED_TRACE(std::string("pick ") + std::to_string(i) + " of " + entry.item);
        const size_t before = delivered.size();
        const std::optional<QJsonObject> menu = openTheMenu(row, before);
        ASSERT_TRUE(menu.has_value());
        const QRect item = TargetProcess::menuItem(*menu, entry.item);
        ASSERT_FALSE(item.isEmpty());
        const QPoint p = item.center();
        keys.moveTo(p);
        // The time a person takes to find the entry and aim at it.
        QTest::qWait(300);

        ASSERT_TRUE(pickAndWait(heldMs, [&] { return waitForDeliveries(before + 2); }));
        // A person's next click comes once the menu has gone.
        ASSERT_TRUE(waitUntil([&] { return menuHasGone(p); }));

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
    ASSERT_NO_FATAL_FAILURE(lookAtTheFirstMenu(row));
    struct Reads {
        const char *name;
        bool whenItCame;
        bool atRest;
    };
    for (const Reads &reads : {Reads{"menu read when it came", true, false},
                               Reads{"menu read where the pointer rested", false, true},
                               Reads{"menu not read", false, false}}) {
        SCOPED_TRACE(reads.name);
        // Not hearing popups come, or not reading where the pointer rests,
        // stands for a reader too late to read the menu.
        elements.hearElementsShown(reads.whenItCame);
        if (reads.atRest)
            rest.start();
        else
            rest.stop();
        // Never the entry picked last: a list lines that one up with its
        // box, where the press that opens it lies.
        const PickRow::Entry &entry = row.entries[reads.atRest ? 1 : 0];
        // Far enough apart that no two clicks make a double click.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        const size_t before = delivered.size();
        const std::optional<QJsonObject> menu = openTheMenu(row, before);
        ASSERT_TRUE(menu.has_value());
        const QPoint p = TargetProcess::menuItem(*menu, entry.item).center();
        keys.moveTo(p);
        QTest::qWait(300);

        tapWhileBusyUntil([&] { return menuHasGone(p); });
        ASSERT_TRUE(waitForDeliveries(before + 2));

        ASSERT_TRUE(delivered[before + 1].step.has_value());
        const Step &step = *delivered[before + 1].step;
        const QString named = QString::fromUtf8(entry.caption).arg(step.appName);
        const QString spot = QStringLiteral("Click at the circled spot in %1").arg(step.appName);
        std::printf("%s, %s: \"%s\"\n", row.name, reads.name, qPrintable(step.caption));
        if (reads.whenItCame || (reads.atRest && row.namedAtRest))
            EXPECT_EQ(step.caption, named);
        else if (reads.atRest)
            EXPECT_TRUE(step.caption == named || step.caption == spot)
                << step.caption.toStdString();
        else
            EXPECT_EQ(step.caption, spot);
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
        PickRow{"GtkMenuBarMenu",
                Toolkit::gtk,
                "menu.File",
                "menu",
                {{"New", "Choose File > New in %1"}, {"Open", "Choose File > Open in %1"}}},
        PickRow{"GtkPopupList",
                Toolkit::gtk,
                "combo",
                "list",
                {{"Green", "Choose “Green” from the menu in %1"},
                 {"Blue", "Choose “Blue” from the menu in %1"}},
                1,
                {},
                true},
        // Qt 5 makes a combo box's rows as wide as their text would need,
        // past the list's right edge.
        PickRow{"Qt5ComboList",
                Toolkit::qt5,
                "layout",
                "list",
                {{"Create subfolder", "Choose “Create subfolder” from the menu in %1"},
                 {"Flat", "Choose “Flat” from the menu in %1"}}},
        // Qt 5 places an entry that two menus share where the menu that
        // showed it first lies; the menu's own hit test knows better.
        PickRow{"Qt5ContextMenu",
                Toolkit::qt5,
                "entries.Bank",
                "menu",
                {{"Copy Password", "Choose “Copy Password” from the menu in %1"},
                 {"Copy User Name", "Choose “Copy User Name” from the menu in %1"}},
                3,
                {"menu.Entries"}},
        // The other way round: the menu-bar menu's shared entries lie where
        // the context menu showed them, while the menu is read live.
        PickRow{"Qt5MenuBarMenuSharedEntries",
                Toolkit::qt5,
                "menu.Entries",
                "menu",
                {{"Copy Password", "Choose Entries > Copy Password in %1"},
                 {"Copy User Name", "Choose Entries > Copy User Name in %1"}},
                1,
                {"entries.Bank", 3}}),
    [](const ::testing::TestParamInfo<PickRow> &info) { return std::string(info.param.name); });

// Taps read only once what they pressed has gone.
class StepRecorderGtkTaps : public StepRecorderLive {
protected:
    bool managed() const override { return true; }
    Toolkit toolkit() const override { return Toolkit::gtk; }

    // Opens the 80-entry list on the Advanced page, the steps counted in
    // `total`, and gives the target's word that it shows.
    void openTheLongList(size_t &total, std::optional<QJsonObject> &list)
    {
        ASSERT_TRUE(waitUntil(showingIsAskedFor));
        clickAndWait(target->widget("tab.Advanced").center(), ++total);
        ASSERT_TRUE(waitUntil([&] {
            target->send("geometry");
            return target->waitEvent("geometry") && !target->widget("long").isEmpty();
        }));
        clickAndWait(target->widget("long").center(), ++total);
        list = target->waitEvent("list");
        ASSERT_TRUE(list.has_value());
    }
};

// A long list scrolled with the wheel after it was read, then an entry
// tapped: what was read before the wheel turned shows other entries at the
// point, so only what was read after it may name the entry.
// TAVELROW_SCROLL_NOTCHES sets how far (default 8 notches of the wheel).
TEST_F(StepRecorderGtkTaps, ATapAfterTheWheelNeverNamesAnEntryThatWasNotPressed)
{
    size_t total = 0;
    std::optional<QJsonObject> list;
    ASSERT_NO_FATAL_FAILURE(openTheLongList(total, list));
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

    tapWhileBusyUntil([&] { return menuHasGone(p); });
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

// A long list scrolled to its end: its last entries lie past what is kept
// of a list when it comes, and the pointer resting on one reads it again
// once the wheel has stopped.
TEST_F(StepRecorderGtkTaps, ATapOnAnEntryNearTheEndOfALongListNamesIt)
{
    size_t total = 0;
    std::optional<QJsonObject> list;
    ASSERT_NO_FATAL_FAILURE(openTheLongList(total, list));
    const QRect window = TargetProcess::popupWindow(*list);
    ASSERT_FALSE(window.isEmpty());
    // Low in the list, where its last entry shows once it is scrolled to
    // the end.
    const QPoint p(window.center().x(), window.bottom() - 30);
    keys.moveTo(p);
    QTest::qWait(300);
    for (int notch = 0; notch < 240; ++notch) {
        keys.buttonDown(5);
        keys.buttonUp(5);
        QTest::qWait(5);
    }
    // The time a person takes to aim again.
    QTest::qWait(400);

    // The list reaches below the window: once it has gone, nothing may lie
    // at the point.
    tapWhileBusyUntil([&] {
        const std::optional<WindowHit> w = windows.windowUnderPoint(p.x(), p.y());
        return !w || w->layer == WindowLayer::normal;
    });
    ASSERT_TRUE(waitForDeliveries(++total));
    const std::optional<QJsonObject> chose = target->waitEvent("chose");
    ASSERT_TRUE(chose.has_value());
    const QString pressed = chose->value("text").toString();
    ASSERT_GT(pressed.mid(QStringLiteral("Entry ").size()).toInt(), 64) << pressed.toStdString();

    ASSERT_TRUE(delivered.back().step.has_value());
    const Step &step = *delivered.back().step;
    EXPECT_EQ(step.caption,
              QStringLiteral("Choose “%1” from the menu in %2").arg(pressed, step.appName));
}

// A dialog's button closes the dialog on the release: the control beneath
// it, read once it has gone, was not pressed; what lay under the pointer
// when it came to rest on the button was, and the picture shows the dialog.
TEST_F(StepRecorderGtkTaps, ATapOnAButtonThatClosesItsDialogNamesTheButton)
{
    ASSERT_TRUE(waitUntil(showingIsAskedFor));
    // Right over the window's Save button.
    target->send("dialog button");
    const std::optional<QJsonObject> dialog = target->waitEvent("dialog");
    ASSERT_TRUE(dialog.has_value());
    const QPoint p = TargetProcess::menuItem(*dialog, "Close").center();
    ASSERT_FALSE(p.isNull());
    keys.moveTo(p);
    // The time a person takes to aim.
    QTest::qWait(300);
    const std::optional<WindowHit> confirm = windows.windowUnderPoint(p.x(), p.y());
    ASSERT_TRUE(confirm && confirm->title == QStringLiteral("Confirm"));

    tapWhileBusyUntil([&] {
        const std::optional<WindowHit> w = windows.windowUnderPoint(p.x(), p.y());
        return w && w->title != QStringLiteral("Confirm");
    });
    ASSERT_TRUE(waitForDeliveries(1));
    ASSERT_TRUE(target->waitEvent("dialogClosed").has_value());

    ASSERT_TRUE(delivered.back().step.has_value());
    const Step &step = *delivered.back().step;
    EXPECT_EQ(step.caption, QStringLiteral("Click the Close button in %1").arg(step.appName));
    EXPECT_EQ(step.windowTitle, QStringLiteral("Confirm"));
    std::printf("dialog closed by a tap: caption \"%s\"\n", qPrintable(step.caption));
    EXPECT_FALSE(step.appName.isEmpty());
    // The picture is the dialog's, not the window's beneath it.
    ASSERT_TRUE(delivered.back().png.has_value());
    const QImage picture = QImage::fromData(*delivered.back().png);
    EXPECT_EQ(picture.size(), QSize(int(confirm->bounds.width), int(confirm->bounds.height)));
}

class StepRecorderQt5MenuThenTyping : public StepRecorderLive {
protected:
    bool managed() const override { return true; }
    Toolkit toolkit() const override { return Toolkit::qt5; }
};

bool isPartOfMenus(const std::optional<ElementHit> &hit)
{
    static const QStringList roles{"AXMenuBar", "AXMenuBarItem", "AXMenu", "AXMenuItem"};
    return hit && roles.contains(hit->info.role.value_or(QString()));
}

// Entries > New Entry... opens a window; what is typed into its Title field
// makes a typing step. Qt 5 marks the menu-bar title focused while its menu
// is open, and may leave it so: a menu is never where typing goes.
TEST_F(StepRecorderQt5MenuThenTyping, TypingIntoTheWindowAMenuOpenedMakesAStep)
{
    ASSERT_TRUE(waitUntil(showingIsAskedFor));
    clickAndWait(target->widget("menu.Entries").center(), 1);
    const std::optional<QJsonObject> menu = target->waitEvent("menu");
    ASSERT_TRUE(menu.has_value());
    // The title's word that it took the focus comes while the menu shows.
    EXPECT_FALSE(waitUntil([&] { return isPartOfMenus(elements.focusedElement()); }, 2000));

    keys.moveTo(TargetProcess::menuItem(*menu, "New Entry...").center());
    QTest::qWait(300);
    ASSERT_TRUE(pickAndWait(buttonHeldMs(), [&] { return waitForDeliveries(2); }));
    ASSERT_TRUE(target->waitEvent("dialog").has_value());
    const QRect field = target->widget("titleField");
    ASSERT_FALSE(field.isEmpty());
    // The target says so once the field has the focus, and the display
    // sends the keys to its window once that is the active one: as a
    // person types once the caret shows.
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<WindowHit> active = windows.activeWindow();
        return active && active->title == QStringLiteral("New Entry");
    }));
    for (const char *key : {"AD01", "AD02", "AD03", "AC01"})
        keys.tap(keys.keycodeNamed(key));
    // The swatch takes no focus: its step proves that every key before it
    // was handled.
    clickAndWait(target->widget("swatch").center(), 4);

    const std::vector<Step> made = steps();
    QStringList captions;
    for (const Step &step : made)
        captions.append(step.caption);
    ASSERT_EQ(made.size(), 4u) << captions.join(" / ").toStdString();
    EXPECT_EQ(made[1].caption, QString("Choose Entries > New Entry in %1").arg(made[1].appName));
    EXPECT_EQ(made[2].kind, StepKind::typing);
    EXPECT_EQ(made[2].caption, QString("Type text in the Title field in %1").arg(made[2].appName));
}

} // namespace
} // namespace tavelrow::live
