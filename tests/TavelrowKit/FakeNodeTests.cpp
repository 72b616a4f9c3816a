#include "TavelrowKit/FakeNode.h"

#include <gtest/gtest.h>

using tavelrow::FakeNode;

namespace {

FakeNode::Ptr node(const QString &role, const QString &title = {})
{
    FakeNode::Attributes attributes{{"AXRole", role}};
    if (!title.isEmpty())
        attributes.insert("AXTitle", title);
    return FakeNode::make(attributes);
}

} // namespace

TEST(FakeNode, AnswersFromItsAttributesAndLinks)
{
    const auto label = node("AXStaticText");
    const auto window = node("AXWindow", "Plotbook");
    const auto a = node("AXButton", "A");
    const auto b = node("AXButton", "B");
    const auto group = FakeNode::make({{"AXRole", "AXGroup"}}, window, label, {a, b});

    EXPECT_EQ(group->attribute("AXRole"), "AXGroup");
    EXPECT_EQ(group->attribute("AXTitle"), std::nullopt);
    EXPECT_EQ(group->parent(), window);
    EXPECT_EQ(group->titleElement(), label);
    ASSERT_EQ(group->children().size(), 2);
    EXPECT_EQ(group->children()[0], a);
    EXPECT_EQ(group->children()[1], b);
    EXPECT_EQ(window->parent(), nullptr);
    EXPECT_EQ(label->titleElement(), nullptr);
}

TEST(FakeNode, AdoptsOnlyChildrenWithoutAParent)
{
    const auto earlier = node("AXGroup");
    const auto orphan = node("AXButton");
    const auto taken = FakeNode::make({{"AXRole", "AXButton"}}, earlier);

    const auto parent = FakeNode::make({{"AXRole", "AXToolbar"}}, nullptr, nullptr, {orphan, taken});

    EXPECT_EQ(orphan->parentNode(), parent);
    EXPECT_EQ(taken->parentNode(), earlier);
    EXPECT_EQ(parent->childNodes().size(), 2);
}

TEST(FakeNode, AHandleKeepsItsWholeChainAlive)
{
    FakeNode::Ptr leaf;
    {
        const auto top = node("AXMenuBar");
        const auto item = FakeNode::make({{"AXRole", "AXMenuBarItem"}, {"AXTitle", "File"}}, top);
        const auto menu = FakeNode::make({{"AXRole", "AXMenu"}}, item);
        leaf = FakeNode::make({{"AXRole", "AXMenuItem"}, {"AXTitle", "Open"}}, menu);
    }
    const auto item = leaf->parent()->parent();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->attribute("AXTitle"), "File");
    EXPECT_EQ(item->parent()->attribute("AXRole"), "AXMenuBar");
}

// Parent and child links point at each other; the nodes must still be freed
// once nobody holds any of them. A node's attribute table shares its data
// with the table it was made from, which shows whether the node still exists.
TEST(FakeNode, LinkedNodesAreFreedTogether)
{
    const FakeNode::Attributes parentAttrs{{"AXRole", "AXGroup"}};
    const FakeNode::Attributes childAttrs{{"AXRole", "AXButton"}};
    const FakeNode::Attributes titleAttrs{{"AXRole", "AXStaticText"}};
    const auto alive = [](const FakeNode::Attributes &a) { return !a.isDetached(); };
    {
        const auto child = FakeNode::make(childAttrs);
        const auto title = FakeNode::make(titleAttrs);
        const auto parent = FakeNode::make(parentAttrs, nullptr, title, {child});
        title->setTitleNode(parent);    // a loop through title links
        child->setChildNodes({parent}); // and one through children
        EXPECT_TRUE(alive(parentAttrs) && alive(childAttrs) && alive(titleAttrs));
    }
    EXPECT_FALSE(alive(parentAttrs));
    EXPECT_FALSE(alive(childAttrs));
    EXPECT_FALSE(alive(titleAttrs));

    FakeNode::Ptr holder = FakeNode::make(parentAttrs, nullptr, nullptr, {FakeNode::make(childAttrs)});
    EXPECT_TRUE(alive(childAttrs)) << "a parent keeps its children";
    EXPECT_EQ(holder->children().value(0)->attribute("AXRole"), "AXButton");
    holder.reset();
    EXPECT_FALSE(alive(childAttrs));
}
