#include "TavelrowKit/Captions.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

using namespace tavelrow;

namespace {

ElementInfo element(std::optional<QString> role, std::optional<QString> subrole, std::optional<QString> name,
                    QStringList menuPath = {})
{
    ElementInfo info;
    info.role = role;
    info.subrole = subrole;
    info.name = name;
    info.menuPath = menuPath;
    return info;
}

const std::nullopt_t none = std::nullopt;

} // namespace

TEST(Captions, Sentences)
{
    const struct {
        StepKind kind;
        std::optional<ElementInfo> element;
        const char *app;
        const char *caption;
    } cases[] = {
        // No element.
        {StepKind::click, none, "App", "Click at the circled spot in App"},
        {StepKind::rightClick, none, "App", "Right-click at the circled spot in App"},
        {StepKind::doubleClick, none, "App", "Double-click at the circled spot in App"},
        {StepKind::typing, none, "App", "Type text in App"},
        {StepKind::click, none, "", "Click at the circled spot"},
        {StepKind::typing, none, " \n ", "Type text"},
        // Verbs by role.
        {StepKind::click, element("AXCheckBox", none, "Enabled"), "App", "Select the Enabled checkbox in App"},
        {StepKind::click, element("AXCheckBox", "AXSwitch", "Enabled"), "App", "Click the Enabled switch in App"},
        {StepKind::rightClick, element("AXCheckBox", none, "Enabled"), "App", "Right-click the Enabled checkbox in App"},
        {StepKind::click, element("AXRadioButton", none, "Large"), "App", "Choose the Large option in App"},
        {StepKind::click, element("AXRadioButton", "AXTabButton", "Large"), "App", "Click the Large tab in App"},
        {StepKind::doubleClick, element("AXButton", none, "Save"), "App", "Double-click the Save button in App"},
        // Names, nouns and quoting.
        {StepKind::click, element("AXButton", none, "save all open files"), "App",
         "Click the \u201Csave all open files\u201D button in App"},
        {StepKind::click, element("AXButton", none, "Save All Open Files"), "App",
         "Click the \u201CSave All Open Files\u201D button in App"},
        {StepKind::click, element("AXButton", none, "Save Button"), "App", "Click the Save Button in App"},
        {StepKind::click, element("AXButton", none, "\u00E9tat"), "App", "Click the \u201C\u00E9tat\u201D button in App"},
        {StepKind::click, element("AXCell", none, "Budget 2024"), "App", "Click Budget 2024 in App"},
        {StepKind::click, element("AXCell", none, "budget"), "App", "Click \u201Cbudget\u201D in App"},
        {StepKind::click, element("AXLink", none, none), "App", "Click the circled link in App"},
        {StepKind::click, element("AXGroup", none, none), "App", "Click at the circled spot in App"},
        {StepKind::click, element(none, none, none), "App", "Click at the circled spot in App"},
        {StepKind::click, element("AXTextField", "AXSearchField", "Search"), "App", "Click the Search field in App"},
        {StepKind::click, element("AXPopUpButton", none, "Size"), "App", "Click the Size pop-up menu in App"},
        // Menus.
        {StepKind::click, element("AXMenuItem", none, "PDF", {"File", "Export", "PDF"}), "App",
         "Choose File > Export > PDF in App"},
        {StepKind::click, element("AXMenuItem", none, "Copy"), "App", "Choose \u201CCopy\u201D from the menu in App"},
        {StepKind::click, element("AXMenuItem", none, none, {"Copy"}), "App", "Choose \u201CCopy\u201D from the menu in App"},
        {StepKind::click, element("AXMenuItem", none, none), "App", "Choose the circled menu item in App"},
        {StepKind::click, element("AXMenuBarItem", none, "View"), "App", "Click the View menu in App"},
        {StepKind::click, element("AXMenuBarItem", none, none, {"Edit"}), "App", "Click the Edit menu in App"},
        {StepKind::rightClick, element("AXMenuBarItem", none, none), "App", "Right-click the circled menu in App"},
        // Dock items carry no application suffix.
        {StepKind::click, element("AXDockItem", "AXApplicationDockItem", "Safari"), "Dock", "Click Safari in the Dock"},
        {StepKind::rightClick, element("AXUnknown", "AXFolderDockItem", none), "Dock",
         "Right-click the circled icon in the Dock"},
        // Typing.
        {StepKind::typing, element("AXTextField", "AXSearchField", "Search"), "App", "Type text in the Search field in App"},
        {StepKind::typing, element("AXTextArea", none, none), "App", "Type text in App"},
        {StepKind::typing, element("AXTextArea", none, "Body"), "App", "Type text in the Body text area in App"},
        {StepKind::typing, element("AXComboBox", none, "To"), "App", "Type text in the To field in App"},
        {StepKind::typing, element("AXButton", none, "Name"), "App", "Type text in the Name field in App"},
        {StepKind::typing, element("AXTextField", none, "Email Field"), "App", "Type text in the Email Field in App"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Captions::caption(c.kind, c.element, c.app), QString::fromUtf8(c.caption));
}

TEST(Captions, LongApplicationNameIsCutByTheLabelCleaner)
{
    const QString app(70, u'a');
    EXPECT_EQ(Captions::caption(StepKind::click, std::nullopt, app),
              "Click at the circled spot in " + QString(59, u'a') + QChar(0x2026));
}

TEST(Captions, NamedTarget)
{
    const struct {
        const char *name;
        const char *noun;
        const char *phrase;
    } cases[] = {
        {"Save", "button", "the Save button"},
        {"Save Button", "button", "the Save Button"},
        {"Search", "search field", "the Search field"},
        {"Quick Search", "search field", "the Quick Search field"},
        {"Site Search Field", "search field", "the Site Search Field"},
        {"Enabled", "checkbox", "the Enabled checkbox"},
        {"make a copy of this", "button", "the \u201Cmake a copy of this\u201D button"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Captions::namedTarget(c.name, c.noun), QString::fromUtf8(c.phrase)) << c.name;
}

TEST(Captions, NounPrefersTheSubrole)
{
    EXPECT_EQ(Captions::noun("AXButton", "AXToggle"), "button");
    EXPECT_EQ(Captions::noun("AXTextField", "AXSecureTextField"), "password field");
    EXPECT_EQ(Captions::noun("AXCheckBox", "AXSwitch"), "switch");
    EXPECT_EQ(Captions::noun("AXSegmentedControl", ""), "control");
    EXPECT_EQ(Captions::noun("AXCell", ""), std::nullopt);
}
