#include "TavelrowKit/Captions.h"
#include "TavelrowKit/ElementReader.h"

#include "QtPrinting.h"
#include "TestNode.h"

#include <gtest/gtest.h>

using namespace tavelrow;

TEST(CleanLabel, Cases)
{
    const QString ellipsis(QChar(0x2026));
    const struct {
        const char *name;
        std::optional<QString> in;
        std::optional<QString> out;
    } cases[] = {
        {"absent", std::nullopt, std::nullopt},
        {"plain", "Save", "Save"},
        {"ellipsis character", "Save" + ellipsis, "Save"},
        {"three dots", "Open...", "Open"},
        {"colon", "Name:", "Name"},
        {"mixed tail", "Wait... :", "Wait"},
        {"dots and colons repeated", "Go:...:", "Go"},
        {"two lines", "  line one \n  line two  ", "line one line two"},
        {"other line breaks", QString("a") + QChar(0x2028) + "b" + QChar(0x0085) + "c\r\nd", "a b c d"},
        {"control and format characters", QString("a\tb") + QChar(0x200B) + "c" + QChar(0x0007) + "d",
         "a b c d"},
        {"no-break space", QString("a") + QChar(0x00A0) + QChar(0x00A0) + "b", "a b"},
        {"only blanks", " \n\t ", std::nullopt},
        {"only controls", QString(QChar(0x0001)) + QChar(0x200E), std::nullopt},
        {"lone ellipsis", ellipsis, std::nullopt},
        {"empty", "", std::nullopt},
        {"exactly 60", QString(60, u'x'), QString(60, u'x')},
        {"61 characters", QString(61, u'x'), QString(59, u'x') + ellipsis},
        {"cut before a blank", QString(58, u'x') + "  yyyy", QString(58, u'x') + ellipsis},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ElementReader::cleanLabel(c.in), c.out) << c.name;
}

TEST(CleanLabel, CountsUserPerceivedCharacters)
{
    // 60 flags are 120 code points and 240 UTF-16 units, but 60 characters.
    const QString flag = QString::fromUtf8("\U0001F1F3\U0001F1F4");
    QString sixty;
    for (int i = 0; i < 60; ++i)
        sixty += flag;
    EXPECT_EQ(ElementReader::cleanLabel(sixty), sixty);

    const QString accented = QString("e") + QChar(0x0301); // e + combining acute
    QString sixtyOne;
    for (int i = 0; i < 61; ++i)
        sixtyOne += accented;
    QString expected;
    for (int i = 0; i < 59; ++i)
        expected += accented;
    EXPECT_EQ(ElementReader::cleanLabel(sixtyOne), expected + QChar(0x2026));
}

namespace {

using Ptr = TestNode::Ptr;

// An application with one window titled "Report" holding a plain group; the
// trees of the tests hang below that group.
struct WindowTree {
    Ptr app = TestNode::role("AXApplication", "Files");
    Ptr window = app->add(TestNode::role("AXWindow", "Report\n"));
    Ptr content = window->add(TestNode::role("AXGroup"));
};

ElementInfo info(std::optional<QString> role, std::optional<QString> subrole, std::optional<QString> name,
                 std::optional<QString> roleDescription, QStringList menuPath, std::optional<QString> windowTitle,
                 bool isSecure)
{
    return {role, subrole, name, roleDescription, menuPath, windowTitle, isSecure};
}

} // namespace

TEST(ElementReader, ButtonInAWindow)
{
    WindowTree tree;
    const Ptr button = tree.content->add(TestNode::make(
        {{"AXRole", "AXButton"}, {"AXTitle", "Save..."}, {"AXRoleDescription", "button"}, {"AXHelp", "Saves"}}));
    EXPECT_EQ(ElementReader::read(*button),
              info("AXButton", std::nullopt, "Save", "button", {}, "Report", false));
    EXPECT_EQ(Captions::caption(StepKind::click, ElementReader::read(*button), "Files"),
              "Click the Save button in Files");
}

TEST(ElementReader, ClickOnALabelInsideAButtonReadsTheButton)
{
    WindowTree tree;
    const Ptr button = tree.content->add(TestNode::make({{"AXRole", "AXButton"}, {"AXSubrole", "AXToggle"}}));
    const Ptr label = button->add(TestNode::make({{"AXRole", "AXStaticText"}, {"AXValue", "Bold"}}));
    const ElementInfo read = ElementReader::read(*label);
    EXPECT_EQ(read.role, "AXButton");
    EXPECT_EQ(read.subrole, "AXToggle");
    EXPECT_EQ(read.name, "Bold"); // the button's own text child
    EXPECT_EQ(read.windowTitle, "Report");
}

