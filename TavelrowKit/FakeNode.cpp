#include "TavelrowKit/FakeNode.h"

#include <utility>
#include <vector>

namespace tavelrow {

// Owns a set of linked nodes. Handles are aliasing pointers that keep the
// group alive. When two groups are linked, the smaller hands its nodes to the
// larger and keeps only a pointer to it, so old handles still reach their
// nodes; those pointers only ever lead to the group that owns nodes now, so
// they never form a loop.
struct FakeNode::Group : std::enable_shared_from_this<FakeNode::Group> {
    std::vector<std::unique_ptr<FakeNode>> nodes;
    std::shared_ptr<Group> mergedInto;
};

FakeNode::FakeNode(Attributes attributes)
    : m_attributes(std::move(attributes))
{
}

FakeNode::~FakeNode() = default;

FakeNode::Ptr FakeNode::make(Attributes attributes, const Ptr &parent, const Ptr &title,
                             const QList<Ptr> &children)
{
    auto group = std::make_shared<Group>();
    auto *node = new FakeNode(std::move(attributes));
    node->m_group = group.get();
    group->nodes.emplace_back(node);
    Ptr self(group, node);

    self->setParentNode(parent);
    self->setTitleNode(title);
    self->setChildNodes(children);
    for (const Ptr &child : children) {
        if (child && !child->m_parent)
            child->m_parent = node;
    }
    return self;
}

FakeNode::Ptr FakeNode::handle(FakeNode *node) const
{
    if (!node)
        return nullptr;
    return Ptr(node->m_group->shared_from_this(), node);
}

void FakeNode::joinGroup(FakeNode *other)
{
    Group *mine = m_group;
    Group *theirs = other->m_group;
    if (mine == theirs)
        return;
    Group *into = mine->nodes.size() >= theirs->nodes.size() ? mine : theirs;
    Group *from = into == mine ? theirs : mine;
    for (auto &node : from->nodes) {
        node->m_group = into;
        into->nodes.push_back(std::move(node));
    }
    from->nodes.clear();
    from->mergedInto = into->shared_from_this();
}

FakeNode::Ptr FakeNode::parentNode() const
{
    return handle(m_parent);
}

void FakeNode::setParentNode(const Ptr &parent)
{
    if (parent)
        joinGroup(parent.get());
    m_parent = parent.get();
}

FakeNode::Ptr FakeNode::titleNode() const
{
    return handle(m_title);
}

void FakeNode::setTitleNode(const Ptr &title)
{
    if (title)
        joinGroup(title.get());
    m_title = title.get();
}

QList<FakeNode::Ptr> FakeNode::childNodes() const
{
    QList<Ptr> list;
    list.reserve(m_children.size());
    for (FakeNode *child : m_children)
        list.append(handle(child));
    return list;
}

void FakeNode::setChildNodes(const QList<Ptr> &children)
{
    QList<FakeNode *> raw;
    raw.reserve(children.size());
    for (const Ptr &child : children) {
        if (!child)
            continue;
        joinGroup(child.get());
        raw.append(child.get());
    }
    m_children = std::move(raw);
}

std::optional<QString> FakeNode::attribute(const QString &name) const
{
    const auto it = m_attributes.constFind(name);
    if (it == m_attributes.constEnd())
        return std::nullopt;
    return *it;
}

AccessibilityNodePtr FakeNode::parent() const
{
    return parentNode();
}

AccessibilityNodePtr FakeNode::titleElement() const
{
    return titleNode();
}

QList<AccessibilityNodePtr> FakeNode::children() const
{
    QList<AccessibilityNodePtr> list;
    list.reserve(m_children.size());
    for (FakeNode *child : m_children)
        list.append(handle(child));
    return list;
}

} // namespace tavelrow
