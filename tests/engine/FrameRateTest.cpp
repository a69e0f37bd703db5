#include "engine/FrameRate.h"

#include <gtest/gtest.h>

TEST(FrameRate, PicksTheRateAPlayerShows)
{
    const struct {
        double dReal, dAverage, dCoded, dExpected;
    } kCases[] = {
        {25.0, 25.0, 0.0, 25.0},   {30000.0 / 1001, 29.9700299, 0.0, 30000.0 / 1001}, // the exact value wins a near tie
        {1000.0, 25.0, 0.0, 25.0}, // a time base posing as a rate
        {90000.0, 0.0, 0.0, 25.0}, {1000.0, 0.0, 29.97, 29.97}, // only the bitstream knows
        {30.0, 18.0, 30.0, 18.0}, // variable rate: the average
        {50.0, 25.0, 25.0, 25.0}, // field rate of interlaced video
        {0.0, 0.0, 0.0, 25.0},     {0.0, 12.5, 0.0, 12.5},
    };
    for (const auto& c : kCases)
        EXPECT_DOUBLE_EQ(c.dExpected, PlayerFrameRate(c.dReal, c.dAverage, c.dCoded))
            << c.dReal << " " << c.dAverage << " " << c.dCoded;
    EXPECT_FALSE(IsPlausibleFps(1000.0));
    EXPECT_FALSE(IsPlausibleFps(0.0));
    EXPECT_TRUE(IsPlausibleFps(240.0));
}
