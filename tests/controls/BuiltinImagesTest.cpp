/*
 * Checks the pictures built into the program. The raw images go through
 * CreateImageFromMemRawImage, and the resulting wxImage is checked for size, alpha or exact
 * pixels; the slider arrows are also compared through their raw row pointers. The start picture is
 * loaded straight from its XPM data. The last test reads a PNG from disk, so the path in
 * TESSALY_APP_ICON_PNG must be readable when the tests run.
 */
#include "controls/BuiltinImages.h"

#include <gtest/gtest.h>

#include <wx/imagpng.h>

#include <cstring>
#include <set>

namespace {
// Records which kinds of alpha occur in an image. The flags are independent, so several can be set
// at once.
struct AlphaRange {
    bool bTransparent = false, bSoft = false, bOpaque = false;
};

// The image must have an alpha channel, since GetAlpha() returns null without one. Alpha is one
// byte per pixel, row after row, so a single index covers the whole picture.
AlphaRange AlphaOf(const wxImage& image)
{
    AlphaRange range;
    const unsigned char* pAlpha = image.GetAlpha();
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i) {
        range.bTransparent |= pAlpha[i] == 0;
        range.bSoft |= pAlpha[i] > 0 && pAlpha[i] < 255;
        range.bOpaque |= pAlpha[i] == 255;
    }
    return range;
}
} // namespace

TEST(BuiltinImages, HaveTheirSizesAndThirtyTwoBits)
{
    const struct {
        const MEM_RAW_IMAGE& raw;
        int width, height;
    } cases[] = {
        {rbSliderBgLeft, 4, 6}, {rbSliderBgCenter, 100, 6}, {rbSliderBgRight, 4, 6},
        {rbSliderDown, 17, 19}, {rbSliderUp, 17, 19},       {mainAppIcon, 48, 48},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.raw.width, c.width);
        EXPECT_EQ(c.raw.height, c.height);
        // Rows hold four bytes per pixel with no padding, e.g. 17 * 4 = 68 for the arrows.
        EXPECT_EQ(c.raw.bytesPerRow, c.width * 4);
        EXPECT_EQ(c.raw.bitsPerPixel, 32);
        const wxImage image = CreateImageFromMemRawImage(c.raw);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetSize(), wxSize(c.width, c.height));
        EXPECT_TRUE(image.HasAlpha());
    }
}

TEST(BuiltinImages, UpArrowIsTheDownArrowsRowsReversed)
{
    // The data of these 32-bit images is a table of row pointers. The loop compares the pointers,
    // not the bytes, so both arrows must share the same row arrays: row 0 of the up arrow is row
    // 18 of the down arrow. An equal copy of a row would fail.
    const auto* ppDown = static_cast<const unsigned char* const*>(rbSliderDown.data);
    const auto* ppUp = static_cast<const unsigned char* const*>(rbSliderUp.data);
    for (int y = 0; y < rbSliderUp.height; ++y)
        EXPECT_EQ(ppUp[y], ppDown[rbSliderDown.height - 1 - y]) << y;
}

TEST(BuiltinImages, TrackIsOpaqueArrowsAndIconHaveSoftEdges)
{
    for (const MEM_RAW_IMAGE* pRaw : {&rbSliderBgLeft, &rbSliderBgCenter, &rbSliderBgRight}) {
        const AlphaRange range = AlphaOf(CreateImageFromMemRawImage(*pRaw));
        EXPECT_FALSE(range.bTransparent || range.bSoft);
    }
    // The up arrow is left out because it reuses the down arrow's rows.
    for (const MEM_RAW_IMAGE* pRaw : {&rbSliderDown, &mainAppIcon}) {
        const wxImage image = CreateImageFromMemRawImage(*pRaw);
        const AlphaRange range = AlphaOf(image);
        EXPECT_TRUE(range.bTransparent && range.bSoft && range.bOpaque);
        // The corners are see-through, the middle is solid.
        EXPECT_EQ(image.GetAlpha(0, image.GetHeight() - 1), 0);
        EXPECT_EQ(image.GetAlpha(image.GetWidth() / 2, image.GetHeight() / 2), 255);
    }
}

TEST(BuiltinImages, ArrowPointsAtItsMiddleColumn)
{
    // The current-time line is drawn at the arrow's x; the tip must sit on that column.
    const wxImage image = CreateImageFromMemRawImage(rbSliderDown);
    // Ends as the lowest row whose pixel in column 8, the middle of 17, is more than half opaque.
    // It stays 0 if there is none, which fails the check below.
    int iTipRow = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        if (image.GetAlpha(8, y) > 128)
            iTipRow = y;
    EXPECT_GE(iTipRow, 15);
    // Mirrors the tip row around column 8: x = 0 pairs with 16, x = 7 with 9.
    for (int x = 0; x < image.GetWidth(); ++x)
        EXPECT_EQ(image.GetAlpha(x, iTipRow), image.GetAlpha(16 - x, iTipRow)) << x;
}

TEST(BuiltinImages, StartPictureIsAnXpm)
{
    const wxImage image(startPicture_xpm);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetSize(), wxSize(157, 179));
    std::set<unsigned long> colours;
    // Every fourth pixel both ways is enough: 40 columns by 45 rows give 1800 samples.
    for (int y = 0; y < image.GetHeight(); y += 4)
        for (int x = 0; x < image.GetWidth(); x += 4)
            colours.insert((image.GetRed(x, y) << 16) | (image.GetGreen(x, y) << 8) | image.GetBlue(x, y));
    EXPECT_GT(colours.size(), 50u); // a picture, not a blank
}

TEST(BuiltinImages, DesktopIconPngIsTheIcon)
{
    // wxImage takes ownership of the handler, and the check avoids registering a second one.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const wxImage png(TESSALY_APP_ICON_PNG, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(png.IsOk()) << TESSALY_APP_ICON_PNG;
    ASSERT_TRUE(png.HasAlpha());
    const wxImage icon = CreateImageFromMemRawImage(mainAppIcon);
    // Sizes must agree before memcmp reads fixed lengths from both. wxImage keeps RGB and alpha in
    // separate buffers, hence the two comparisons.
    ASSERT_EQ(png.GetSize(), icon.GetSize());
    EXPECT_EQ(0, std::memcmp(png.GetData(), icon.GetData(), 48 * 48 * 3));
    EXPECT_EQ(0, std::memcmp(png.GetAlpha(), icon.GetAlpha(), 48 * 48));
}
