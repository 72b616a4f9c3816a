#include "TavelrowKit/Date.h"

#include <gtest/gtest.h>

using tavelrow::Date;

TEST(Date, UnixEpochIsNegativeReferenceOffset)
{
    EXPECT_EQ(Date::fromUnixSeconds(0).secondsSinceReference, -978307200.0);
    EXPECT_EQ(Date{0}.unixSeconds(), 978307200.0);
}

TEST(Date, NowIsAfterTheReferenceDate)
{
    EXPECT_GT(Date::now().secondsSinceReference, 0);
}
