#include "Tavelrow/engine/WindowOpener.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace tavelrow;

namespace {

// The slot is process-wide: leave it empty for the next test.
struct WindowOpenerTest : ::testing::Test {
    void TearDown() override { windowOpener() = nullptr; }
};

} // namespace

TEST_F(WindowOpenerTest, OpensNothingBeforeTheInterfaceStoredAnAction)
{
    windowOpener() = nullptr;
    openMainWindow(); // must simply do nothing
}

TEST_F(WindowOpenerTest, CallsTheLatestStoredActionWithTheMainWindowID)
{
    QStringList first;
    QStringList second;
    windowOpener() = [&](const QString &id) { first << id; };
    openMainWindow();
    windowOpener() = [&](const QString &id) { second << id; };
    openMainWindow();
    openMainWindow();
    EXPECT_EQ(first, QStringList{"main"});
    EXPECT_EQ(second, (QStringList{"main", "main"}));
}

TEST_F(WindowOpenerTest, AnActionMayReplaceItselfWhileRunning)
{
    int calls = 0;
    windowOpener() = [&](const QString &) {
        ++calls;
        windowOpener() = [&](const QString &) { calls += 10; };
    };
    openMainWindow();
    openMainWindow();
    EXPECT_EQ(calls, 11);
}
