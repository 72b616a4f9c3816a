#pragma once

#include "platform/atspi/RoleTranslation.h"

#include <QString>

#include <atspi/atspi-constants.h>

#include <optional>

namespace tavelrow {

// What one element tells of itself, each fact asked only when a rule needs
// it: a live element asks its application then, an element read earlier
// answers from what was read.
class ElementFacts {
public:
    virtual ~ElementFacts() = default;

    // Absent when the element tells none.
    virtual std::optional<AtspiRole> role() const = 0;
    virtual std::optional<AtspiRole> parentRole() const = 0;
    virtual std::optional<AtspiRole> grandparentRole() const = 0;
    virtual bool hasState(AtspiStateType state) const = 0;
    // Texts: absent when empty or not told.
    virtual std::optional<QString> name() const = 0;
    virtual std::optional<QString> description() const = 0;
    virtual std::optional<QString> localizedRoleName() const = 0;
    // The text the element shows, through its text interface: asked only of
    // labels and headings that cannot be edited, at most maxShownText
    // characters of it.
    virtual std::optional<QString> shownText() const = 0;
    // One of the element's object attributes ("placeholder-text"...).
    virtual std::optional<QString> objectAttribute(const QString &key) const = 0;

    // The role in the reader's vocabulary; an element may keep it once known.
    virtual RoleTranslation::Translated translatedRole() const;

    static constexpr int maxShownText = 512;
};

// How an element's facts read in the attribute vocabulary of the element
// reader ("AXRole", "AXTitle"...), for live elements and for elements read
// earlier alike, so that both read the same.
namespace ElementAttributes {

// The role translation, asking only for the facts the role needs.
RoleTranslation::Translated translateRole(const ElementFacts &facts);

// The attribute `name`; absent for names it does not know.
std::optional<QString> answer(const ElementFacts &facts, const QString &name);

} // namespace ElementAttributes

} // namespace tavelrow
