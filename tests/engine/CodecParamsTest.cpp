/*
 * Pins the lookup tables and the conversions from MP4 to 3GP parameters, mostly at the edges of
 * their ranges. The conversions also change the structure passed in, so the tests look at both the
 * input and the output afterwards.
 */
#include "engine/CodecParams.h"

#include <gtest/gtest.h>

TEST(CodecParams, ExtensionOfEachKind)
{
    // The position in this list is the numeric value of the codec, so reordering the enum breaks
    // the test.
    const char* const expected[] = {"mp4", "3gp", "3g2", "mpg", "m2v", "vob", "psp", "mov", "swf", "flv"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(GetFileExtFromCodecID(static_cast<enumOutputCodec>(i)), expected[i]);
    EXPECT_EQ(GetFileExtFromCodecID(static_cast<enumOutputCodec>(-1)), "");
    EXPECT_EQ(GetFileExtFromCodecID(static_cast<enumOutputCodec>(10)), "");
}

TEST(CodecParams, PhoneBitrateFollowsTheSmallestSizeThatHoldsThePicture)
{
    // Both sides must fit: 353x10 is tiny in area but wider than 352, so it gets the top rate.
    const struct {
        int iWidth, iHeight, iBitrate;
    } cases[] = {
        {128, 96, 64000},   {1, 1, 64000},      {129, 96, 128000},   {128, 97, 128000},  {176, 144, 128000},
        {177, 100, 384000}, {352, 288, 384000}, {352, 289, 1024000}, {353, 10, 1024000}, {1408, 1152, 1024000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPhoneVideoBitrate(c.iWidth, c.iHeight), c.iBitrate) << c.iWidth << "x" << c.iHeight;
}

TEST(CodecParams, VideoTo3GPFindsTheSizeAndCapsTheFrameRate)
{
    // Sizes must match exactly as a pair, so 176x288 fails. The frame rate is capped only from
    // above: 16 becomes 15, but -5 stays.
    const struct {
        int iWidth, iHeight, iFps;
        bool bOk;
        int iResolution, iFpsAfter;
    } cases[] = {
        {128, 96, 10, true, 0, 10},   {176, 144, 30, true, 1, 15},   {352, 288, 15, true, 2, 15},
        {704, 576, 16, true, 3, 15},  {1408, 1152, -5, true, 4, -5}, {176, 288, 15, false, 0, 15},
        {320, 240, 15, false, 0, 15},
    };
    for (const auto& c : cases) {
        tVideoParamsMP4 in{64000, c.iWidth, c.iHeight, c.iFps, 7};
        tVideoParams3GP out{};
        EXPECT_EQ(ConvertAndPrepareVideoParams3GP(in, out), c.bOk) << c.iWidth << "x" << c.iHeight;
        EXPECT_EQ(in.iFps, c.iFpsAfter);
        EXPECT_EQ(out.iFps, c.iFpsAfter);
        EXPECT_EQ(out.iBitrate, 64000);
        EXPECT_EQ(out.iGopSize, 7);
        // The other fields are filled in even on refusal; the resolution is checked only on
        // success.
        if (c.bOk) {
            EXPECT_EQ(out.iResolution, c.iResolution);
        }
    }
}

TEST(CodecParams, AudioTo3GPForcesMono8kAndFindsTheMode)
{
    for (int i = 0; i < iCount3gpAudioBitrates; ++i) {
        tAudioParamsMP4 in{piAudioBitrates3gp[i], 44100, 2};
        enumAudioBitrate3GP out = AMR_475;
        EXPECT_TRUE(ConvertAndPrepareAudioParams3GP(in, out));
        EXPECT_EQ(out, i);
        EXPECT_EQ(in.iSampleRate, 8000);
        EXPECT_EQ(in.iChannels, 1);
    }
    // 8000 is not in the table and is not rounded to a neighbour. The mode stays as it was, yet
    // rate and channels have already been forced.
    tAudioParamsMP4 in{8000, 48000, 2};
    enumAudioBitrate3GP out = AMR_795;
    EXPECT_FALSE(ConvertAndPrepareAudioParams3GP(in, out));
    EXPECT_EQ(out, AMR_795);
    EXPECT_EQ(in.iSampleRate, 8000);
    EXPECT_EQ(in.iChannels, 1);
}