TEST(ElementReader, ActionableTargetClimbsAtMostThreePassiveLevels)
{
    const struct {
        const char *name;
        QStringList rolesAbove; // nearest first; "" for an element without a role
        bool buttonFound;
    } cases[] = {
        {"parent", {"AXButton"}, true},
        {"through two groups", {"AXGroup", "AXImage", "AXButton"}, true},
        {"three groups in between", {"AXGroup", "AXGroup", "AXGroup", "AXButton"}, false},
        {"parent without a role", {"", "AXButton"}, false},
        {"parent of another kind", {"AXScrollArea", "AXButton"}, false},
        {"top reached", {"AXGroup"}, false},
    };
    for (const auto &c : cases) {
        // Build from the top down: the last role is the outermost element.
        Ptr top = TestNode::role(c.rolesAbove.last());
        if (c.rolesAbove.last() == "AXButton")
            top->set("AXTitle", "Go");
        Ptr below = top;
        for (qsizetype i = c.rolesAbove.size() - 2; i >= 0; --i)
            below = below->add(c.rolesAbove[i].isEmpty() ? TestNode::make() : TestNode::role(c.rolesAbove[i]));
        const Ptr text = below->add(TestNode::make({{"AXRole", "AXStaticText"}, {"AXValue", "Label"}}));

        const ElementInfo read = ElementReader::read(*text);
        EXPECT_EQ(read.role, c.buttonFound ? "AXButton" : "AXStaticText") << c.name;
        // Found: the button's title wins; not found: the text reads itself.
        EXPECT_EQ(read.name, c.buttonFound ? "Go" : "Label") << c.name;
    }
}

TEST(ElementReader, ClimbEndsOnlyOnAControlThatHoldsTheClick)
{
    // A notebook page as GTK lists it: the page (a group without a name)
    // hangs below its tab, whose extents are those of the tab's label, with
    // a label on the page. The click lands at (100, 150), on the page, well
    // below the tab.
    const QRectF tabLabel(60, 40, 80, 24);
    const QRectF page(20, 64, 300, 200);
    const QPointF onPage(100, 150);
    const char *const theTab = "Click the Advanced tab in Notes";
    const char *const thePage = "Click at the circled spot in Notes";
    const struct {
        const char *name;
        std::optional<QRectF> tabExtents;
        std::optional<QPointF> clickedAt;
        bool onLabel; // the click is read on the label inside the page
        const char *caption;
    } cases[] = {
        {"tab elsewhere", tabLabel, onPage, false, thePage},
        {"tab elsewhere, label on the page", tabLabel, onPage, true, "Click Wrap in Notes"},
        {"tab holds the click", QRectF(60, 40, 80, 240), onPage, false, theTab},
        {"click on the tab's top left edge", tabLabel, QPointF(60, 40), false, theTab},
        {"click just right of the tab", tabLabel, QPointF(140, 50), false, thePage},
        {"tab without extents", std::nullopt, onPage, false, theTab},
        {"tab without an area", QRectF(60, 40, 0, 24), onPage, false, theTab},
        {"no point (the focused element)", tabLabel, std::nullopt, false, theTab},
    };
    for (const auto &c : cases) {
        WindowTree tree;
        const Ptr tabs = tree.content->add(TestNode::role("AXTabGroup"));
        const Ptr tab = tabs->add(TestNode::make(
            {{"AXRole", "AXRadioButton"}, {"AXSubrole", "AXTabButton"}, {"AXTitle", "Advanced"}}));
        tab->setExtents(c.tabExtents);
        const Ptr pageNode = tab->add(TestNode::role("AXGroup"))->setExtents(page);
        const Ptr label =
            pageNode->add(TestNode::make({{"AXRole", "AXStaticText"}, {"AXValue", "Wrap"}}));
        label->setExtents(QRectF(30, 140, 200, 20));

        const ElementInfo read = ElementReader::read(c.onLabel ? *label : *pageNode, c.clickedAt);
        EXPECT_EQ(Captions::caption(StepKind::click, read, "Notes"), QString(c.caption)) << c.name;
        EXPECT_EQ(read.windowTitle, "Report") << c.name;
    }
}

