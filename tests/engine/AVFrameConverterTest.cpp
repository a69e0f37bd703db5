/*
 * Checks AVFrameConverter, which scales pictures and changes their pixel format, by converting
 * known pictures and counting the pixels that miss the expected colour. Each converter is built
 * for one fixed pair of sizes and formats, and its convert calls take either a frame or a packed
 * buffer. The result goes into a buffer of the caller or into a frame that owns its memory. The
 * tests size their buffers with outputBufferSize and also try input that has to be refused.
 */
#include "engine/AVFrameConverter.h"
#include "tests/support/DecodedPicture.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ThrownText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

const AVPixelFormat YUV = AV_PIX_FMT_YUV420P;
const AVPixelFormat RGB = AV_PIX_FMT_RGB24;

// Expects the four quadrants of a picture of the quadrants fixture, leaving a margin at the
// borders between them where scaling may blend.
void ExpectQuadrants(const RgbPicture& picture, int margin)
{
    ASSERT_FALSE(picture.pixels.empty());
    const int w = picture.iWidth, h = picture.iHeight, mx = w / 2, my = h / 2;
    EXPECT_EQ(picture.CountOff(0, 0, mx - margin, my - margin, RED), 0);
    EXPECT_EQ(picture.CountOff(mx + margin, 0, w, my - margin, GREEN), 0);
    EXPECT_EQ(picture.CountOff(0, my + margin, mx - margin, h, BLUE), 0);
    EXPECT_EQ(picture.CountOff(mx + margin, my + margin, w, h, WHITE), 0);
}

// The refusal comes from the constructor, so building the converter inside the lambda is enough
// and no convert call is needed.
std::string ThrownBy(const ConvertParams& params)
{
    return ThrownText([&] { AVFrameConverter converter(params); });
}

} // namespace

TEST(AVFrameConverter, OutputBufferSizeIsOnePackedPicture)
{
    // RGB24 takes three bytes a pixel: 176 * 144 * 3 = 76032. In YUV420P the two chroma planes
    // have half the width and height, rounded up, so 175 by 143 needs planes of 88 by 72.
    EXPECT_EQ(AVFrameConverter({176, 144, YUV, 176, 144, RGB}).outputBufferSize(), 76032);
    EXPECT_EQ(AVFrameConverter({320, 240, RGB, 176, 144, YUV}).outputBufferSize(), 176 * 144 * 3 / 2);
    EXPECT_EQ(AVFrameConverter({176, 144, YUV, 175, 143, YUV}).outputBufferSize(), 175 * 143 + 2 * 88 * 72);
}

TEST(AVFrameConverter, RefusedGeometryOrFormatThrows)
{
    const ConvertParams refused[] = {
        {0, 144, YUV, 176, 144, RGB},
        {176, 144, YUV, 176, -1, RGB},
        {176, 144, AV_PIX_FMT_NONE, 176, 144, RGB},
        {176, 144, YUV, 176, 144, AV_PIX_FMT_NONE},
    };
    for (const ConvertParams& params : refused)
        EXPECT_EQ(ThrownBy(params), "Can't initialize converting context.");
}

TEST(AVFrameConverter, DecodedPictureToRgbKeepsQuadrants)
{
    const FramePtr pFrame = DecodeFirstPicture(FixturePath("quadrants.mp4"));
    ASSERT_TRUE(pFrame);
    ASSERT_EQ(pFrame->width, 320);
    ASSERT_EQ(pFrame->height, 240);

    // The source format is taken from the decoded frame, because a converter accepts only frames
    // of the format it was built for.
    AVFrameConverter sameSize({320, 240, static_cast<AVPixelFormat>(pFrame->format), 320, 240, RGB});
    RgbPicture full{320, 240, std::vector<uint8_t>(sameSize.outputBufferSize())};
    ASSERT_TRUE(sameSize.convert(pFrame.get(), full.pixels.data(), static_cast<int>(full.pixels.size())));
    ExpectQuadrants(full, 0);

    AVFrameConverter scaled({320, 240, static_cast<AVPixelFormat>(pFrame->format), 176, 144, RGB});
    const FramePtr pScaled = scaled.convert(pFrame.get());
    ASSERT_TRUE(pScaled);
    EXPECT_EQ(pScaled->width, 176);
    EXPECT_EQ(pScaled->height, 144);
    EXPECT_EQ(pScaled->format, RGB);
    // Scaling mixes colours along the borders between the quadrants, so 3 pixels on each side are
    // left out; the unscaled picture above needs no margin.
    ExpectQuadrants(ToRgb(*pScaled), 3);
}

