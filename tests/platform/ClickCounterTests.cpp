#include "platform/portable/ClickCounter.h"

#include <gtest/gtest.h>

using namespace tavelrow;

namespace {

struct Press {
    int button;
    quint32 time;
    QPoint position;
    int expectedCount;
};

struct Case {
    const char *name;
    std::vector<Press> presses;
};

class ClickCounterCases : public ::testing::TestWithParam<Case> {};

TEST_P(ClickCounterCases, Counts)
{
    ClickCounter counter(ClickLimits{400, 4});
    for (size_t i = 0; i < GetParam().presses.size(); ++i) {
        const Press &p = GetParam().presses[i];
        EXPECT_EQ(counter.press(p.button, p.time, p.position), p.expectedCount) << "press " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Series, ClickCounterCases,
    ::testing::Values(
        Case{"DoubleAndTriple", {{1, 1000, {10, 10}, 1}, {1, 1200, {10, 10}, 2}, {1, 1600, {12, 13}, 3}}},
        Case{"GapExactlyTheIntervalStillCounts", {{1, 1000, {0, 0}, 1}, {1, 1400, {0, 0}, 2}}},
        Case{"GapJustOverTheIntervalStartsAgain", {{1, 1000, {0, 0}, 1}, {1, 1401, {0, 0}, 1}}},
        Case{"MoveBeyondTheDistanceStartsAgain", {{1, 1000, {0, 0}, 1}, {1, 1100, {5, 0}, 1}, {1, 1200, {5, -4}, 2}}},
        Case{"OtherButtonStartsAgain", {{1, 1000, {0, 0}, 1}, {3, 1100, {0, 0}, 1}, {1, 1200, {0, 0}, 1}}},
        Case{"RightButtonCountsToo", {{3, 1000, {0, 0}, 1}, {3, 1100, {0, 0}, 2}}},
        Case{"ClockWrapsAround", {{1, 0xffffff00u, {0, 0}, 1}, {1, 0x00000010u, {0, 0}, 2}}},
        Case{"TimeGoingBackwardsStartsAgain", {{1, 5000, {0, 0}, 1}, {1, 4990, {0, 0}, 1}}}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(ClickCounter, ResetForgetsTheSeries)
{
    ClickCounter counter(ClickLimits{400, 4});
    counter.press(1, 100, {});
    counter.reset();
    EXPECT_EQ(counter.press(1, 150, {}), 1);
}

} // namespace
