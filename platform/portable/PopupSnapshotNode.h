#pragma once

#include "TavelrowKit/AccessibilityNode.h"
#include "platform/portable/PopupSnapshot.h"

#include <memory>

namespace tavelrow {

// One element of a popup snapshot, answering the element reader as the
// live element did when the popup was read.
class PopupSnapshotNode : public AccessibilityNode {
public:
    PopupSnapshotNode(std::shared_ptr<const PopupSnapshot> snapshot, int element);

    std::optional<QString> attribute(const QString &name) const override;
    AccessibilityNodePtr parent() const override;
    AccessibilityNodePtr titleElement() const override;
    // At most the first six, as live elements give.
    QList<AccessibilityNodePtr> children() const override;

private:
    const PopupElement &element() const { return m_snapshot->elements[size_t(m_element)]; }
    AccessibilityNodePtr node(int index) const;

    std::shared_ptr<const PopupSnapshot> m_snapshot;
    int m_element;
};

} // namespace tavelrow
