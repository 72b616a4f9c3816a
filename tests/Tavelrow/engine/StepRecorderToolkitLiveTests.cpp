// The captions that clicks and typing get in the same widgets written with
// two toolkits, one table over target program × widget.

#include "StepRecorderLiveFixture.h"

#include <QElapsedTimer>
#include <QTest>

namespace tavelrow::live {

static QString toolkitName(Toolkit toolkit)
{
    return toolkit == Toolkit::gtk ? "GTK" : "Qt";
}

// Test names and messages say the toolkit instead of its bytes.
void PrintTo(Toolkit toolkit, std::ostream *out)
{
    *out << toolkitName(toolkit).toStdString();
}

namespace {

// What the user does to a widget of the target.
enum class Action {
    click,        // press and release on the widget
    openMenu,     // click a menu-bar title and wait until its menu is shown
    openList,     // click a combo box and wait until its list is shown
    openSubmenu,  // click an entry of the open menu that opens a submenu
    chooseItem,   // click an entry of the open menu
    type,         // click the field, then type a few letters
    openPopup,    // click a widget that opens a popup over itself, then Escape
    // The same, with this program busy until the popup is on the screen:
    // it gets to the press only then.
    openPopupReadLate,
    // A right press on a widget whose popover opens over the pressed
    // point, this program busy until the popover is on the screen; Escape
    // closes it.
    rightClickReadLate,
    // An entry of the open menu tapped, as on a touchpad: the button goes
    // up 5 ms after it went down, and the menu closes on the release
    // before this program gets to the press.
    tapItem,
    // An entry of the open menu pressed; this program looks at the screen
    // for the press, and only then does the button go up and the menu
    // close, before the control is read.
    pickItemReadLate,
};

struct Case {
    Action action;
    // The widget as the target names it ("button", "menu.File"), or the
    // entry of the open menu ("New").
    const char *widget;
    // The caption each toolkit's step must get, "%1" standing for the
    // application; nullptr where the target makes no step (typing into a
    // password field), empty where that target has no such widget.
    const char *qt;
    const char *gtk;
    // Also right, for either toolkit: the caption of the element itself when
    // the toolkit does show it over accessibility after all.
    const char *alsoRight = nullptr;
};

// The rows run in order on one target program: menu rows depend on the
// menu the row before opened.
const Case cases[] = {
    {Action::click, "button", "Click the Save button in %1", "Click the Save button in %1"},
    {Action::click, "checkbox", "Select the Remember me checkbox in %1",
     "Select the Remember me checkbox in %1"},
    // Qt says a checkable push button is a check box.
    {Action::click, "toggle", "Select the Bold checkbox in %1", "Select the Bold button in %1"},
    {Action::click, "nameField", "Click the Name field in %1", "Click the Name field in %1"},
    {Action::click, "passwordField", "Click the Password field in %1",
     "Click the Password field in %1"},
    {Action::click, "spin", "Click the Copies field in %1", "Click the Copies field in %1"},
    {Action::click, "spin.up", "Click the Copies field in %1", "Click the Copies field in %1"},
    // GTK hands a notebook's page to the tab it belongs to, whose extents
    // are only those of its label.
    {Action::click, "notes", "", "Click the Notes text area in %1"},
    // The selected tab's label, over the page that tab holds.
    {Action::click, "tab.General", "", "Click the General tab in %1"},
    {Action::click, "tab.Advanced", "Click the Advanced tab in %1", "Click the Advanced tab in %1"},
    // A popup that is open by the time this program gets to the press is
    // not what was pressed. (Away from the other combo box row, whose press
    // at the same place would make this one a double click.)
    {Action::openPopupReadLate, "combo", "Click the Red pop-up menu in %1",
     "Click the Red pop-up menu in %1"},
    // GTK draws the popover inside the window, so the display maps no
    // window for it: it came on the screen after the press all the same.
    {Action::rightClickReadLate, "file.notes.txt", "", "Right-click “notes.txt” in %1"},
    {Action::click, "wrap", "", "Select the Wrap lines checkbox in %1"},
    // GTK lists a notebook's page below its tab, whose extents are only
    // those of its label: the page's empty part is not the tab.
    {Action::click, "advanced.empty", "", "Click at the circled spot in %1"},
    {Action::openPopup, "size", "", "Click the Small pop-up menu in %1"},
    {Action::openMenu, "menu.File", "Click the File menu in %1", "Click the File menu in %1"},
    {Action::chooseItem, "New", "Choose File > New in %1", "Choose File > New in %1"},
    {Action::openMenu, "menu.File", "Click the File menu in %1", "Click the File menu in %1"},
    {Action::openSubmenu, "Export", "Choose File > Export in %1", "Choose File > Export in %1"},
    {Action::chooseItem, "PDF", "Choose File > Export > PDF in %1", "Choose File > Export > PDF in %1"},
    {Action::type, "nameField", "Type text in the Name field in %1", "Type text in the Name field in %1"},
    {Action::type, "passwordField", nullptr, nullptr},
    {Action::type, "spin", "Type text in the Copies field in %1", "Type text in the Copies field in %1"},
    // Qt keeps the focus on an editable combo box and changes the text of
    // the unnamed entry inside it, which a click there reads too.
    {Action::type, "find", "Type text in %1", ""},
    // The popup opens on the press and covers the widget: the step tells
    // the widget that was pressed, as its picture shows it.
    {Action::openPopup, "combo", "Click the Red pop-up menu in %1",
     "Click the Red pop-up menu in %1"},
    // Menus picked from at a person's speed: the menu has gone by the time
    // the press is read, and what was read of it when it came tells the
    // entry.
    {Action::openMenu, "menu.File", "Click the File menu in %1", "Click the File menu in %1"},
    {Action::tapItem, "New", "Choose File > New in %1", "Choose File > New in %1"},
    {Action::openMenu, "menu.File", "Click the File menu in %1", "Click the File menu in %1"},
    {Action::openSubmenu, "Export", "Choose File > Export in %1", "Choose File > Export in %1"},
    {Action::pickItemReadLate, "HTML", "Choose File > Export > HTML in %1",
     "Choose File > Export > HTML in %1"},
    {Action::openMenu, "options", "", "Select the Options button in %1"},
    {Action::tapItem, "Rename", "", "Click the Rename button in %1"},
    // A combo box's list, a menu of its own in GTK.
    {Action::openList, "size", "", "Click the Small pop-up menu in %1"},
    {Action::tapItem, "Large", "", "Choose “Large” from the menu in %1"},
    {Action::openList, "combo", "", "Click the Red pop-up menu in %1"},
    {Action::pickItemReadLate, "Blue", "", "Choose “Blue” from the menu in %1"},
    // GTK draws a popover inside the window, over the widgets below its
    // button (a menu button is a toggle button to GTK).
    {Action::openMenu, "options", "", "Select the Options button in %1"},
    {Action::chooseItem, "Rename", "", "Click the Rename button in %1"},
    {Action::openMenu, "options", "", "Select the Options button in %1"},
    {Action::chooseItem, "Show Hidden Files", "", "Select the Show Hidden Files checkbox in %1"},
    // Qt mostly does not show a tool button's menu over accessibility: the
    // entry cannot be named then, and what lies under the menu was not
    // clicked. Now and then the menu does reach the tree, named as it is.
    {Action::openMenu, "tools", "Click the Tools button in %1", ""},
    {Action::chooseItem, "Sort", "Click at the circled spot in %1", "",
     "Choose “Sort” from the menu in %1"},
    // Such a menu still tells that it came on the screen, and what it holds
    // when asked there.
    {Action::openMenu, "tools", "Click the Tools button in %1", ""},
    {Action::tapItem, "Count words", "Choose “Count words” from the menu in %1", ""},
};

class StepRecorderToolkitLive : public StepRecorderLive, public ::testing::WithParamInterface<Toolkit> {
protected:
    // Typing needs the keyboard focus, which follows clicks only under a
    // window manager.
    bool managed() const override { return true; }
    Toolkit toolkit() const override { return GetParam(); }

