#include "platform/atspi/RoleTranslation.h"

namespace tavelrow::RoleTranslation {

namespace {

Translated plain(const char *role)
{
    return {QString::fromLatin1(role), std::nullopt};
}

Translated with(const char *role, const char *subrole)
{
    return {QString::fromLatin1(role), QString::fromLatin1(subrole)};
}

} // namespace

bool needsParentRole(AtspiRole role)
{
    switch (role) {
    case ATSPI_ROLE_MENU:
    case ATSPI_ROLE_MENU_ITEM:
    case ATSPI_ROLE_CHECK_MENU_ITEM:
    case ATSPI_ROLE_RADIO_MENU_ITEM:
    case ATSPI_ROLE_FRAME:
    case ATSPI_ROLE_WINDOW:
    case ATSPI_ROLE_DIALOG:
    case ATSPI_ROLE_ALERT:
    case ATSPI_ROLE_LIST:
    case ATSPI_ROLE_LIST_BOX:
    case ATSPI_ROLE_LIST_ITEM:
        return true;
    default:
        return false;
    }
}

bool needsGrandparentRole(AtspiRole role, AtspiRole parentRole)
{
    return role == ATSPI_ROLE_LIST_ITEM && isList(parentRole);
}

bool needsStates(AtspiRole role)
{
    return role == ATSPI_ROLE_PUSH_BUTTON || role == ATSPI_ROLE_COMBO_BOX
        || role == ATSPI_ROLE_TEXT;
}

bool needsAttributes(AtspiRole role)
{
    return role == ATSPI_ROLE_ENTRY || role == ATSPI_ROLE_TEXT;
}

Translated translate(const Facts &f)
{
    switch (f.role) {
    case ATSPI_ROLE_PUSH_BUTTON:
        return plain(f.hasPopup ? "AXMenuButton" : "AXButton");
    case ATSPI_ROLE_PUSH_BUTTON_MENU:
        return plain("AXMenuButton");
    case ATSPI_ROLE_TOGGLE_BUTTON:
        return with("AXCheckBox", "AXToggle");
    case ATSPI_ROLE_CHECK_BOX:
        return plain("AXCheckBox");
    case ATSPI_ROLE_RADIO_BUTTON:
        return plain("AXRadioButton");
    case ATSPI_ROLE_PAGE_TAB:
        return with("AXRadioButton", "AXTabButton");
    case ATSPI_ROLE_PAGE_TAB_LIST:
        return plain("AXTabGroup");
    case ATSPI_ROLE_COMBO_BOX:
        return plain(f.editable ? "AXComboBox" : "AXPopUpButton");
    case ATSPI_ROLE_TEXT:
        if (f.multiLine)
            return plain("AXTextArea");
        [[fallthrough]];
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_SPIN_BUTTON:
        return f.search ? with("AXTextField", "AXSearchField") : plain("AXTextField");
    case ATSPI_ROLE_TERMINAL:
        return plain("AXTextArea");
    case ATSPI_ROLE_PASSWORD_TEXT:
        return with("AXTextField", "AXSecureTextField");
    case ATSPI_ROLE_LINK:
        return plain("AXLink");
    case ATSPI_ROLE_SLIDER:
        return plain("AXSlider");
    case ATSPI_ROLE_SCROLL_BAR:
        return plain("AXScrollBar");
    case ATSPI_ROLE_MENU_BAR:
        return plain("AXMenuBar");
    case ATSPI_ROLE_MENU:
        // The list of a pop-up button is a menu, not an entry of one: its
        // name (the chosen entry, in some browsers) is no step of a path.
        if (f.parentRole == ATSPI_ROLE_COMBO_BOX)
            return plain("AXMenu");
        [[fallthrough]];
    case ATSPI_ROLE_MENU_ITEM:
    case ATSPI_ROLE_CHECK_MENU_ITEM:
    case ATSPI_ROLE_RADIO_MENU_ITEM:
        return plain(f.parentRole == ATSPI_ROLE_MENU_BAR ? "AXMenuBarItem" : "AXMenuItem");
    case ATSPI_ROLE_POPUP_MENU:
        return plain("AXMenu");
    case ATSPI_ROLE_LABEL:
    case ATSPI_ROLE_STATIC:
    case ATSPI_ROLE_CAPTION:
        return plain("AXStaticText");
    case ATSPI_ROLE_HEADING:
        return plain("AXHeading");
    case ATSPI_ROLE_IMAGE:
    case ATSPI_ROLE_ICON:
        return plain("AXImage");
    case ATSPI_ROLE_PANEL:
    case ATSPI_ROLE_FILLER:
    case ATSPI_ROLE_SECTION:
    case ATSPI_ROLE_FORM:
    case ATSPI_ROLE_GROUPING:
        return plain("AXGroup");
    case ATSPI_ROLE_SCROLL_PANE:
    case ATSPI_ROLE_VIEWPORT:
        return plain("AXScrollArea");
    case ATSPI_ROLE_TABLE_CELL:
        return plain("AXCell");
    case ATSPI_ROLE_LIST_ITEM:
        // A combo box's list is its menu (Qt's is a list of rows).
        if (isList(f.parentRole) && f.grandparentRole == ATSPI_ROLE_COMBO_BOX)
            return plain("AXMenuItem");
        [[fallthrough]];
    case ATSPI_ROLE_TABLE_ROW:
    case ATSPI_ROLE_TREE_ITEM:
        return plain("AXRow");
    case ATSPI_ROLE_TABLE:
        return plain("AXTable");
    case ATSPI_ROLE_TREE_TABLE:
        return plain("AXOutline");
    case ATSPI_ROLE_LIST:
    case ATSPI_ROLE_LIST_BOX:
        return plain(f.parentRole == ATSPI_ROLE_COMBO_BOX ? "AXMenu" : "AXList");
    case ATSPI_ROLE_TOOL_BAR:
        return plain("AXToolbar");
    case ATSPI_ROLE_DOCUMENT_WEB:
    case ATSPI_ROLE_DOCUMENT_FRAME:
        return plain("AXWebArea");
    case ATSPI_ROLE_FRAME:
    case ATSPI_ROLE_WINDOW:
    case ATSPI_ROLE_DIALOG:
    case ATSPI_ROLE_ALERT:
        return plain(f.parentRole == ATSPI_ROLE_APPLICATION ? "AXWindow" : "AXUnknown");
    case ATSPI_ROLE_APPLICATION:
        return plain("AXApplication");
    default:
        return plain("AXUnknown");
    }
}

bool isMenuEntry(AtspiRole role)
{
    switch (role) {
    case ATSPI_ROLE_MENU:
    case ATSPI_ROLE_MENU_ITEM:
    case ATSPI_ROLE_CHECK_MENU_ITEM:
    case ATSPI_ROLE_RADIO_MENU_ITEM:
    case ATSPI_ROLE_TEAROFF_MENU_ITEM:
        return true;
    default:
        return false;
    }
}

bool isMenu(std::optional<AtspiRole> role)
{
    return role == ATSPI_ROLE_MENU || role == ATSPI_ROLE_POPUP_MENU;
}

bool isList(std::optional<AtspiRole> role)
{
    return role == ATSPI_ROLE_LIST || role == ATSPI_ROLE_LIST_BOX;
}

bool isMenuOrList(std::optional<AtspiRole> role)
{
    return isMenu(role) || isList(role);
}

} // namespace tavelrow::RoleTranslation
