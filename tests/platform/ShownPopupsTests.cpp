#include "TavelrowKit/ElementReader.h"
#include "platform/portable/ShownPopups.h"
#include "platform/portable/SnapshotNode.h"

#include <gtest/gtest.h>

using namespace tavelrow;

namespace {

constexpr qint32 pid = 4242;
const ScreenRect screen{0, 0, 1280, 1024};
// A window beside the menu.
const ScreenRect elsewhere{400, 0, 300, 300};

SnapshotElement element(const char *path, const char *role, std::optional<QString> title,
                        std::optional<ScreenRect> extents, int parent, int depth)
{
    SnapshotElement e;
    e.path = path;
    e.role = role;
    e.title = std::move(title);
    e.extents = extents;
    e.showing = true;
    e.parent = parent;
    e.depth = depth;
    return e;
}

// A menu-bar menu as Qt lists it: the window, its menu bar, the File
// title, and the File menu below it with two items. The menu lies at
// (100, 50), 120 wide, 4 of padding below its two items, each 20 high.
ElementSnapshot fileMenu(const char *menuPath = "/menu", qint64 shownAt = 1000,
                         qint64 takenAt = 1010)
{
    ElementSnapshot s;
    s.bus = ":1.7";
    s.pid = pid;
    s.root = 0;
    s.shownAt = shownAt;
    s.takenAt = takenAt;
    s.elements = {
        element(menuPath, "AXMenu", std::nullopt, ScreenRect{100, 50, 120, 44}, 3, 0),
        element("/new", "AXMenuItem", "New", ScreenRect{100, 50, 120, 20}, 0, 1),
        element("/open", "AXMenuItem", "Open…", ScreenRect{100, 70, 120, 20}, 0, 1),
        element("/file", "AXMenuBarItem", "File", ScreenRect{100, 30, 40, 20}, 4, -1),
        element("/bar", "AXMenuBar", std::nullopt, ScreenRect{100, 30, 400, 20}, 5, -2),
        element("/window", "AXWindow", "Notes", ScreenRect{90, 0, 600, 400}, 6, -3),
        element("/app", "AXApplication", "notes", std::nullopt, -1, -4),
    };
    s.elements[0].children = {1, 2};
    for (int i = 3; i <= 6; ++i)
        s.elements[size_t(i)].children = {i == 3 ? 0 : i - 1};
    return s;
}

QString titleAt(const std::optional<ShownPopups::Found> &found)
{
    if (!found)
        return QStringLiteral("-");
    const SnapshotElement &e = found->snapshot->elements[size_t(found->element)];
    return e.title.value_or(e.role);
}

TEST(ShownPopups, GivesTheItemOfAPopupThatWasOnTheScreenAtThePress)
{
    struct Case {
        const char *what;
        std::function<void(ShownPopups &)> happened;
        double x, y;
        ScreenRect window;
        qint32 pid;
        qint64 shownBefore, pressedAt;
        const char *expected;
    };
    const Case cases[] = {
        {"an item under the point", {}, 150, 75, screen, pid, 2000, 2100, "Open…"},
        {"the item's top edge", {}, 150, 70, screen, pid, 2000, 2100, "Open…"},
        {"the menu's padding, under no item", {}, 150, 92, screen, pid, 2000, 2100, "AXMenu"},
        {"just above the menu", {}, 150, 49.5, screen, pid, 2000, 2100, "-"},
        {"a menu-bar title above it is not the popup's", {}, 110, 35, screen, pid, 2000, 2100, "-"},
        {"another process", {}, 150, 75, screen, pid + 1, 2000, 2100, "-"},
        {"shown too shortly before the press", {}, 150, 75, screen, pid, 1000, 2100, "-"},
        // A busy machine reads a menu late; while it still shows, a press
        // does not move its entries.
        {"read only after the press, while it still showed",
         {},
         150,
         75,
         screen,
         pid,
         2000,
         1005,
         "Open…"},

        {"outside the window under the press", {}, 150, 75, elsewhere, pid, 2000, 2100, "-"},
        {"hidden before the press", [](ShownPopups &p) { p.hidden(":1.7", "/menu", 1500); }, 150,
         75, screen, pid, 2000, 2100, "-"},
        {"an item hidden before the press takes its popup along",
         [](ShownPopups &p) { p.hidden(":1.7", "/new", 1500); }, 150, 75, screen, pid, 2000, 2100,
         "-"},
        {"hidden after the press", [](ShownPopups &p) { p.hidden(":1.7", "/menu", 2200); }, 150, 75,
         screen, pid, 2000, 2100, "Open…"},
        {"a word of an earlier showing heard late",
         [](ShownPopups &p) { p.hidden(":1.7", "/menu", 900); }, 150, 75, screen, pid, 2000, 2100,
         "Open…"},
        {"the same path in another application going",
         [](ShownPopups &p) { p.hidden(":1.9", "/menu", 1500); }, 150, 75, screen, pid, 2000, 2100,
         "Open…"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ShownPopups popups;
        popups.taken(fileMenu());
        if (c.happened)
            c.happened(popups);
        EXPECT_EQ(titleAt(popups.at(c.pid, c.x, c.y, c.window, c.shownBefore, c.pressedAt)),
                  QString::fromUtf8(c.expected));
    }
}

TEST(ShownPopups, KnowsWhenAPopupWentAndWhichOneLiesOnTop)
{
    ShownPopups popups;
    // Gone while it was still being read.
    popups.hidden(":1.7", "/menu", 1005);
    popups.taken(fileMenu());
    std::optional<ShownPopups::Found> found = popups.at(pid, 150, 55, screen, 2000, 2100);
    EXPECT_EQ(titleAt(found), "-");

    // Shown again, and read again: the new showing counts, and tells when
    // it went.
    popups.taken(fileMenu("/menu", 3000, 3010));
    EXPECT_TRUE(popups.holds(":1.7", "/new", 3005));
    EXPECT_FALSE(popups.holds(":1.7", "/new", 3020));
    found = popups.at(pid, 150, 55, screen, 4000, 4100);
    ASSERT_EQ(titleAt(found), "New");
    EXPECT_EQ(found->hiddenAt, std::nullopt);
    popups.hidden(":1.7", "/menu", 4200);
    EXPECT_EQ(popups.at(pid, 150, 55, screen, 4000, 4100)->hiddenAt, 4200);
    EXPECT_FALSE(popups.holds(":1.7", "/new", 3005));

    // A second menu over the first, shown later: its item lies on top.
    ElementSnapshot over = fileMenu("/other", 3500, 3510);
    over.elements[1].path = "/other-new";
    over.elements[1].title = "Over";
    popups.taken(over);
    EXPECT_EQ(titleAt(popups.at(pid, 150, 55, screen, 4000, 4100)), "Over");

    // Only the latest few dozen popups are kept.
    for (int i = 0; i < ShownPopups::capacity; ++i) {
        ElementSnapshot another =
            fileMenu(QByteArray("/menu" + QByteArray::number(i)).constData(), 5000 + i, 5001 + i);
        another.pid = pid + 1;
        popups.taken(another);
    }
    EXPECT_EQ(titleAt(popups.at(pid, 150, 55, screen, 4000, 4100)), "-");
}

// The popups read again when one may have changed (a list scrolled): those
// that have not gone, each once, by its own path and with when it came.
TEST(ShownPopups, TellsThePopupsThatHaveNotGone)
{
    ShownPopups popups;
    EXPECT_TRUE(popups.showing().empty());
    popups.taken(fileMenu("/menu", 1000, 1010));
    popups.taken(fileMenu("/other", 2000, 2010));
    popups.taken(fileMenu("/menu", 1000, 3000)); // read again
    popups.hidden(":1.7", "/other", 2500);
    EXPECT_EQ(popups.showing(), (std::vector<ShownPopups::Showing>{{":1.7", "/menu", 1000}}));
}

TEST(SnapshotNode, ReadsAnItemAsTheLiveTreeDid)
{
    const auto snapshot = std::make_shared<const ElementSnapshot>(fileMenu());
    const ElementInfo info = ElementReader::read(SnapshotNode(snapshot, 2));
    EXPECT_EQ(info.role, "AXMenuItem");
    EXPECT_EQ(info.name, "Open");
    EXPECT_EQ(info.menuPath, QStringList({"File", "Open"}));
    EXPECT_EQ(info.windowTitle, "Notes");

    // A label inside a button, as in a popover: the button is read, named
    // by its label.
    ElementSnapshot popover;
    popover.elements = {
        element("/popover", "AXGroup", std::nullopt, ScreenRect{0, 0, 100, 60}, 3, 0),
        element("/button", "AXButton", std::nullopt, ScreenRect{0, 0, 100, 30}, 0, 1),
        element("/label", "AXStaticText", std::nullopt, ScreenRect{10, 5, 80, 20}, 1, 2),
        element("/window", "AXWindow", "Files", ScreenRect{0, 0, 400, 400}, -1, -1),
    };
    popover.elements[0].children = {1};
    popover.elements[1].children = {2};
    popover.elements[2].value = "Rename";
    popover.elements[3].children = {0};
    const auto shared = std::make_shared<const ElementSnapshot>(popover);
    const std::optional<int> pressed = ElementSnapshots::elementAt(*shared, 20, 10, screen);
    ASSERT_EQ(pressed, 2);
    const ElementInfo button = ElementReader::read(SnapshotNode(shared, *pressed));
    EXPECT_EQ(button.role, "AXButton");
    EXPECT_EQ(button.name, "Rename");
    EXPECT_EQ(button.windowTitle, "Files");
}

// A combo box's list as Qt 5 reads it, in a popup window of its own at
// (100, 50), 142 by 64: the list inside, its rows as wide as their text would
// need, past the list's and the window's right edge.
ElementSnapshot comboList()
{
    ElementSnapshot s;
    s.bus = ":1.7";
    s.pid = pid;
    s.elements = {
        element("/list", "AXMenu", std::nullopt, ScreenRect{101, 51, 140, 62}, 4, 0),
        element("/flat", "AXMenuItem", "Flat", ScreenRect{101, 51, 256, 20}, 0, 1),
        element("/sub", "AXMenuItem", "Create subfolder", ScreenRect{101, 71, 256, 20}, 0, 1),
        element("/orig", "AXMenuItem", "Original", ScreenRect{101, 91, 256, 20}, 0, 1),
        element("/combo", "AXPopUpButton", "Flat", ScreenRect{100, 50, 142, 22}, -1, -1),
    };
    s.elements[0].children = {1, 2, 3};
    s.elements[4].children = {0};
    return s;
}

TEST(ElementSnapshots, AnEntryCountsWhereItsMenuShowsIt)
{
    const ElementSnapshot list = comboList();
    const ScreenRect popupWindow{100, 50, 142, 64};
    const auto titleOf = [&](std::optional<int> e) {
        return e ? list.elements[size_t(*e)].title.value_or(list.elements[size_t(*e)].role)
                 : QStringLiteral("-");
    };
    EXPECT_EQ(titleOf(ElementSnapshots::elementAt(list, 150, 80, popupWindow)), "Create subfolder");
    EXPECT_EQ(titleOf(ElementSnapshots::elementAt(list, 239, 100, popupWindow)), "Original");
    // Past the list's edge the row does not show.
    EXPECT_EQ(titleOf(ElementSnapshots::elementAt(list, 300, 80, screen)), "-");
}

TEST(ElementSnapshots, AMenuWhoseEntriesLieElsewhereIsAskedForItsEntry)
{
    // A context menu whose two entries Qt 5 places where another menu that
    // shares them lies, and says do not show; its own third entry is right.
    ElementSnapshot menu = fileMenu();
    menu.elements[1].extents = ScreenRect{400, 300, 120, 20};
    menu.elements[1].showing = false;
    menu.elements[2].extents = ScreenRect{400, 320, 120, 20};
    menu.elements[2].showing = false;
    const std::optional<int> pressed = ElementSnapshots::elementAt(menu, 150, 75, screen);
    ASSERT_EQ(pressed, 0);
    EXPECT_TRUE(ElementSnapshots::entriesLieElsewhere(menu, 0));
    EXPECT_EQ(ElementSnapshots::childWithPath(menu, 0, "/open"), 2);
    // Only its own entries are taken from its answer.
    EXPECT_EQ(ElementSnapshots::childWithPath(menu, 0, "/file"), std::nullopt);
    // An entry, or a menu's ancestor, is not asked.
    EXPECT_FALSE(ElementSnapshots::entriesLieElsewhere(menu, 1));
    EXPECT_FALSE(ElementSnapshots::entriesLieElsewhere(menu, 3));
}

} // namespace
