#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

namespace tavelrow {

class AccessibilityNode;

// Nodes are handed around as shared handles; a null handle means "none".
using AccessibilityNodePtr = std::shared_ptr<const AccessibilityNode>;

// One element of an accessibility tree, live or made up. The element reader
// learns everything about a control through these four questions.
class AccessibilityNode {
public:
    virtual ~AccessibilityNode() = default;

    // The named attribute's value when it is text; absent when the element
    // has no such attribute or its value is of another type.
    virtual std::optional<QString> attribute(const QString &name) const = 0;

    // The containing element; null at the top.
    virtual AccessibilityNodePtr parent() const = 0;

    // The element that serves as this one's visible label; null when none.
    virtual AccessibilityNodePtr titleElement() const = 0;

    // The contained elements in the platform's order. May be only a leading
    // part of the list.
    virtual QList<AccessibilityNodePtr> children() const = 0;

    // Where the element lies on the screen (screen pixels, origin at the top
    // left); absent when it does not say. Made-up elements lie nowhere.
    virtual std::optional<QRectF> extents() const { return std::nullopt; }
};

} // namespace tavelrow
