/*
 * Checks the scaling and format conversion of single pictures, without a crop. Some tests use a
 * decoded picture, the others flat or patterned ones built in memory, whose expected result can be
 * worked out by hand. Several send more than one picture through the same engine, since a result
 * must not depend on what was processed or refused before it.
 */
#include "pipeline/FrameProcessingEngine.h"
#include "engine/MediaError.h"
#include "tests/support/DecodedPicture.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ThrownText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const AVPixelFormat YUV = AV_PIX_FMT_YUV420P;
const AVPixelFormat RGB = AV_PIX_FMT_RGB24;

// The picture returned by ProcessFrame is dropped; only the text of the exception matters here.
std::string ProcessError(FrameProcessingEngine& engine, const AVFrame* pFrame)
{
    return ThrownText([&] { engine.ProcessFrame(pFrame); });
}

} // namespace

TEST(FrameProcessingEngine, ScalesDecodedPictureWithQuadrantsInPlace)
{
    const FramePtr pFrame = DecodeFirstPicture(FixturePath("quadrants.mp4"));
    ASSERT_TRUE(pFrame);
    FrameProcessingEngine engine({320, 240, static_cast<AVPixelFormat>(pFrame->format), 176, 144, YUV});
    const FramePtr pPicture = engine.ProcessFrame(pFrame.get());
    ASSERT_TRUE(pPicture);
    EXPECT_EQ(pPicture->width, 176);
    EXPECT_EQ(pPicture->height, 144);
    EXPECT_EQ(pPicture->format, YUV);
    const RgbPicture rgb = ToRgb(*pPicture);
    // The quadrant borders scale to 160 * 176 / 320 = 88 and 120 * 144 / 240 = 72. The checked
    // areas stay two pixels away on either side, because filtering blends the colours at the
    // border.
    EXPECT_EQ(rgb.CountOff(0, 0, 86, 70, RED), 0);
    EXPECT_EQ(rgb.CountOff(90, 0, 176, 70, GREEN), 0);
    EXPECT_EQ(rgb.CountOff(0, 74, 86, 144, BLUE), 0);
    EXPECT_EQ(rgb.CountOff(90, 74, 176, 144, WHITE), 0);
}

TEST(FrameProcessingEngine, SameSizeAndFormatKeepsThePictureExactly)
{
    FramePtr pFrame = MakePicture(176, 144, YUV, {0, 0, 0});
    // The cast keeps the low eight bits, so the pattern wraps: x = 175, y = 143 gives 1654, stored
    // as 118. Neighbouring pixels differ, so a shifted or smoothed row can't pass the exact
    // comparison below.
    for (int y = 0; y < 144; ++y)
        for (int x = 0; x < 176; ++x)
            pFrame->data[0][y * pFrame->linesize[0] + x] = static_cast<uint8_t>(x * 7 + y * 3);
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 88; ++x) {
            // The two chroma planes get different patterns, so that swapping them would show.
            pFrame->data[1][y * pFrame->linesize[1] + x] = static_cast<uint8_t>(x + y);
            pFrame->data[2][y * pFrame->linesize[2] + x] = static_cast<uint8_t>(x * y);
        }
    FrameProcessingEngine engine({176, 144, YUV, 176, 144, YUV});
    const FramePtr pPicture = engine.ProcessFrame(pFrame.get());
    const int widths[3] = {176, 88, 88}, heights[3] = {144, 72, 72};
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < heights[i]; ++y)
            ASSERT_EQ(memcmp(pPicture->data[i] + y * pPicture->linesize[i], pFrame->data[i] + y * pFrame->linesize[i],
                             widths[i]),
                      0)
                << "plane " << i << " row " << y;
}

TEST(FrameProcessingEngine, EachPictureIsTheCallersOwn)
{
    const FramePtr pRed = MakePicture(320, 240, YUV, {81, 90, 240});
    const FramePtr pBlack = MakePicture(320, 240, YUV, {16, 128, 128});
    FrameProcessingEngine engine({320, 240, YUV, 176, 144, YUV});
    // Both results are held at once and the first is examined only after the second call; an
    // engine that reused one output buffer would have turned the red picture black by then.
    const FramePtr pFirst = engine.ProcessFrame(pRed.get());
    const FramePtr pSecond = engine.ProcessFrame(pBlack.get());
    // A set buf[0] means that the picture's data is reference-counted, so it lives as long as the
    // frame that holds it.
    EXPECT_NE(pSecond->buf[0], nullptr);
    // The second call left the first picture as it was.
    EXPECT_EQ(ToRgb(*pFirst).CountOff(0, 0, 176, 144, RED), 0);
    EXPECT_EQ(ToRgb(*pSecond).CountOff(0, 0, 176, 144, BLACK), 0);
}

