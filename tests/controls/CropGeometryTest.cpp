/*
 * Runs the crop geometry functions on tables of inputs and expected results; no window is needed.
 * The intersection cases with 319 use lines that return in the proportional crop cases, where a
 * crop's diagonal is extended to the sides of a 320 x 240 picture.
 */
#include "controls/SelectCropCtrl.h"

#include <gtest/gtest.h>

TEST(ClipPointToRect, KeepsThePointOnTheRectanglesPixels)
{
    const wxRect rect(10, 20, 30, 40); // last pixel (39, 59)
    const struct {
        wxPoint point, expected;
    } cases[] = {
        {{15, 25}, {15, 25}}, {{0, 0}, {10, 20}},    {{40, 60}, {39, 59}},
        {{39, 59}, {39, 59}}, {{-5, 100}, {10, 59}}, {{100, 21}, {39, 21}},
    };
    // Each axis is clipped by itself: (-5, 100) becomes (10, 59).
    for (const auto& c : cases)
        EXPECT_EQ(ClipPointToRect(c.point, rect), c.expected) << c.point.x << "," << c.point.y;
}

TEST(CalcLinesIntersectPoint, CrossingsAndParallelLines)
{
    // The points define endless lines, not segments: (319, 248) lies below the end of its second
    // line at y = 239. Parallel lines give (0, 0), the same value as a real crossing at the
    // origin.
    const struct {
        wxPoint a1, a2, b1, b2, expected;
    } cases[] = {
        {{0, 0}, {10, 0}, {0, 5}, {10, 5}, {0, 0}}, // both horizontal
        {{0, 0}, {10, 0}, {2, -4}, {6, 4}, {4, 0}}, // a horizontal
        {{1, 1}, {3, 5}, {0, 3}, {9, 3}, {2, 3}}, // b horizontal
        {{0, 0}, {-3, 2}, {0, 1}, {5, 1}, {-1, 1}}, // -1.5 truncates toward zero
        {{5, 0}, {5, 10}, {0, 0}, {10, 10}, {5, 5}}, // vertical and diagonal
        {{0, 0}, {1, 1}, {0, 1}, {1, 2}, {0, 0}}, // parallel
        {{40, 40}, {199, 159}, {319, 0}, {319, 239}, {319, 248}},
        {{199, 40}, {40, 159}, {0, 0}, {319, 0}, {252, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalcLinesIntersectPoint(c.a1, c.a2, c.b1, c.b2), c.expected)
            << c.a1.x << "," << c.a1.y << " " << c.a2.x << "," << c.a2.y;
}

TEST(CalcProportionalMaxCropRect, LargestRectangleOnTheSameDiagonal)
{
    const wxRect bounds(0, 0, 320, 240);
    // With bDiagonal true the line runs from top left to bottom right, otherwise from top right to
    // bottom left. Corners are the last pixels inside, so a crop at 40 with width 160 ends at 199,
    // and a result from (0, 10) to (305, 239) is 306 x 230. The square's diagonal meets y = 0 at x
    // = 50 and y = 239 at x = 289, which gives a width of 240.
    const struct {
        bool bDiagonal;
        wxRect crop, expected;
    } cases[] = {
        {true, {0, 0, 320, 240}, {0, 0, 320, 240}},
        {false, {0, 0, 320, 240}, {0, 0, 320, 240}},
        // through (40,40)-(199,159): enters at the left side (0,10), leaves at the bottom (305,239)
        {true, {40, 40, 160, 120}, {0, 10, 306, 230}},
        // through (199,40)-(40,159): from the top side (252,0) to the left side (0,188)
        {false, {40, 40, 160, 120}, {0, 0, 253, 189}},
        // a square in a wide picture reaches top and bottom
        {true, {100, 50, 50, 50}, {50, 0, 240, 240}},
    };
    for (const auto& c : cases) {
        const wxRect result = CalcProportionalMaxCropRect(c.bDiagonal, c.crop, bounds);
        EXPECT_EQ(result, c.expected) << c.bDiagonal << " " << c.crop.x << "," << c.crop.y << " -> " << result.x << ","
                                      << result.y << "," << result.width << "," << result.height;
    }
}
