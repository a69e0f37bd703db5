/*
 * Checks that a crop rectangle is cut out of a picture and scaled to fill the whole output. The
 * fixture decodes one four-colour picture, and the tests feed it to engines that turn 320 x 240
 * into 176 x 144, so the colours in the result tell which source pixels were used. A rectangle
 * that doesn't fit the picture must be refused by the constructor, before a frame is processed.
 */
#include "pipeline/CropEngine.h"
#include "engine/MediaError.h"
#include "tests/support/DecodedPicture.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PictureChecks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class CropEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pFrame = DecodeFirstPicture(FixturePath("quadrants.mp4"));
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests and
        // helpers dereference m_pFrame without checking it again.
        ASSERT_TRUE(m_pFrame);
        ASSERT_EQ(m_pFrame->width, 320);
        ASSERT_EQ(m_pFrame->height, 240);
    }
    ConvertParams ToQcif() const
    {
        return {320, 240, static_cast<AVPixelFormat>(m_pFrame->format), 176, 144, AV_PIX_FMT_YUV420P};
    }
    RgbPicture Cropped(const tPictureRect& rect) const
    {
        CropEngine engine(ToQcif(), rect);
        return ToRgb(*engine.ProcessFrame(m_pFrame.get()));
    }

    FramePtr m_pFrame; // red, green / blue, white quadrants of 160 x 120
};

} // namespace

TEST_F(CropEngineTest, CropInsideOneQuadrantFillsThePictureWithItsColour)
{
    // Several rectangles end right at a quadrant's edge: {3, 239, 157, 1} covers columns 3 to 159
    // of the last row, and column 160 would already be white. An offset or size wrong by one pixel
    // can so bring in a second colour.
    const struct {
        tPictureRect rect;
        Rgb colour;
    } cases[] = {
        {{0, 0, 160, 120}, RED},       {{160, 0, 160, 120}, GREEN}, {{0, 120, 160, 120}, BLUE},
        {{160, 120, 160, 120}, WHITE}, {{10, 20, 100, 50}, RED},    {{171, 5, 101, 77}, GREEN},
        {{3, 239, 157, 1}, BLUE},      {{319, 121, 1, 119}, WHITE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height);
        const RgbPicture picture = Cropped(c.rect);
        ASSERT_EQ(picture.iWidth, 176);
        ASSERT_EQ(picture.iHeight, 144);
        EXPECT_EQ(picture.CountOff(0, 0, 176, 144, c.colour), 0);
    }
}

TEST_F(CropEngineTest, CropAcrossTheCentreStretchesItsQuadrants)
{
    // 50 pixels of each quadrant in each direction: the borders land mid-picture at 88, 72,
    // softened over a few pixels by the area filter and the half-size chroma.
    const RgbPicture picture = Cropped({110, 70, 100, 100});
    EXPECT_EQ(picture.CountOff(0, 0, 85, 69, RED), 0);
    EXPECT_EQ(picture.CountOff(92, 0, 176, 69, GREEN), 0);
    EXPECT_EQ(picture.CountOff(0, 76, 85, 144, BLUE), 0);
    EXPECT_EQ(picture.CountOff(92, 76, 176, 144, WHITE), 0);
}

TEST_F(CropEngineTest, WholePictureRectangleIsNoCrop)
{
    CropEngine cropEngine(ToQcif(), {0, 0, 320, 240});
    FrameProcessingEngine plainEngine(ToQcif());
    const FramePtr pCropped = cropEngine.ProcessFrame(m_pFrame.get());
    const FramePtr pPlain = plainEngine.ProcessFrame(m_pFrame.get());
    for (int iPlane = 0; iPlane < 3; ++iPlane) {
        // In YUV 4:2:0 both chroma planes have half the width and height. Rows are compared one by
        // one because linesize may include padding that isn't part of the picture.
        const int iRows = iPlane == 0 ? 144 : 72;
        const int iBytes = iPlane == 0 ? 176 : 88;
        for (int y = 0; y < iRows; ++y)
            ASSERT_EQ(memcmp(pCropped->data[iPlane] + y * pCropped->linesize[iPlane],
                             pPlain->data[iPlane] + y * pPlain->linesize[iPlane], iBytes),
                      0)
                << "plane " << iPlane << " row " << y;
    }
}

TEST_F(CropEngineTest, RectangleWithoutPictureIsRefused)
{
    // Empty, negative and overhanging rectangles; some miss by a single pixel, as 200 + 41 = 241
    // rows of 240.
    const tPictureRect rects[] = {{0, 0, 0, 0},      {10, 10, 0, 5},   {300, 0, 100, 100}, {-1, 0, 100, 100},
                                  {0, -1, 100, 100}, {0, 0, 321, 240}, {0, 200, 10, 41},   {320, 240, 1, 1}};
    for (const tPictureRect& rect : rects) {
        try {
            CropEngine engine(ToQcif(), rect);
            ADD_FAILURE() << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
        } catch (const MediaError& error) {
            EXPECT_STREQ(error.what(), "Can't convert from RGB colorspace to output colorspace.");
        }
    }
}
