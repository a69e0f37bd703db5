#include "engine/SizeBudget.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {
// Fields: audio bit/s, channels, Hz, video bit/s, gop, fps, width, height, audio on, kind.
const tCodecParams phone3gp = {12200, 1, 8000, 128000, 5, 15, 176, 144, true, OUTPUT_3GP};

tCodecParams Limited(tCodecParams params, int64_t iLimit)
{
    params.iSizeLimit = iLimit;
    return params;
}
} // namespace

// Sizes of real 60 s conversions (testsrc2 at 720p, detail everywhere, so every encoder spends
// its rate) made with FFmpeg 5.1's encoders and muxers.
TEST(SizeBudget, TheEstimateComesCloseToRealFilesOfEveryContainer)
{
    const struct {
        const char* pszWhat;
        tCodecParams params;
        int64_t iRealBytes;
    } cases[] = {
        {"3gp QCIF 64k, AMR 12.2", {12200, 1, 8000, 64000, 5, 15, 176, 144, true, OUTPUT_3GP}, 596395},
        {"3gp QCIF 128k, AMR 12.2", phone3gp, 1075814},
        {"3gp at 30 fps writes 15", {12200, 1, 8000, 128000, 5, 30, 176, 144, true, OUTPUT_3GP}, 1075814},
        {"mp4 QVGA 300k, AAC 12.2k", {12200, 1, 8000, 300000, 5, 15, 320, 240, true, OUTPUT_MP4}, 2356660},
        {"mov 64k, AAC 64k stereo", {64000, 2, 44100, 64000, 5, 15, 176, 144, true, OUTPUT_MOV}, 988337},
        {"flv CIF 500k, MP3 64k", {64000, 1, 22050, 500000, 5, 15, 352, 288, true, OUTPUT_FLV}, 4286893},
        {"swf 128k, MP3 32k", {32000, 1, 22050, 128000, 5, 15, 176, 144, true, OUTPUT_SWF}, 1226485},
        {"swf 128k, no audio", {32000, 1, 22050, 128000, 5, 15, 176, 144, false, OUTPUT_SWF}, 977683},
        {"mpg CIF 1M, MP2 64k", {64000, 1, 48000, 1000000, 5, 25, 352, 288, true, OUTPUT_MPG}, 8028160},
        {"m2v (TS) QCIF 128k, MP2 64k", {64000, 1, 48000, 128000, 5, 25, 176, 144, true, OUTPUT_M2V}, 2368048},
        {"m2v (TS) CIF 1M, MP2 128k", {128000, 1, 48000, 1000000, 5, 25, 352, 288, true, OUTPUT_M2V}, 9499076},
        {"vob QCIF 300k, MP2 64k", {64000, 1, 48000, 300000, 5, 25, 176, 144, true, OUTPUT_VOB}, 2975744},
        {"vob CIF 1M, key every 20", {128000, 1, 48000, 1000000, 20, 25, 352, 288, true, OUTPUT_VOB}, 8816640},
    };
    for (const auto& c : cases) {
        const int64_t iEstimate = SizeBudget::EstimateBytes(c.params, 60.0);
        EXPECT_NEAR(static_cast<double>(iEstimate) / c.iRealBytes, 1.0, 0.05) << c.pszWhat << ": " << iEstimate;
        // Without a limit the budget only estimates.
        const SizeBudget budget(c.params, 60.0);
        EXPECT_TRUE(budget.Fits()) << c.pszWhat;
        EXPECT_EQ(budget.GetVideoBitrate(), c.params.iVideoBitrate) << c.pszWhat;
        EXPECT_EQ(budget.GetExpectedBytes(), iEstimate) << c.pszWhat;
        EXPECT_EQ(budget.GetRefusal(), "") << c.pszWhat;
    }
}

// Audio keeps its rate; the video gets the highest rate whose file is planned within the limit.
TEST(SizeBudget, ALimitLowersTheVideoRateToTheHighestThatFits)
{
    const struct {
        const char* pszWhat;
        tCodecParams params;
        double dSeconds;
    } cases[] = {
        {"3gp 300 kB for 60 s", Limited({12200, 1, 8000, 128000, 5, 15, 128, 96, true, OUTPUT_3GP}, 300000), 60.0},
        {"3g2 video only, 100 kB for 20 s",
         Limited({12200, 1, 8000, 384000, 5, 15, 176, 144, false, OUTPUT_3G2}, 100000), 20.0},
        {"mp4 1.5 MB for 60 s", Limited({64000, 2, 44100, 1000000, 5, 25, 352, 288, true, OUTPUT_MP4}, 1500000), 60.0},
        {"flv 1.5 MB for 60 s", Limited({32000, 1, 22050, 1000000, 5, 15, 352, 288, true, OUTPUT_FLV}, 1500000), 60.0},
        {"m2v 5 MB for 60 s", Limited({64000, 1, 48000, 1000000, 5, 25, 352, 288, true, OUTPUT_M2V}, 5000000), 60.0},
        {"vob 4 MB for 30 s", Limited({64000, 1, 48000, 2000000, 5, 25, 352, 288, true, OUTPUT_VOB}, 4000000), 30.0},
    };
    for (const auto& c : cases) {
        const SizeBudget budget(c.params, c.dSeconds);
        ASSERT_TRUE(budget.Fits()) << c.pszWhat << ": " << budget.GetRefusal();
        const int32_t iRate = budget.GetVideoBitrate();
        EXPECT_GT(iRate, SizeBudget::GetLowestVideoBitrate(c.params.eOutputCodec)) << c.pszWhat;
        EXPECT_LT(iRate, c.params.iVideoBitrate) << c.pszWhat;
        const double dPlanned = c.params.iSizeLimit * SizeBudget::dPlannedShare;
        tCodecParams at = c.params;
        at.iVideoBitrate = iRate;
        EXPECT_LE(SizeBudget::EstimateBytes(at, c.dSeconds), dPlanned) << c.pszWhat;
        EXPECT_EQ(budget.GetExpectedBytes(), SizeBudget::EstimateBytes(at, c.dSeconds)) << c.pszWhat;
        at.iVideoBitrate = iRate + 1;
        EXPECT_GT(SizeBudget::EstimateBytes(at, c.dSeconds), dPlanned) << c.pszWhat;
    }
}

