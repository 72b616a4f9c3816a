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
        child->parent_ = weak_from_this();
        children_.append(child);
        return child;
    }

    Ptr set(const QString &name, const QString &value)
    {
        attributes_.insert(name, value);
        return shared_from_this();
    }

    void setParent(const Ptr &parent) { parent_ = parent; }
    void setTitleElement(Ptr title) { title_ = std::move(title); }

    std::optional<QString> attribute(const QString &name) const override
    {
        ++questions;
        const auto it = attributes_.find(name);
        if (it == attributes_.end())
            return std::nullopt;
        return *it;
    }
    tavelrow::AccessibilityNodePtr parent() const override
    {
        ++questions;
        return parent_.lock();
    }
    tavelrow::AccessibilityNodePtr titleElement() const override { return title_; }
    QList<tavelrow::AccessibilityNodePtr> children() const override
    {
        ++questions;
        return {children_.begin(), children_.end()};
    }

    mutable int questions = 0;

private:
    explicit TestNode(QMap<QString, QString> attributes) : attributes_(std::move(attributes)) {}

    QMap<QString, QString> attributes_;
    std::weak_ptr<TestNode> parent_;
    Ptr title_;
    QList<Ptr> children_;
};
