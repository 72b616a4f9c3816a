#include "platform/portable/InFlightLimit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace tavelrow;
using namespace std::chrono_literals;

// Many producers and work that ends on other threads: never more in flight
// than the limit, and every place comes back.
TEST(InFlightLimit, NeverMoreInFlightThanTheLimit)
{
    InFlightLimit limit(2);
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(limit.acquire(10s));
        const int now = ++running;
        most = std::max(most.load(), now);
        workers.emplace_back([&] {
            std::this_thread::sleep_for(2ms);
            --running;
            limit.release();
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    EXPECT_LE(most.load(), 2);
    EXPECT_EQ(limit.inFlight(), 0);
}

TEST(InFlightLimit, WorkThatNeverEndsHoldsOthersOnlyForAWhile)
{
    InFlightLimit limit(1);
    EXPECT_TRUE(limit.acquire(0ms));
    EXPECT_FALSE(limit.acquire(20ms));
    EXPECT_EQ(limit.inFlight(), 2);
    limit.release();
    limit.release();
    limit.release(); // one too many changes nothing
    EXPECT_EQ(limit.inFlight(), 0);
    EXPECT_TRUE(limit.acquire(0ms));
}