TEST(ElementReader, NameCandidatesInOrder)
{
    // Each row removes the candidate the row before it found.
    WindowTree tree;
    const Ptr button = tree.content->add(TestNode::make({{"AXRole", "AXButton"}, {"AXTitle", " "}}));
    const Ptr clicked = button->add(TestNode::make({{"AXRole", "AXImage"}, {"AXDescription", "Clicked picture"}}));
    Ptr title = TestNode::make({{"AXValue", "From title element"}});
    button->setTitleElement(title);
    button->set("AXDescription", "Description");
    button->set("AXPlaceholderValue", "Placeholder");
    button->set("AXHelp", "Help");
    button->add(TestNode::make({{"AXRole", "AXHeading"}, {"AXTitle", "Child heading"}}));

    EXPECT_EQ(ElementReader::read(*clicked).name, "From title element");
    button->setTitleElement(nullptr);
    EXPECT_EQ(ElementReader::read(*clicked).name, "Description");
    button->set("AXDescription", "...");
    EXPECT_EQ(ElementReader::read(*clicked).name, "Child heading");
    EXPECT_EQ(ElementReader::readName(*button, nullptr), "Child heading");
}

TEST(ElementReader, ElementWithoutRoleUsesOnlyItsOwnTexts)
{
    const Ptr node = TestNode::make({{"AXValue", "not used"}, {"AXPlaceholderValue", "Type here"}});
    node->add(TestNode::make({{"AXRole", "AXStaticText"}, {"AXValue", "child"}}));
    const ElementInfo read = ElementReader::read(*node);
    EXPECT_EQ(read, info(std::nullopt, std::nullopt, "Type here", std::nullopt, {}, std::nullopt, false));
}

TEST(ElementReader, MenuPath)
{
    const Ptr app = TestNode::role("AXApplication", "Preview");
    const Ptr bar = app->add(TestNode::role("AXMenuBar"));
    const Ptr file = bar->add(TestNode::role("AXMenuBarItem", "File"));
    const Ptr fileMenu = file->add(TestNode::role("AXMenu"));
    const Ptr exportItem = fileMenu->add(TestNode::role("AXMenuItem", "Export\u2026"));
    const Ptr untitled = fileMenu->add(TestNode::role("AXMenuItem"));
    const Ptr exportMenu = exportItem->add(TestNode::role("AXMenu"));
    const Ptr pdf = exportMenu->add(TestNode::role("AXMenuItem", "PDF"));
    const Ptr pdfLabel = pdf->add(TestNode::make({{"AXRole", "AXStaticText"}, {"AXValue", "PDF"}}));

    const ElementInfo read = ElementReader::read(*pdfLabel);
    EXPECT_EQ(read.role, "AXMenuItem");
    EXPECT_EQ(read.menuPath, QStringList({"File", "Export", "PDF"}));
    EXPECT_EQ(read.windowTitle, std::nullopt);
    EXPECT_EQ(Captions::caption(StepKind::click, read, "Preview"), "Choose File > Export > PDF in Preview");

    EXPECT_EQ(ElementReader::read(*untitled).menuPath, QStringList({"File"}));
    EXPECT_EQ(ElementReader::read(*file).menuPath, QStringList({"File"}));
    EXPECT_EQ(Captions::caption(StepKind::click, ElementReader::read(*file), "Preview"), "Click the File menu in Preview");
    // Not a menu item: no path even inside a menu.
    EXPECT_TRUE(ElementReader::read(*exportMenu).menuPath.isEmpty());
}

TEST(ElementReader, MenuPathKeepsOnlyTheTwelveNearestElements)
{
    // Item titles 1 (outermost, under the menu bar item) .. 12, each item
    // directly inside the one before.
    const Ptr bar = TestNode::role("AXMenuBar");
    Ptr parent = bar->add(TestNode::role("AXMenuBarItem", "Top"));
    QList<Ptr> items;
    for (int i = 1; i <= 12; ++i) {
        parent = parent->add(TestNode::role("AXMenuItem", QString::number(i)));
        items.append(parent);
    }
    // From item 12, the twelve nearest elements are items 12 down to 1.
    EXPECT_EQ(ElementReader::readMenuPath(*items[11]).size(), 12);
    EXPECT_EQ(ElementReader::readMenuPath(*items[11]).first(), "1");
    // From item 11 the menu-bar item is the twelfth element.
    EXPECT_EQ(ElementReader::readMenuPath(*items[10]).first(), "Top");
}