TEST(AVFrameConverter, TooSmallBufferOrMissingPictureWritesNothing)
{
    const FramePtr pFrame = MakePicture(176, 144, YUV, {81, 90, 240});
    AVFrameConverter converter({176, 144, YUV, 176, 144, RGB});
    const int iSize = converter.outputBufferSize();
    // The fill value makes a write visible. A single comparison with the copy, after all the
    // refused calls, covers every one of them.
    std::vector<uint8_t> buffer(iSize, 0xAB);
    const std::vector<uint8_t> untouched = buffer;

    // One byte too few is already refused; nothing is converted in part.
    EXPECT_FALSE(converter.convert(pFrame.get(), buffer.data(), iSize - 1));
    EXPECT_FALSE(converter.convert(pFrame.get(), nullptr, iSize));
    EXPECT_FALSE(converter.convert(pFrame.get(), buffer.data(), 0));
    EXPECT_FALSE(converter.convert(static_cast<const AVFrame*>(nullptr), buffer.data(), iSize));
    // A frame of another size or format would be read beyond its planes.
    const FramePtr pLarger = MakePicture(352, 288, YUV, {81, 90, 240});
    const FramePtr pSmaller = MakePicture(128, 96, YUV, {81, 90, 240});
    const FramePtr pOtherFormat = MakePicture(176, 144, AV_PIX_FMT_YUV422P, {81, 90, 240});
    EXPECT_FALSE(converter.convert(pLarger.get(), buffer.data(), iSize));
    EXPECT_FALSE(converter.convert(pSmaller.get(), buffer.data(), iSize));
    EXPECT_FALSE(converter.convert(pOtherFormat.get(), buffer.data(), iSize));
    // A newly allocated frame has neither planes nor a size.
    FramePtr pNoPlanes(av_frame_alloc());
    EXPECT_FALSE(converter.convert(pNoPlanes.get(), buffer.data(), iSize));
    EXPECT_EQ(buffer, untouched);

    // The same converter still works after its refusals, which also shows that they were caused by
    // the arguments.
    ASSERT_TRUE(converter.convert(pFrame.get(), buffer.data(), iSize));
    EXPECT_EQ(RgbPicture({176, 144, buffer}).CountOff(0, 0, 176, 144, RED), 0);
}

