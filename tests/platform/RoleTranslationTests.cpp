#include "platform/atspi/RoleTranslation.h"

#include <gtest/gtest.h>

namespace tavelrow {
namespace {

using RoleTranslation::Facts;
using RoleTranslation::Translated;

struct RoleCase {
    const char *what;
    Facts facts;
    const char *role;
    const char *subrole;
};

Facts role(AtspiRole r)
{
    Facts f;
    f.role = r;
    return f;
}

Facts under(AtspiRole r, AtspiRole parent)
{
    Facts f = role(r);
    f.parentRole = parent;
    return f;
}

Facts under(AtspiRole r, AtspiRole parent, AtspiRole grandparent)
{
    Facts f = under(r, parent);
    f.grandparentRole = grandparent;
    return f;
}

TEST(RoleTranslation, RolesReadInTheReadersVocabulary)
{
    Facts popupButton = role(ATSPI_ROLE_PUSH_BUTTON);
    popupButton.hasPopup = true;
    Facts editableCombo = role(ATSPI_ROLE_COMBO_BOX);
    editableCombo.editable = true;
    Facts multiLine = role(ATSPI_ROLE_TEXT);
    multiLine.multiLine = true;
    Facts search = role(ATSPI_ROLE_ENTRY);
    search.search = true;

    const RoleCase cases[] = {
        {"button", role(ATSPI_ROLE_PUSH_BUTTON), "AXButton", nullptr},
        {"button with a popup", popupButton, "AXMenuButton", nullptr},
        {"toggle", role(ATSPI_ROLE_TOGGLE_BUTTON), "AXCheckBox", "AXToggle"},
        {"tab", role(ATSPI_ROLE_PAGE_TAB), "AXRadioButton", "AXTabButton"},
        {"combo box", role(ATSPI_ROLE_COMBO_BOX), "AXPopUpButton", nullptr},
        {"editable combo box", editableCombo, "AXComboBox", nullptr},
        {"single-line text", role(ATSPI_ROLE_TEXT), "AXTextField", nullptr},
        {"multi-line text", multiLine, "AXTextArea", nullptr},
        {"terminal", role(ATSPI_ROLE_TERMINAL), "AXTextArea", nullptr},
        {"spin button", role(ATSPI_ROLE_SPIN_BUTTON), "AXTextField", nullptr},
        {"search entry", search, "AXTextField", "AXSearchField"},
        {"password", role(ATSPI_ROLE_PASSWORD_TEXT), "AXTextField", "AXSecureTextField"},
        {"item on the menu bar", under(ATSPI_ROLE_MENU_ITEM, ATSPI_ROLE_MENU_BAR), "AXMenuBarItem",
         nullptr},
        {"menu on the menu bar", under(ATSPI_ROLE_MENU, ATSPI_ROLE_MENU_BAR), "AXMenuBarItem",
         nullptr},
        {"item in a menu", under(ATSPI_ROLE_MENU_ITEM, ATSPI_ROLE_POPUP_MENU), "AXMenuItem",
         nullptr},
        {"check item, parent unknown", role(ATSPI_ROLE_CHECK_MENU_ITEM), "AXMenuItem", nullptr},
        {"popup menu", role(ATSPI_ROLE_POPUP_MENU), "AXMenu", nullptr},
        {"list of a pop-up button", under(ATSPI_ROLE_MENU, ATSPI_ROLE_COMBO_BOX), "AXMenu",
         nullptr},
        {"submenu", under(ATSPI_ROLE_MENU, ATSPI_ROLE_MENU), "AXMenuItem", nullptr},
        {"label", role(ATSPI_ROLE_LABEL), "AXStaticText", nullptr},
        {"list item", role(ATSPI_ROLE_LIST_ITEM), "AXRow", nullptr},
        {"row of a list in a window",
         under(ATSPI_ROLE_LIST_ITEM, ATSPI_ROLE_LIST, ATSPI_ROLE_FILLER), "AXRow", nullptr},
        {"list", under(ATSPI_ROLE_LIST, ATSPI_ROLE_FILLER), "AXList", nullptr},
        // Qt's combo boxes hold a list of rows where others hold a menu.
        {"list of a combo box", under(ATSPI_ROLE_LIST, ATSPI_ROLE_COMBO_BOX), "AXMenu", nullptr},
        {"row of a combo box's list",
         under(ATSPI_ROLE_LIST_ITEM, ATSPI_ROLE_LIST, ATSPI_ROLE_COMBO_BOX), "AXMenuItem", nullptr},
        {"row of a combo box's list box",
         under(ATSPI_ROLE_LIST_ITEM, ATSPI_ROLE_LIST_BOX, ATSPI_ROLE_COMBO_BOX), "AXMenuItem",
         nullptr},
        {"tree table", role(ATSPI_ROLE_TREE_TABLE), "AXOutline", nullptr},
        {"web document", role(ATSPI_ROLE_DOCUMENT_WEB), "AXWebArea", nullptr},
        {"frame of the application", under(ATSPI_ROLE_FRAME, ATSPI_ROLE_APPLICATION), "AXWindow",
         nullptr},
        {"dialog of the application", under(ATSPI_ROLE_DIALOG, ATSPI_ROLE_APPLICATION), "AXWindow",
         nullptr},
        {"frame inside a window", under(ATSPI_ROLE_FRAME, ATSPI_ROLE_FILLER), "AXUnknown", nullptr},
        {"application", role(ATSPI_ROLE_APPLICATION), "AXApplication", nullptr},
        {"a role without counterpart", role(ATSPI_ROLE_CALENDAR), "AXUnknown", nullptr},
    };
    for (const RoleCase &c : cases) {
        SCOPED_TRACE(c.what);
        const Translated t = RoleTranslation::translate(c.facts);
        EXPECT_EQ(t.role.toStdString(), c.role);
        EXPECT_EQ(t.subrole.value_or("").toStdString(), c.subrole ? c.subrole : "");
    }
}

} // namespace
} // namespace tavelrow
