// One live AT-SPI element as the element reader sees it.
#include "platform/atspi/AXNode.h"
#include "platform/atspi/AtSpiSession.h"
#include "support/LiveSession.h"
#include "support/TargetProcess.h"

#include <atspi/atspi.h>

namespace tavelrow::live {
namespace {

// The first child with the role, as a new reference; null when none.
AtspiAccessible *childWithRole(AtspiAccessible *parent, AtspiRole role)
{
    const gint count = atspi_accessible_get_child_count(parent, nullptr);
    for (gint i = 0; i < count; ++i) {
        AtspiAccessible *child = atspi_accessible_get_child_at_index(parent, i, nullptr);
        if (child && atspi_accessible_get_role(child, nullptr) == role)
            return child;
        if (child)
            g_object_unref(child);
    }
    return nullptr;
}

class AXNodeTest : public LiveTest {
protected:
    void SetUp() override
    {
        LiveTest::SetUp();
        ASSERT_TRUE(AtSpiSession::ensureStarted());
        ASSERT_TRUE(target.waitShown());
        // The target's application, its window, and the window's content.
        ASSERT_TRUE(waitUntil([&] {
            AtspiAccessible *desktop = atspi_get_desktop(0);
            const gint count = atspi_accessible_get_child_count(desktop, nullptr);
            for (gint i = 0; i < count && !app; ++i) {
                AtspiAccessible *a = atspi_accessible_get_child_at_index(desktop, i, nullptr);
                if (a && atspi_accessible_get_process_id(a, nullptr) == guint(target.pid()))
                    app = a;
                else if (a)
                    g_object_unref(a);
            }
            g_object_unref(desktop);
            return app != nullptr;
        }));
        frame = childWithRole(app, ATSPI_ROLE_FRAME);
        ASSERT_NE(frame, nullptr);
        content = childWithRole(frame, ATSPI_ROLE_FILLER);
        ASSERT_NE(content, nullptr);
    }

    void TearDown() override
    {
        for (AtspiAccessible *a : {content, frame, app}) {
            if (a)
                g_object_unref(a);
        }
    }

    std::shared_ptr<const ReadBudget> budget(int ms = 1000) { return std::make_shared<const ReadBudget>(ms); }

    TargetProcess target{{"--at", "60,60"}};
    AtspiAccessible *app = nullptr;
    AtspiAccessible *frame = nullptr;
    AtspiAccessible *content = nullptr;
};

TEST_F(AXNodeTest, ChildrenStopAfterTheFirstSix)
{
    ASSERT_GT(atspi_accessible_get_child_count(content, nullptr), 6);
    const AXNode node(content, budget());
    const QList<AccessibilityNodePtr> children = node.children();
    ASSERT_EQ(children.size(), 6);
    EXPECT_EQ(children[0]->attribute("AXTitle"), "Save");
    EXPECT_EQ(children[0]->attribute("AXRole"), "AXButton");
}

TEST_F(AXNodeTest, WindowAndApplicationEndTheParentChain)
{
    const AXNode node(frame, budget());
    EXPECT_EQ(node.attribute("AXRole"), "AXWindow");
    EXPECT_EQ(node.attribute("AXTitle"), "Tavelrow Test Target");
    const AccessibilityNodePtr application = node.parent();
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(application->attribute("AXRole"), "AXApplication");
    EXPECT_EQ(application->parent(), nullptr);
}

TEST_F(AXNodeTest, FieldHasItsLabelAsTitleElementAndNoValue)
{
    AtspiAccessible *field = childWithRole(content, ATSPI_ROLE_TEXT);
    if (!field)
        field = childWithRole(content, ATSPI_ROLE_ENTRY);
    ASSERT_NE(field, nullptr);
    const AXNode node(field, budget());
    g_object_unref(field);
    const AccessibilityNodePtr label = node.titleElement();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->attribute("AXRole"), "AXStaticText");
    EXPECT_EQ(label->attribute("AXValue"), "Name:");
    // The field's text ("Ada Lovelace") is never its value.
    EXPECT_EQ(node.attribute("AXValue"), std::nullopt);
    EXPECT_EQ(node.attribute("AXNoSuchAttribute"), std::nullopt);
}

TEST_F(AXNodeTest, SpentBudgetLeavesEveryAnswerAbsent)
{
    const AXNode node(frame, budget(0));
    for (const char *name : {"AXRole", "AXSubrole", "AXTitle", "AXValue", "AXDescription",
                             "AXRoleDescription", "AXPlaceholderValue"})
        EXPECT_EQ(node.attribute(name), std::nullopt) << name;
    EXPECT_EQ(node.parent(), nullptr);
    EXPECT_EQ(node.titleElement(), nullptr);
    EXPECT_TRUE(node.children().isEmpty());
}

} // namespace
} // namespace tavelrow::live
