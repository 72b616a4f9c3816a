#include "Tavelrow/engine/JobChain.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace tavelrow;

namespace {

TEST(JobChain, JobsStartFromTheEventLoopOneAtATimeInOrder)
{
    JobChain chain;
    std::vector<int> log;
    JobChain::Done heldDone;
    chain.enqueue([&](JobChain::Done done) {
        log.push_back(1);
        heldDone = done;  // finishes later
    });
    chain.enqueue([&](JobChain::Done done) {
        log.push_back(2);
        done();
        done();  // a second call must not start two successors
    });
    chain.enqueue([&](JobChain::Done done) {
        log.push_back(3);
        done();
    });
    EXPECT_TRUE(log.empty());  // nothing runs inside enqueue

    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.empty(); }, 5000));
    QTest::qWait(10);
    EXPECT_EQ(log, std::vector<int>{1});

    bool drained = false;
    chain.afterQueuedJobs([&] { drained = true; });
    EXPECT_FALSE(drained);
    heldDone();
    ASSERT_TRUE(QTest::qWaitFor([&] { return drained; }, 5000));
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(chain.isIdle());
}

TEST(JobChain, WaitingOnAnIdleChainRunsAtOnce)
{
    JobChain chain;
    bool ran = false;
    chain.afterQueuedJobs([&] { ran = true; });
    EXPECT_TRUE(ran);
}

} // namespace
