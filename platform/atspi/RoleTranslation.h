#pragma once

#include <QString>

#include <atspi/atspi-constants.h>

#include <optional>

// How AT-SPI roles read in the role vocabulary that the element reader and
// the stored recordings use.
namespace tavelrow::RoleTranslation {

// What decides the translation of one element. Only the facts that its role
// needs are looked up (see the needs* functions); the rest stay default.
struct Facts {
    AtspiRole role = ATSPI_ROLE_INVALID;
    std::optional<AtspiRole> parentRole;
    // Asked only where the parent's role says it matters.
    std::optional<AtspiRole> grandparentRole;
    bool hasPopup = false;
    bool editable = false;
    bool multiLine = false;
    bool search = false;
};

struct Translated {
    QString role;
    std::optional<QString> subrole;

    friend bool operator==(const Translated &, const Translated &) = default;
};

Translated translate(const Facts &facts);

// Menu items, lists and their entries, and windows depend on the role of
// their parent; a list's entry also on its list's parent's.
bool needsParentRole(AtspiRole role);
bool needsGrandparentRole(AtspiRole role, AtspiRole parentRole);
// Buttons, combo boxes and text depend on the element's states.
bool needsStates(AtspiRole role);
// Entries may be search fields, which only their attributes tell.
bool needsAttributes(AtspiRole role);

// An entry of a menu: an item, or a submenu's title.
bool isMenuEntry(AtspiRole role);

// A menu: a menu-bar title's or a submenu's (which are also entries of the
// menu above), or a context menu.
bool isMenu(std::optional<AtspiRole> role);
// A list, of rows or of entries.
bool isList(std::optional<AtspiRole> role);
// What a combo box opens, and where a select's options hang: a menu or a
// list.
bool isMenuOrList(std::optional<AtspiRole> role);

} // namespace tavelrow::RoleTranslation
