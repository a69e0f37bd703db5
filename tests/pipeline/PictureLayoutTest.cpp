// Where the kept part of a picture lands: worked cases a newcomer can check by hand.

#include "pipeline/PictureLayout.h"
#include "engine/MediaError.h"

#include <gtest/gtest.h>

namespace {

tMediaInfo Stored(int iWidth, int iHeight, tOrientation orientation = {}, double dSampleAspect = 1.0)
{
    tMediaInfo info;
    info.iStoredWidth = iWidth;
    info.iStoredHeight = iHeight;
    info.dSampleAspect = dSampleAspect;
    info.orientation = orientation;
    const bool bTurned = orientation.bTranspose;
    info.iWidth = static_cast<int>((bTurned ? iHeight : iWidth) * (bTurned ? 1.0 / dSampleAspect : dSampleAspect));
    info.iHeight = bTurned ? iWidth : iHeight;
    return info;
}

} // namespace

// Found by argument lookup, so it stands beside the type's own namespace.
std::ostream& operator<<(std::ostream& out, const tPictureRect& r)
{
    return out << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}

TEST(PictureLayout, WorkedCases)
{
    const double dQcif = 12.0 / 11.0; // QCIF 176x144 shows as 4:3
    const struct {
        const char* szCase;
        tMediaInfo input;
        tPictureRect crop;
        enumPictureFit eFit;
        tPictureRect source;
        tPictureRect content;
    } cases[] = {
        // 16:9 in a 4:3 picture: bars above and below, or the middle 4:3, or stretched.
        {"16:9 fit", Stored(320, 180), {0, 0, 320, 180}, PICTURE_FIT, {0, 0, 320, 180}, {0, 18, 176, 108}},
        {"16:9 fill", Stored(320, 180), {0, 0, 320, 180}, PICTURE_FILL, {40, 0, 240, 180}, {0, 0, 176, 144}},
        {"16:9 stretch", Stored(320, 180), {0, 0, 320, 180}, PICTURE_STRETCH, {0, 0, 320, 180}, {0, 0, 176, 144}},
        // Turned a quarter clockwise (transpose, then mirror left-right): the upright top-left
        // quarter is the stored picture's bottom-left part.
        {"quarter turn",
         Stored(320, 180, {true, true, false}),
         {0, 0, 90, 160},
         PICTURE_STRETCH,
         {0, 90, 160, 90},
         {0, 0, 176, 144}},
        // Portrait in 4:3: bars left and right.
        {"portrait fit",
         Stored(320, 180, {true, true, false}),
         {0, 0, 180, 320},
         PICTURE_FIT,
         {0, 0, 320, 180},
         {52, 0, 74, 144}},
        // A mirror image: the left half shown is the stored right half.
        {"mirror",
         Stored(320, 180, {false, true, false}),
         {0, 0, 160, 90},
         PICTURE_STRETCH,
         {160, 0, 160, 90},
         {0, 0, 176, 144}},
        // Anamorphic 16:11 pixels: shown 512 wide; its left half is 176 stored pixels.
        {"anamorphic",
         Stored(352, 288, {}, 16.0 / 11.0),
         {0, 0, 256, 288},
         PICTURE_STRETCH,
         {0, 0, 176, 288},
         {0, 0, 176, 144}},
    };
    for (const auto& c : cases) {
        const tPictureLayout layout = LayOutPicture(c.input, c.crop, 176, 144, dQcif, c.eFit);
        EXPECT_EQ(c.source, layout.source) << c.szCase;
        EXPECT_EQ(c.content, layout.content) << c.szCase;
        const bool bTurned = c.input.orientation.bTranspose;
        EXPECT_EQ(bTurned ? c.content.height : c.content.width, layout.iScaledWidth) << c.szCase;
    }
}

TEST(PictureLayout, RectanglesOutsideThePictureAreRefused)
{
    for (const tPictureRect& crop : {tPictureRect{0, 0, 0, 10}, tPictureRect{-1, 0, 10, 10},
                                     tPictureRect{311, 0, 10, 10}, tPictureRect{0, 171, 10, 10}}) {
        try {
            LayOutPicture(Stored(320, 180), crop, 176, 144, 1.0, PICTURE_FIT);
            ADD_FAILURE() << crop;
        } catch (const MediaError& error) {
            EXPECT_STREQ("Can't convert from RGB colorspace to output colorspace.", error.what());
        }
    }
}