TEST(FrameProcessingEngine, RefusedFramesThrowAndLeaveTheEngineUsable)
{
    FrameProcessingEngine engine({320, 240, YUV, 176, 144, YUV});
    EXPECT_EQ(ProcessError(engine, nullptr), "Pointer to frame is zero.");
    // Each of these two frames breaks one condition only: the first has the right format but the
    // wrong size, the second the right size but chroma planes of full resolution.
    const FramePtr pOtherSize = MakePicture(176, 144, YUV, {81, 90, 240});
    const FramePtr pOtherFormat = MakePicture(320, 240, AV_PIX_FMT_YUV444P, {81, 90, 240});
    EXPECT_EQ(ProcessError(engine, pOtherSize.get()), "Can't convert input frame to RGB colorspace.");
    EXPECT_EQ(ProcessError(engine, pOtherFormat.get()), "Can't convert input frame to RGB colorspace.");
    // The same engine must still convert a fitting frame after three refusals.
    const FramePtr pRed = MakePicture(320, 240, YUV, {81, 90, 240});
    EXPECT_EQ(ToRgb(*engine.ProcessFrame(pRed.get())).CountOff(0, 0, 176, 144, RED), 0);
}

TEST(FrameProcessingEngine, RefusedFormatsThrowAtConstruction)
{
    // The first set has no source format, the second an output width of zero; the rest of each is
    // valid, so the refusal can only come from that one value.
    for (const ConvertParams& params :
         {ConvertParams{320, 240, AV_PIX_FMT_NONE, 176, 144, YUV}, ConvertParams{320, 240, YUV, 0, 144, YUV}}) {
        try {
            FrameProcessingEngine engine(params);
            ADD_FAILURE() << "no exception";
        } catch (const MediaError& error) {
            EXPECT_STREQ(error.what(), "Can't initialize converting context.");
        }
    }
}

TEST(FrameProcessingEngine, RgbSourcesAndDestinations)
{
    const FramePtr pBlue = MakePicture(64, 48, YUV, {41, 240, 110});
    FrameProcessingEngine toRgb({64, 48, YUV, 32, 24, RGB});
    const FramePtr pRgb = toRgb.ProcessFrame(pBlue.get());
    EXPECT_EQ(pRgb->format, RGB);
    EXPECT_EQ(ToRgb(*pRgb).CountOff(0, 0, 32, 24, BLUE), 0);

    // The RGB result of the first engine is the source of the second. It was checked on its own
    // above, because two opposite channel swaps would cancel out in the final picture.
    FrameProcessingEngine fromRgb({32, 24, RGB, 176, 144, YUV});
    EXPECT_EQ(ToRgb(*fromRgb.ProcessFrame(pRgb.get())).CountOff(0, 0, 176, 144, BLUE), 0);
}

// Each picture is tone-mapped by its own transfer: a PQ picture between SDR ones comes out near
// white (its code 180 is about 1000 cd/m2, the peak the curve assumes without mastering data),
// the SDR ones as before.
TEST(FrameProcessingEngine, EachPictureIsToneMappedByItsOwnTransfer)
{
    // Both pictures hold the same sample values and differ only in their colour tags, so a
    // different result can come only from those tags.
    const FramePtr pSdr = MakePicture(64, 48, YUV, {180, 128, 128});
    const FramePtr pPq = MakePicture(64, 48, YUV, {180, 128, 128});
    pPq->color_trc = AVCOL_TRC_SMPTE2084;
    pPq->color_primaries = AVCOL_PRI_BT2020;
    pPq->colorspace = AVCOL_SPC_BT2020_NCL;
    FrameProcessingEngine engine({64, 48, YUV, 32, 24, YUV});
    // The order matters: the SDR picture is converted before and after the PQ one, to show that
    // the tone mapping neither starts too early nor stays switched on.
    const RgbPicture before = ToRgb(*engine.ProcessFrame(pSdr.get()));
    const RgbPicture mapped = ToRgb(*engine.ProcessFrame(pPq.get()));
    const RgbPicture after = ToRgb(*engine.ProcessFrame(pSdr.get()));
    // Limited-range luma 180 with neutral chroma is grey: (180 - 16) * 255 / 219 is about 191.
    EXPECT_EQ(before.CountOff(0, 0, 32, 24, {191, 191, 191}, 2), 0);
    EXPECT_EQ(mapped.CountOff(0, 0, 32, 24, {255, 255, 255}, 6), 0);
    // Compared exactly, without a tolerance, since the same input through the same engine must
    // give the same pixels.
    EXPECT_EQ(after.pixels, before.pixels);
}