    // Presses on the point and keeps the button down until the press made
    // its step, as a person's click lasts long enough for that: a menu
    // entry acts on release and its menu closes then.
    void pressAndWait(const QPoint &p, size_t total)
    {
        keys.moveTo(p);
        keys.buttonDown(1);
        const bool arrived = waitForDeliveries(total);
        keys.buttonUp(1);
        ASSERT_TRUE(arrived);
    }

    // A few letters, then a click on the swatch, which takes no focus: its
    // step proves that every key before it was handled.
    void typeAndWait(size_t total)
    {
        for (const char *key : {"AD01", "AD02", "AD03", "AC01"})
            keys.tap(keys.keycodeNamed(key));
        clickAndWait(target->widget("swatch").center(), total);
    }

    // The menu that is open, and since when it is on the screen.
    void menuOpened(std::optional<QJsonObject> menu)
    {
        openMenu = std::move(menu);
        menuShown.start();
    }

    // A person sees an entry before pressing it; a press sooner than anyone
    // could aim it is taken for one that opened what is under it.
    void lookAtTheMenu()
    {
        constexpr qint64 aPersonSeesMs = 250;
        if (const qint64 left = aPersonSeesMs - menuShown.elapsed(); left > 0)
            QTest::qWait(int(left));
    }

    std::optional<QJsonObject> openMenu;
    QElapsedTimer menuShown;
};

TEST_P(StepRecorderToolkitLive, EachWidgetGetsItsCaption)
{
    size_t total = 0;
    for (const Case &c : cases) {
        const char *expected = GetParam() == Toolkit::gtk ? c.gtk : c.qt;
        if (expected && !*expected)
            continue;
        SCOPED_TRACE("row " + std::to_string(&c - cases) + ": " + c.widget + " in the " + toolkitName(GetParam()).toStdString()
                     + " target");
        const size_t before = steps().size();
        // Widgets on a page that was not shown before have their places
        // only now.
        const bool onWindow = c.action != Action::chooseItem && c.action != Action::openSubmenu
            && c.action != Action::tapItem && c.action != Action::pickItemReadLate;
        if (onWindow && target->widget(c.widget).isEmpty()) {
            target->send("geometry");
            ASSERT_TRUE(target->waitEvent("geometry").has_value());
        }
        switch (c.action) {
        case Action::click:
            pressAndWait(target->widget(c.widget).center(), ++total);
            break;
        case Action::openMenu:
            clickAndWait(target->widget(c.widget).center(), ++total);
            menuOpened(target->waitEvent("menu"));
            ASSERT_TRUE(openMenu.has_value());
            break;
        case Action::openList:
            // Lists opened by the rows before were not picked from.
            while (target->waitEventHoldingEvents("list", 0)) {
            }
            clickAndWait(target->widget(c.widget).center(), ++total);
            menuOpened(target->waitEvent("list"));
            ASSERT_TRUE(openMenu.has_value());
            break;
        case Action::openSubmenu:
        case Action::chooseItem: {
            ASSERT_TRUE(openMenu.has_value());
            const QRect item = TargetProcess::menuItem(*openMenu, c.widget);
            ASSERT_FALSE(item.isEmpty());
            // The entry is pointed at first, as a person's pointer passes
            // over it, so the menu is open and settled when it is pressed.
            keys.moveTo(item.center());
            lookAtTheMenu();
            pressAndWait(item.center(), ++total);
            if (c.action == Action::openSubmenu) {
                menuOpened(target->waitEvent("menu"));
                ASSERT_TRUE(openMenu.has_value());
            } else {
                // A person's next click comes once the menu has gone.
                openMenu.reset();
                ASSERT_TRUE(waitUntil([&] {
                    const std::optional<WindowHit> w = windows.windowUnderPoint(item.center().x(), item.center().y());
                    return w && w->layer == WindowLayer::normal;
                }));
            }
            break;
        }
        case Action::tapItem:
        case Action::pickItemReadLate: {
            ASSERT_TRUE(openMenu.has_value());
            const QRect item = TargetProcess::menuItem(*openMenu, c.widget);
            ASSERT_FALSE(item.isEmpty());
            const QPoint p = item.center();
            keys.moveTo(p);
            lookAtTheMenu();
            // A popover has no window of its own: the target says when it
            // closed. Words of popovers closed before are not this one's.
            const std::optional<WindowHit> menuWindow = windows.windowUnderPoint(p.x(), p.y());
            const bool popover = !menuWindow || menuWindow->layer == WindowLayer::normal;
            while (target->waitEventHoldingEvents("closed", 0)) {
            }
            const auto menuGone = [&] {
                if (popover)
                    return target->waitEventHoldingEvents("closed").has_value();
                QDeadlineTimer patience(live::patienceMs);
                while (!patience.hasExpired()) {
                    const std::optional<WindowHit> w = windows.windowUnderPoint(p.x(), p.y());
                    if (w && w->layer == WindowLayer::normal)
                        return true;
                    QThread::msleep(5);
                }
                return false;
            };
            if (c.action == Action::tapItem) {
                // This thread gets to the press only once the menu is gone.
                keys.buttonDown(1);
                QThread::msleep(5);
                keys.buttonUp(1);
                ASSERT_TRUE(menuGone());
            } else {
                hookedWindows.afterNextLookup = [&] {
                    keys.buttonUp(1);
                    menuGone();
                };
                keys.buttonDown(1);
            }
            ASSERT_TRUE(waitForDeliveries(++total));
            hookedWindows.afterNextLookup = {};
            openMenu.reset();
            break;
        }
        case Action::openPopup: {
            const QPoint p = target->widget(c.widget).center();
            const auto popupOpen = [&] {
                const std::optional<WindowHit> w = windows.windowUnderPoint(p.x(), p.y());
                return w && w->layer != WindowLayer::normal;
            };
            // The popup opens between the recorder's look at the screen
            // and its read of the control.
            target->pause();
            actAfterLookup([&] { target->resume(); }, popupOpen);
            clickAndWait(p, ++total);
            hookedWindows.afterNextLookup = {};
            target->resume();
            ASSERT_TRUE(waitUntil(popupOpen));
            keys.tap(keys.keycodeNamed("ESC"));
            ASSERT_TRUE(waitUntil([&] { return !popupOpen(); }));
            break;
        }
        case Action::openPopupReadLate: {
            const QPoint p = target->widget(c.widget).center();
            const auto popupOpen = [&] {
                const std::optional<WindowHit> w = windows.windowUnderPoint(p.x(), p.y());
                return w && w->layer != WindowLayer::normal;
            };
            keys.click(p);
            // The press waits for this thread while the target opens its
            // popup over the point.
            QDeadlineTimer patience(live::patienceMs);
            while (!popupOpen() && !patience.hasExpired())
                QThread::msleep(5);
            ASSERT_TRUE(popupOpen());
            ASSERT_TRUE(waitForDeliveries(++total));
            keys.tap(keys.keycodeNamed("ESC"));
            ASSERT_TRUE(waitUntil([&] { return !popupOpen(); }));
            break;
        }
        case Action::rightClickReadLate: {
            keys.click(target->widget(c.widget).center(), 3);
            ASSERT_TRUE(target->waitEventHoldingEvents("menu").has_value());
            ASSERT_TRUE(waitForDeliveries(++total));
            keys.tap(keys.keycodeNamed("ESC"));
            ASSERT_TRUE(target->waitEvent("closed").has_value());
            break;
        }
        case Action::type: {
            const QPoint p = target->widget(c.widget).center();
            clickAndWait(p, ++total);
            // As a person waits for the caret before typing. Both are read
            // afresh each time: on a busy machine one read may run out of
            // time part of the way down and come back with a container of
            // the field instead.
            ASSERT_TRUE(waitUntil([&] {
                const std::optional<ElementHit> field = elements.elementAtPoint(p.x(), p.y());
                const std::optional<ElementHit> focused = elements.focusedElement();
                return field && focused && focused->identity == field->identity;
            }));
            typeAndWait(total += expected ? 2 : 1);
            break;
        }
        }
        const std::vector<Step> made = steps();
        ASSERT_GT(made.size(), before);
        const Step &step = c.action == Action::type && expected ? made[made.size() - 2] : made.back();
        if (c.action == Action::type) {
            if (expected) {
                EXPECT_EQ(step.kind, StepKind::typing);
            } else {
                // Only the clicks: into the field and on the swatch.
                EXPECT_EQ(made.size(), before + 2);
                for (size_t i = before; i < made.size(); ++i)
                    EXPECT_EQ(made[i].kind, StepKind::click);
                continue;
            }
        }
        EXPECT_FALSE(step.appName.isEmpty());
        if (c.alsoRight && step.caption == QString(c.alsoRight).arg(step.appName))
            continue;
        EXPECT_EQ(step.caption, QString(expected).arg(step.appName))
            << "role " << step.element.value_or(ElementInfo{}).role.value_or("-").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Toolkits, StepRecorderToolkitLive, ::testing::Values(Toolkit::qt, Toolkit::gtk),
                         [](const ::testing::TestParamInfo<Toolkit> &info) {
                             return toolkitName(info.param).toStdString();
                         });

} // namespace
} // namespace tavelrow::live
