#pragma once

#include "TavelrowKit/AccessibilityNode.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tavelrow {

// A made-up accessibility element, for sample recordings and tests.
//
// A node keeps its parent, its title node and its children alive. Parent and
// child links point both ways, so plain shared pointers would keep every tree
// alive forever; instead, nodes that are linked share one owner and the whole
// group is freed when the last handle to any of its nodes goes.
class FakeNode final : public AccessibilityNode {
public:
    using Ptr = std::shared_ptr<FakeNode>;
    using Attributes = QHash<QString, QString>;

    // Children that have no parent yet get this node as their parent;
    // children that already have one keep it.
    static Ptr make(Attributes attributes, const Ptr &parent = nullptr, const Ptr &title = nullptr,
                    const QList<Ptr> &children = {});

    const Attributes &attributes() const { return m_attributes; }

    Ptr parentNode() const;
    void setParentNode(const Ptr &parent);
    Ptr titleNode() const;
    void setTitleNode(const Ptr &title);
    QList<Ptr> childNodes() const;
    void setChildNodes(const QList<Ptr> &children);

    std::optional<QString> attribute(const QString &name) const override;
    AccessibilityNodePtr parent() const override;
    AccessibilityNodePtr titleElement() const override;
    QList<AccessibilityNodePtr> children() const override;

    ~FakeNode() override;

private:
    struct Group;

    explicit FakeNode(Attributes attributes);
    Ptr handle(FakeNode *node) const;
    // Puts both nodes, and everything linked to either, under one owner.
    void joinGroup(FakeNode *other);

    Attributes m_attributes;
    FakeNode *m_parent = nullptr;
    FakeNode *m_title = nullptr;
    QList<FakeNode *> m_children;
    Group *m_group = nullptr;
};

} // namespace tavelrow
