/*
 * Tests the image helpers on tiny pictures whose results can be worked out by hand. It covers the
 * two raw layouts that CreateImageFromMemRawImage reads, blending a picture with a colour, and
 * deriving alpha from the distance to a colour. The last two change the image passed in, and must
 * leave an invalid image invalid.
 */
#include "controls/ImageUtils.h"

#include <gtest/gtest.h>

namespace {
struct Rgba {
    int r, g, b, a;
};

// Alpha is -1 when the image has no alpha channel, a value no real pixel can have.
Rgba PixelAt(const wxImage& image, int x, int y)
{
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y),
            image.HasAlpha() ? image.GetAlpha(x, y) : -1};
}
} // namespace

TEST(CreateImageFromMemRawImage, NullDataGivesInvalidImage)
{
    // The sizes agree with each other (4 pixels * 4 bytes = 16), so only the null data can make
    // the result invalid.
    const MEM_RAW_IMAGE raw = {4, 4, 16, 32, nullptr};
    EXPECT_FALSE(CreateImageFromMemRawImage(raw).IsOk());
}

TEST(CreateImageFromMemRawImage, ThirtyTwoBitRowsAreBlueGreenRedAlpha)
{
    // The first pixel's bytes 10, 20, 30, 40 must come out as red 30, green 20, blue 10, alpha 40.
    const unsigned char top[] = {10, 20, 30, 40, 1, 2, 3, 255};
    const unsigned char bottom[] = {200, 100, 50, 0, 7, 8, 9, 128};
    // Rows may be shared: the last row reuses the first.
    const unsigned char* const rows[] = {top, bottom, top};
    const MEM_RAW_IMAGE raw = {2, 3, 8, 32, rows};

    const wxImage image = CreateImageFromMemRawImage(raw);
    ASSERT_TRUE(image.IsOk());
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.GetSize(), wxSize(2, 3));
    const struct {
        int x, y;
        Rgba expected;
    } cases[] = {
        {0, 0, {30, 20, 10, 40}}, {1, 0, {3, 2, 1, 255}},   {0, 1, {50, 100, 200, 0}},
        {1, 1, {9, 8, 7, 128}},   {0, 2, {30, 20, 10, 40}}, {1, 2, {3, 2, 1, 255}},
    };
    for (const auto& c : cases) {
        const Rgba p = PixelAt(image, c.x, c.y);
        EXPECT_EQ(p.r, c.expected.r) << c.x << "," << c.y;
        EXPECT_EQ(p.g, c.expected.g) << c.x << "," << c.y;
        EXPECT_EQ(p.b, c.expected.b) << c.x << "," << c.y;
        EXPECT_EQ(p.a, c.expected.a) << c.x << "," << c.y;
    }
}

TEST(CreateImageFromMemRawImage, TwentyFourBitDataIsPackedRgb)
{
    // Here the data is one block of bytes, not a table of row pointers. Rows follow each other
    // every 6 bytes (2 pixels * 3) although bytesPerRow is 8: green of pixel (0, 1) is at index 6
    // + 1, which holds 8.
    const unsigned char pixels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const MEM_RAW_IMAGE raw = {2, 2, 8, 24, pixels};

    const wxImage image = CreateImageFromMemRawImage(raw);
    ASSERT_TRUE(image.IsOk());
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_EQ(PixelAt(image, 1, 0).r, 4);
    EXPECT_EQ(PixelAt(image, 0, 1).g, 8);
    EXPECT_EQ(PixelAt(image, 1, 1).b, 12);
}

TEST(BlendImageWithColor, MixesTheColourByAlpha)
{
    // Expected values follow ((255 - alpha) * value + alpha * colour) / 255.
    const struct {
        unsigned char value, colour, alpha, expected;
    } cases[] = {
        {255, 0, 128, 127}, // (127 * 255) / 255
        {200, 0, 0, 200}, // alpha 0 keeps the picture
        {17, 240, 255, 240}, // alpha 255 paints the colour
        {100, 255, 60, 136}, // the crop control's wash: (195 * 100 + 60 * 255) / 255 = 136.47
        {0, 255, 1, 1}, // 255 / 255
    };
    for (const auto& c : cases) {
        wxImage image(1, 1);
        image.SetRGB(0, 0, c.value, c.value, c.value);
        BlendImageWithColor(image, c.colour, c.colour, c.colour, c.alpha);
        // The casts print numbers; an unsigned char would be printed as a character.
        EXPECT_EQ(image.GetRed(0, 0), c.expected) << int(c.value) << " " << int(c.alpha);
        EXPECT_EQ(image.GetGreen(0, 0), c.expected);
        EXPECT_EQ(image.GetBlue(0, 0), c.expected);
    }
}

TEST(BlendImageWithColor, UsesEachChannelsOwnColourAndKeepsAlpha)
{
    // One black and one white pixel: at alpha 255 both must end as (255, 0, 51) whatever they held
    // before. The different alphas 33 and 99 show that each pixel keeps its own.
    wxImage image(2, 1);
    image.SetRGB(0, 0, 0, 0, 0);
    image.SetRGB(1, 0, 255, 255, 255);
    image.InitAlpha();
    image.SetAlpha(0, 0, 33);
    image.SetAlpha(1, 0, 99);
    BlendImageWithColor(image, 255, 0, 51, 255);
    EXPECT_EQ(image.GetRed(0, 0), 255);
    EXPECT_EQ(image.GetGreen(1, 0), 0);
    EXPECT_EQ(image.GetBlue(1, 0), 51);
    EXPECT_EQ(image.GetAlpha(0, 0), 33);
    EXPECT_EQ(image.GetAlpha(1, 0), 99);

    wxImage invalid;
    BlendImageWithColor(invalid, 0, 0, 0, 128);
    EXPECT_FALSE(invalid.IsOk());
}

TEST(CreateImageAplhaFromColor, AlphaIsTheDistanceToTheColour)
{
    // Alpha is the sum of the absolute channel differences, limited to 255. The last case gives 10
    // + 5 + 0 = 15; white against black would be 765 and is capped.
    const struct {
        unsigned char r, g, b;
        unsigned char cr, cg, cb;
        int expected;
    } cases[] = {
        {12, 34, 56, 12, 34, 56, 0}, // the colour itself is transparent
        {255, 255, 255, 0, 0, 0, 255}, // far away: opaque, capped
        {10, 20, 30, 0, 0, 0, 60}, // sum of the channel differences
        {100, 100, 100, 110, 95, 100, 15},
    };
    for (const auto& c : cases) {
        wxImage image(1, 1);
        image.SetRGB(0, 0, c.r, c.g, c.b);
        CreateImageAplhaFromColor(image, c.cr, c.cg, c.cb);
        // A new wxImage has no alpha, so the function must have added it before it can be read.
        ASSERT_TRUE(image.HasAlpha());
        EXPECT_EQ(image.GetAlpha(0, 0), c.expected);
        EXPECT_EQ(image.GetRed(0, 0), c.r);
    }

    wxImage invalid;
    CreateImageAplhaFromColor(invalid, 0, 0, 0);
    EXPECT_FALSE(invalid.IsOk());
}
