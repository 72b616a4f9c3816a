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

} // namespace tavelrow::RoleTranslation
