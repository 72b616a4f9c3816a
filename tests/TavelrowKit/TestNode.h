#pragma once

#include "TavelrowKit/AccessibilityNode.h"

#include <QMap>

#include <memory>

// A made-up accessibility element for tests: attributes from a map, a parent
// held weakly (the tree owns its children), an optional title element and
// children. Counts the questions it is asked so tests can check walk bounds.
class TestNode : public tavelrow::AccessibilityNode, public std::enable_shared_from_this<TestNode> {
public:
    using Ptr = std::shared_ptr<TestNode>;

    static Ptr make(QMap<QString, QString> attributes = {}) { return Ptr(new TestNode(std::move(attributes))); }

    // A node with the given role and, when not empty, the given title.
    static Ptr role(const QString &role, const QString &title = {})
    {
        QMap<QString, QString> a{{"AXRole", role}};
        if (!title.isEmpty())
            a.insert("AXTitle", title);
        return make(a);
    }

    // Adds `child` under this node and returns the child.
    Ptr add(Ptr child)
    {
        child->m_parent = weak_from_this();
        m_children.append(child);
        return child;
    }

    Ptr set(const QString &name, const QString &value)
    {
        m_attributes.insert(name, value);
        return shared_from_this();
    }

    void setParent(const Ptr &parent) { m_parent = parent; }
    void setTitleElement(Ptr title) { m_title = std::move(title); }
    Ptr setExtents(std::optional<QRectF> extents)
    {
        m_extents = extents;
        return shared_from_this();
    }

    std::optional<QString> attribute(const QString &name) const override
    {
        ++questions;
        const auto it = m_attributes.find(name);
        if (it == m_attributes.end())
            return std::nullopt;
        return *it;
    }
    tavelrow::AccessibilityNodePtr parent() const override
    {
        ++questions;
        return m_parent.lock();
    }
    tavelrow::AccessibilityNodePtr titleElement() const override { return m_title; }
    QList<tavelrow::AccessibilityNodePtr> children() const override
    {
        ++questions;
        return {m_children.begin(), m_children.end()};
    }

    std::optional<QRectF> extents() const override
    {
        ++questions;
        return m_extents;
    }

    mutable int questions = 0;

private:
    explicit TestNode(QMap<QString, QString> attributes) : m_attributes(std::move(attributes)) {}

    QMap<QString, QString> m_attributes;
    std::weak_ptr<TestNode> m_parent;
    Ptr m_title;
    QList<Ptr> m_children;
    std::optional<QRectF> m_extents;
};
