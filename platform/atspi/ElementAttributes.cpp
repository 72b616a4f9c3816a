#include "platform/atspi/ElementAttributes.h"

namespace tavelrow {

RoleTranslation::Translated ElementFacts::translatedRole() const
{
    return ElementAttributes::translateRole(*this);
}

namespace ElementAttributes {

namespace {

// Labels and headings show their text as their value; fields that take
// input never have theirs read.
std::optional<QString> shownValue(const ElementFacts &facts)
{
    const QString role = facts.translatedRole().role;
    if (role != QLatin1String("AXStaticText") && role != QLatin1String("AXHeading"))
        return std::nullopt;
    if (facts.hasState(ATSPI_STATE_EDITABLE))
        return std::nullopt;
    if (std::optional<QString> name = facts.name())
        return name;
    return facts.shownText();
}

} // namespace

RoleTranslation::Translated translateRole(const ElementFacts &facts)
{
    const std::optional<AtspiRole> role = facts.role();
    if (!role)
        return {};
    RoleTranslation::Facts t;
    t.role = *role;
    if (RoleTranslation::needsParentRole(*role)) {
        t.parentRole = facts.parentRole();
        if (t.parentRole && RoleTranslation::needsGrandparentRole(*role, *t.parentRole))
            t.grandparentRole = facts.grandparentRole();
    }
    if (RoleTranslation::needsStates(*role)) {
        t.hasPopup = facts.hasState(ATSPI_STATE_HAS_POPUP);
        t.editable = facts.hasState(ATSPI_STATE_EDITABLE);
        t.multiLine = facts.hasState(ATSPI_STATE_MULTI_LINE);
    }
    if (RoleTranslation::needsAttributes(*role))
        t.search = facts.objectAttribute(QStringLiteral("xml-roles"))
                       .value_or(QString())
                       .contains(QLatin1String("search"));
    return RoleTranslation::translate(t);
}

std::optional<QString> answer(const ElementFacts &facts, const QString &name)
{
    if (name == QLatin1String("AXRole")) {
        const QString role = facts.translatedRole().role;
        return role.isEmpty() ? std::nullopt : std::optional(role);
    }
    if (name == QLatin1String("AXSubrole"))
        return facts.translatedRole().subrole;
    if (name == QLatin1String("AXTitle"))
        return facts.name();
    if (name == QLatin1String("AXValue"))
        return shownValue(facts);
    if (name == QLatin1String("AXDescription"))
        return facts.description();
    if (name == QLatin1String("AXRoleDescription"))
        return facts.localizedRoleName();
    if (name == QLatin1String("AXPlaceholderValue"))
        return facts.objectAttribute(QStringLiteral("placeholder-text"));
    return std::nullopt;
}

} // namespace ElementAttributes

} // namespace tavelrow
