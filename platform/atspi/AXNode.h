#pragma once

#include "TavelrowKit/AccessibilityNode.h"
#include "platform/ScreenRect.h"
#include "platform/atspi/ReadBudget.h"
#include "platform/atspi/RoleTranslation.h"

#include <QByteArray>

#include <memory>
#include <optional>

typedef struct _AtspiAccessible AtspiAccessible;
typedef struct _AtspiStateSet AtspiStateSet;

namespace tavelrow {

// One live AT-SPI element, answering in the attribute vocabulary of the
// element reader ("AXRole", "AXTitle"...). Every question is one or a few
// messages to the owning application, each bounded by the message time-out
// and all of them by the read's budget: once that is spent, answers are
// absent. The text of editable and password fields is never asked for.
class AXNode : public AccessibilityNode {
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
    RoleTranslation::Translated translatedRole() const;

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

    static constexpr int maxChildren = 6;

private:
    std::optional<AtspiRole> role() const;
    bool hasState(int state) const;
    std::optional<QString> name() const;
    std::optional<QString> visibleText() const;
    std::optional<QString> objectAttribute(const char *key) const;
    AccessibilityNodePtr wrap(AtspiAccessible *element) const;

    AtspiAccessible *m_element;
    std::shared_ptr<const ReadBudget> m_budget;
    // Asked once per node: the reader asks for the role many times.
    mutable std::optional<RoleTranslation::Translated> m_translated;
    mutable AtspiStateSet *m_states = nullptr;
};

} // namespace tavelrow