TEST(SizeBudget, ALimitThatIsNotReachedKeepsTheUsersRate)
{
    const SizeBudget budget(Limited(phone3gp, 5000000), 60.0);
    EXPECT_TRUE(budget.Fits());
    EXPECT_EQ(budget.GetVideoBitrate(), 128000);
    // Planned at 93 %: a file of 96 % of the limit still counts as over the plan.
    const int64_t iNeeded = SizeBudget::EstimateBytes(phone3gp, 60.0);
    EXPECT_LT(SizeBudget(Limited(phone3gp, iNeeded * 100 / 96), 60.0).GetVideoBitrate(), 128000);
}

// Key frames cost bits that a low rate does not have: under a tight limit they come less often
// (the record's interval at the least); the conversion gets both.
TEST(SizeBudget, ATightLimitSpacesTheKeyFrames)
{
    const struct {
        int64_t iLimit;
        int32_t iFewestPictures; // between key frames
        int32_t iMostPictures;
    } cases[] = {
        {5000000, 5, 5}, // not reached: the record's own
        {900000, 5, 5}, // about 105 kbit/s of video: key frames every 5 pictures are affordable
        {300000, 15, 30}, // about 22 kbit/s
        {SizeBudget(Limited(phone3gp, 1), 60.0).GetSmallestLimit(), 20, 40}, // the lowest rate, 16 kbit/s
    };
    for (const auto& c : cases) {
        const SizeBudget budget(Limited(phone3gp, c.iLimit), 60.0);
        ASSERT_TRUE(budget.Fits()) << c.iLimit;
        EXPECT_GE(budget.GetGopSize(), c.iFewestPictures) << c.iLimit;
        EXPECT_LE(budget.GetGopSize(), c.iMostPictures) << c.iLimit;
        const tCodecParams params = budget.GetConversionParams();
        EXPECT_EQ(params.iGopSize, budget.GetGopSize());
        EXPECT_EQ(params.iVideoBitrate, budget.GetVideoBitrate());
    }
}

TEST(SizeBudget, ALimitTooSmallIsRefusedWithTheSmallestThatFits)
{
    const SizeBudget budget(Limited(phone3gp, 30000), 60.0);
    EXPECT_FALSE(budget.Fits());
    EXPECT_EQ(budget.GetRefusal(), "The size limit of 30 kB is too small for 60.0 s: at least 254 kB is needed.");
    // The size named does fit, at the lowest rate; a kB less does not.
    const int64_t iSmallest = budget.GetSmallestLimit();
    EXPECT_EQ(iSmallest, 254000);
    const SizeBudget smallest(Limited(phone3gp, iSmallest), 60.0);
    EXPECT_TRUE(smallest.Fits());
    EXPECT_EQ(smallest.GetVideoBitrate(), SizeBudget::GetLowestVideoBitrate(OUTPUT_3GP));
    EXPECT_FALSE(SizeBudget(Limited(phone3gp, iSmallest - 1000), 60.0).Fits());

    // Longer ranges and larger sizes are named in the units a file manager shows.
    EXPECT_EQ(SizeBudget(Limited(phone3gp, 300000), 3600.0).GetRefusal(),
              "The size limit of 300 kB is too small for 3600.0 s: at least 15.2 MB is needed.");
    // A user rate below the kind's lowest is the lowest there is.
    tCodecParams slow = Limited(phone3gp, 100);
    slow.iVideoBitrate = 8000;
    const SizeBudget refused(slow, 10.0);
    EXPECT_FALSE(refused.Fits());
    EXPECT_EQ(refused.GetVideoBitrate(), 8000);
}

TEST(SizeBudget, SizesReadAsFileManagersShowThem)
{
    const struct {
        int64_t iBytes;
        const char* pszText;
    } cases[] = {{0, "0 bytes"},          {999, "999 bytes"},     {1000, "1 kB"},         {1499, "1 kB"},
                 {300000, "300 kB"},      {999499, "999 kB"},     {999500, "1.0 MB"},     {1500000, "1.5 MB"},
                 {999949999, "999.9 MB"}, {999950000, "1.00 GB"}, {2250000000, "2.25 GB"}};
    for (const auto& c : cases)
        EXPECT_EQ(SizeBudget::FormatSize(c.iBytes), c.pszText) << c.iBytes;
}
