#include "Tavelrow/engine/Pane.h"

#include <gtest/gtest.h>

using tavelrow::Pane;

TEST(Pane, EqualityFollowsKindAndRecordingID)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    struct Case {
        const char *name;
        Pane left;
        Pane right;
        bool equal;
    };
    const Case cases[] = {
        {"same recording", Pane::recording(a), Pane::recording(a), true},
        {"other recording", Pane::recording(a), Pane::recording(b), false},
        {"recording vs setup", Pane::recording(a), Pane::setup(), false},
        {"setup vs help", Pane::setup(), Pane::help(), false},
        {"help vs help", Pane::help(), Pane::help(), true},
        // Only a recording pane carries an id; a stray one does not count.
        {"setup with a stray id", Pane{Pane::Kind::setup, a}, Pane::setup(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.left == c.right, c.equal);
        if (c.equal) {
            EXPECT_EQ(qHash(c.left), qHash(c.right));
        }
    }
}
