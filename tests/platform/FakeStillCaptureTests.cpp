#include "platform/fake/FakeStillCapture.h"

#include <gtest/gtest.h>

namespace tavelrow {
namespace {

TEST(FakeStillCapture, HeldCapturesFinishInTheOrderTheTestChooses)
{
    FakeStillCapture capture;
    capture.holdCaptures = true;
    auto first = capture.captureStill(std::nullopt, 100, 1, 2);
    auto second = capture.captureStill(std::nullopt, 200, 3, 4);
    ASSERT_EQ(capture.requests.size(), 2);
    EXPECT_EQ(capture.requests[1].maxWidth, 200);
    EXPECT_FALSE(first.isFinished());

    const CapturedStill picture{"png", NormPoint{0.5, 0.5}};
    capture.finish(1, picture);
    EXPECT_TRUE(second.isFinished());
    EXPECT_FALSE(first.isFinished());
    EXPECT_EQ(second.result(), picture);
    capture.finish(0, std::nullopt);
    EXPECT_EQ(first.result(), std::nullopt);
}

TEST(FakeStillCapture, UnheldCapturesFinishAtOnceWithTheResult)
{
    FakeStillCapture capture;
    capture.result = CapturedStill{"png", NormPoint{0.1, 0.2}};
    auto future = capture.captureStill(std::nullopt, 100, 1, 2);
    ASSERT_TRUE(future.isFinished());
    EXPECT_EQ(future.result(), capture.result);
}

} // namespace
} // namespace tavelrow
