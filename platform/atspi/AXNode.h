#pragma once

#include "TavelrowKit/AccessibilityNode.h"
#include "platform/ScreenRect.h"
#include "platform/atspi/ElementAttributes.h"
#include "platform/atspi/ReadBudget.h"
#include "platform/atspi/StateSet.h"

#include <QByteArray>

#include <memory>
#include <optional>

typedef struct _AtspiAccessible AtspiAccessible;

namespace tavelrow {

// One live AT-SPI element, answering in the attribute vocabulary of the
// element reader ("AXRole", "AXTitle"...). Every question is one or a few
// messages to the owning application, each bounded by the message time-out
// and all of them by the read's budget: once that is spent, answers are
// absent. The text of editable and password fields is never asked for.
// Each attribute asks only for the facts its rule needs (ElementAttributes).
class AXNode : public AccessibilityNode, private ElementFacts {
public:
    // Takes its own reference to `element`.
    AXNode(AtspiAccessible *element, std::shared_ptr<const ReadBudget> budget);
    ~AXNode() override;
    AXNode(const AXNode &) = delete;
    AXNode &operator=(const AXNode &) = delete;

    std::optional<QString> attribute(const QString &name) const override;
    AccessibilityNodePtr parent() const override;
    AccessibilityNodePtr titleElement() const override;
    // At most the first six children.
    QList<AccessibilityNodePtr> children() const override;
    std::optional<QRectF> extents() const override;

    AtspiAccessible *element() const { return m_element; }

    // The element's role in the reader's vocabulary.
    RoleTranslation::Translated translatedRole() const override;

    // A number that stays the same for the same element of the same
    // application: a hash of its bus name and object path.
    static quint64 elementHash(AtspiAccessible *element);
    static quint64 elementHash(const QByteArray &bus, const QByteArray &path);

    // The process that owns the element, answered by the bus rather than
    // the application; 0 when unknown.
    static qint32 processOf(AtspiAccessible *element);

    // Where the element lies on the screen; absent when it has no component
    // or the call fails.
    static std::optional<ScreenRect> screenExtents(AtspiAccessible *element);

    // The states the element says it is in; none when the call fails.
    static StateSet statesOf(AtspiAccessible *element);

    static constexpr int maxChildren = 6;

private:
    std::optional<AtspiRole> role() const override;
    std::optional<AtspiRole> parentRole() const override;
    std::optional<AtspiRole> grandparentRole() const override;
    bool hasState(AtspiStateType state) const override;
    std::optional<QString> name() const override;
    std::optional<QString> description() const override;
    std::optional<QString> localizedRoleName() const override;
    std::optional<QString> shownText() const override;
    std::optional<QString> objectAttribute(const QString &key) const override;
    AccessibilityNodePtr wrap(AtspiAccessible *element) const;
    // The parent, as a new reference; null when none or out of budget.
    AtspiAccessible *parentElement() const;

    AtspiAccessible *m_element;
    std::shared_ptr<const ReadBudget> m_budget;
    // Asked once per node: the reader asks for the role many times.
    mutable std::optional<RoleTranslation::Translated> m_translated;
    mutable std::optional<StateSet> m_states;
};

} // namespace tavelrow