TEST(AVFrameConverter, PackedBuffersConvertBothWays)
{
    // A packed RGB picture: left half blue, right half white.
    const int w = 64, h = 48;
    RgbPicture source{w, h, std::vector<uint8_t>(w * h * 3)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &source.pixels[(y * w + x) * 3];
            const Rgb c = x < w / 2 ? BLUE : WHITE;
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
        }
    const int iRgbSize = static_cast<int>(source.pixels.size());

    AVFrameConverter toYuv({w, h, RGB, w, h, YUV});
    std::vector<uint8_t> yuv(toYuv.outputBufferSize());
    EXPECT_FALSE(toYuv.convert(source.pixels.data(), iRgbSize - 1, yuv.data(), static_cast<int>(yuv.size())));
    EXPECT_FALSE(toYuv.convert(nullptr, iRgbSize, yuv.data(), static_cast<int>(yuv.size())));
    const FramePtr pYuv = toYuv.convert(source.pixels.data(), iRgbSize, yuv.data(), static_cast<int>(yuv.size()));
    ASSERT_TRUE(pYuv);
    // The planes follow each other without row padding: the first chroma plane starts 64 * 48 =
    // 3072 bytes in. As the frame holds no reference of its own, yuv has to outlive it.
    EXPECT_EQ(pYuv->data[0], yuv.data());
    EXPECT_EQ(pYuv->data[1], yuv.data() + w * h);
    EXPECT_EQ(pYuv->linesize[0], w);
    EXPECT_EQ(pYuv->buf[0], nullptr); // laid over the caller's buffer

    AVFrameConverter toRgb({w, h, YUV, w, h, RGB});
    const FramePtr pBack = toRgb.convert(yuv.data(), static_cast<int>(yuv.size()));
    ASSERT_TRUE(pBack);
    ASSERT_NE(pBack->buf[0], nullptr); // owns its picture
    // Copies the picture as one run of 9216 bytes, which relies on rows of exactly 64 * 3 = 192
    // bytes with nothing between them.
    const RgbPicture back{w, h, std::vector<uint8_t>(pBack->data[0], pBack->data[0] + iRgbSize)};
    EXPECT_EQ(back.CountOff(0, 0, w / 2, h, BLUE), 0);
    EXPECT_EQ(back.CountOff(w / 2, 0, w, h, WHITE), 0);
    EXPECT_FALSE(toRgb.convert(yuv.data(), static_cast<int>(yuv.size()) - 1));
}

TEST(AVFrameConverter, WidthsOffTheVectorSizeStayInsideTheirBuffers)
{
    const FramePtr pFrame = DecodeFirstPicture(FixturePath("odd_size_pcm.avi"));
    ASSERT_TRUE(pFrame);
    const int w = pFrame->width, h = pFrame->height; // 174 x 142: odd chroma planes
    const auto eFormat = static_cast<AVPixelFormat>(pFrame->format);
    // The targets mix slight enlargement, the unchanged size, and strong reduction to odd sizes.
    // For 33 by 17 in YUV420P the buffer is 33 * 17 + 2 * 17 * 9 = 867 bytes.
    const ConvertParams cases[] = {
        {w, h, eFormat, 176, 144, YUV},
        {w, h, eFormat, w, h, RGB},
        {w, h, eFormat, 33, 17, YUV},
        {w, h, eFormat, 175, 143, RGB},
    };
    for (const ConvertParams& params : cases) {
        SCOPED_TRACE(testing::Message() << params.iDstWidth << "x" << params.iDstHeight << " " << params.eDstFormat);
        AVFrameConverter converter(params);
        const FramePtr pOut = converter.convert(pFrame.get());
        ASSERT_TRUE(pOut);
        EXPECT_EQ(pOut->width, params.iDstWidth);
        EXPECT_EQ(pOut->height, params.iDstHeight);
        // The scaler's vector code is invisible to the address sanitizer: look behind the end,
        // for a buffer of the exact size and one with slack, which is written directly.
        const int iSize = converter.outputBufferSize();
        const int iCanary = 256;
        // The converter is told only iSize, while the vector has 256 bytes more. An overrun
        // therefore lands in memory the test owns and shows as a changed fill byte.
        std::vector<uint8_t> exact(iSize + iCanary, 0xAB);
        ASSERT_TRUE(converter.convert(pFrame.get(), exact.data(), iSize));
        EXPECT_EQ(std::count(exact.begin() + iSize, exact.end(), 0xAB), iCanary);
        // With the slack included in the size it is told, the converter may use those bytes, so
        // the untouched zone begins only behind them.
        const int iRoomy = iSize + AVFrameConverter::BUFFER_SLACK;
        std::vector<uint8_t> roomy(iRoomy + iCanary, 0xAB);
        ASSERT_TRUE(converter.convert(pFrame.get(), roomy.data(), iRoomy));
        EXPECT_EQ(std::count(roomy.begin() + iRoomy, roomy.end(), 0xAB), iCanary);
        // Both ways of writing must yield the same picture; only the first iSize bytes belong to
        // it.
        EXPECT_TRUE(std::equal(exact.begin(), exact.begin() + iSize, roomy.begin()));
    }
}
