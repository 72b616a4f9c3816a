// Entries picked from an open menu or list as a person picks them: the
// pointer comes to rest on the entry, and the button goes down and up again
// after as long as a person holds it, from a hand of its own, whatever this
// program is doing meanwhile. A menu closes on the release, often before
// the press is read. TAVELROW_MENU_PICKS sets how many picks each row makes
// (default 2), TAVELROW_MENU_HOLD_MS how long the button is held (default
// 5 ms, a tap on a touchpad); the tally is printed.

#include "StepRecorderLiveFixture.h"
#include "support/AccessibilityRegistry.h"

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
    const int heldMs = buttonHeldMs();
    // As a person's first menu comes a while after the recording started:
    // the target has heard that menus coming on the screen are listened
    // for once it answers a question asked after the registry knew.
    ASSERT_TRUE(waitUntil(showingIsAskedFor));
    const QPoint field = target->widget("nameField").center();
    ASSERT_TRUE(elements.elementAtPoint(field.x(), field.y()).has_value());
    if (row.lookedAtFirst.widget) {
        const QPoint p = target->widget(row.lookedAtFirst.widget).center();
        clickAndWait(p, delivered.size() + 1, row.lookedAtFirst.button);
        ASSERT_TRUE(target->waitEvent("menu").has_value());
        keys.tap(keys.keycodeNamed("ESC"));
        ASSERT_TRUE(waitUntil([&] {
            const std::optional<WindowHit> w = windows.windowUnderPoint(p.x(), p.y() + 30);
            return w && w->layer == WindowLayer::normal;
        }));
    }

    int right = 0;
    for (int i = 0; i < picks; ++i) {
        const PickRow::Entry &entry = row.entries[size_t(i) % row.entries.size()];
        SCOPED_TRACE(std::string("pick ") + std::to_string(i) + " of " + entry.item);
        const size_t before = delivered.size();
        while (target->waitEventHoldingEvents(row.opened, 0)) {}
        clickAndWait(target->widget(row.opener).center(), before + 1, row.openerButton);
        const std::optional<QJsonObject> menu = target->waitEvent(row.opened);
        ASSERT_TRUE(menu.has_value());
        const QRect item = TargetProcess::menuItem(*menu, entry.item);
        ASSERT_FALSE(item.isEmpty());
        const QPoint p = item.center();
        keys.moveTo(p);
        // The time a person takes to find the entry and aim at it.
        QTest::qWait(300);

        ASSERT_TRUE(pickAndWait(heldMs, [&] { return waitForDeliveries(before + 2); }));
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
                 {"Blue", "Choose “Blue” from the menu in %1"}}},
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