TEST(ElementReader, LabelledTextField)
{
    WindowTree tree;
    const Ptr label = tree.content->add(TestNode::make({{"AXRole", "AXStaticText"}, {"AXValue", "Email:"}}));
    const Ptr field = tree.content->add(TestNode::make(
        {{"AXRole", "AXTextField"}, {"AXValue", "me@example.com"}, {"AXRoleDescription", "text field"}}));
    field->setTitleElement(label);
    const ElementInfo read = ElementReader::read(*field);
    EXPECT_EQ(read, info("AXTextField", std::nullopt, "Email", "text field", {}, "Report", false));
    EXPECT_EQ(Captions::caption(StepKind::typing, read, "Mail"), "Type text in the Email field in Mail");
    EXPECT_EQ(Captions::caption(StepKind::click, read, "Mail"), "Click the Email field in Mail");
}

TEST(ElementReader, PasswordField)
{
    WindowTree tree;
    const Ptr field = tree.content->add(TestNode::make({{"AXRole", "AXTextField"},
                                                        {"AXSubrole", "AXSecureTextField"},
                                                        {"AXDescription", "Password"}}));
    const ElementInfo read = ElementReader::read(*field);
    EXPECT_TRUE(read.isSecure);
    EXPECT_EQ(read.name, "Password");
    EXPECT_EQ(Captions::caption(StepKind::click, read, "Login"), "Click the Password field in Login");
}

TEST(ElementReader, CellInATableRow)
{
    WindowTree tree;
    const Ptr table = tree.content->add(TestNode::role("AXTable"));
    const Ptr row = table->add(TestNode::role("AXRow"));
    const Ptr iconCell = row->add(TestNode::role("AXCell"));
    iconCell->add(TestNode::role("AXImage"));
    const Ptr nameCell = row->add(TestNode::role("AXCell"));
    const Ptr nameText = nameCell->add(TestNode::make({{"AXRole", "AXStaticText"}, {"AXValue", "Budget 2024"}}));

    // A click on the text lifts to the cell, which names itself from its text.
    const ElementInfo onText = ElementReader::read(*nameText);
    EXPECT_EQ(onText.role, "AXCell");
    EXPECT_EQ(onText.name, "Budget 2024");
    EXPECT_EQ(onText.windowTitle, "Report");
    EXPECT_EQ(Captions::caption(StepKind::doubleClick, onText, "Numbers"), "Double-click Budget 2024 in Numbers");

    // A click on the row's background finds the first text in its cells.
    const ElementInfo onRow = ElementReader::read(*row);
    EXPECT_EQ(onRow.role, "AXRow");
    EXPECT_EQ(onRow.name, "Budget 2024");
}

TEST(ElementReader, ElementThatIsAWindowUsesItsOwnTitle)
{
    const Ptr window = TestNode::role("AXWindow", "Inbox (3)");
    EXPECT_EQ(ElementReader::read(*window).windowTitle, "Inbox (3)");
    // The nearest window decides, even when its title cleans to nothing.
    const Ptr outer = TestNode::role("AXWindow", "Outer");
    const Ptr inner = outer->add(TestNode::make({{"AXRole", "AXWindow"}, {"AXTitle", "  "}}));
    const Ptr button = inner->add(TestNode::role("AXButton", "OK"));
    EXPECT_EQ(ElementReader::read(*button).windowTitle, std::nullopt);
}

TEST(ElementReader, LoopingParentsEndWithinTheWalkBounds)
{
    // Two elements that are each other's parent, and wide children lists.
    const Ptr a = TestNode::make({{"AXRole", "AXGroup"}});
    const Ptr b = TestNode::make({{"AXRole", "AXMenuItem"}, {"AXTitle", "Loop"}});
    a->setParent(b);
    b->setParent(a);
    for (int i = 0; i < 50; ++i)
        b->add(TestNode::make({{"AXRole", "AXStaticText"}, {"AXValue", ""}}));

    const ElementInfo read = ElementReader::read(*b);
    EXPECT_EQ(read.menuPath.size(), 6); // b is visited 6 times within 12 elements
    EXPECT_EQ(read.windowTitle, std::nullopt);
    EXPECT_LT(a->questions + b->questions, 200);
}
