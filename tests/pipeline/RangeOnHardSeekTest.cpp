// Ranges of inputs that are hard to seek: no index and no timestamps (raw H.264), one key frame
// only (MPEG-TS), a sound stream the demuxer cannot seek by (PCM in GStreamer's AVI), decoding
// times only with B-frames (AVI), pictures on a clock of their own (GStreamer's ASF), a playlist of
// fragmented MP4 that a seek loses its place in, a playlist of two pieces each on its own clock
// (HLS), a manifest that counts from 0 where its segments' clock stands at an hour (GStreamer's
// DASH), an MXF cut short with its index. Each picture of these inputs shows its own number as its brightness (16 + 2 per picture,
// 25 fps), so the output's first and last pictures tell where the range really starts and ends.

#include "tests/support/Fixtures.h"
#include "tests/support/Oracle.h"
#include "tests/support/StreamOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>
#include <string>

namespace {

struct tRangeCase {
    const char* szFixture;
    double dStart;
    double dEnd;
    // Each input picture brighter than the one before (GStreamer's MPEG-4 at its bit rate leaves
    // some pictures as they were).
    bool bSharpClock = true;
};

void PrintTo(const tRangeCase& c, std::ostream* os)
{
    *os << c.szFixture << " " << c.dStart << "-" << c.dEnd << " s";
}

// The brightness of the input's picture on screen at a time of the range.
double ClockBrightness(double dTime)
{
    return 16.0 + 2.0 * std::floor(dTime * 25.0 + 1e-6);
}

class RangeOnHardSeek : public ::testing::TestWithParam<tRangeCase> {};

TEST_P(RangeOnHardSeek, StartsAndEndsAtItsOwnPictures)
{
    const tRangeCase& c = GetParam();
    std::string name = c.szFixture;
    std::replace(name.begin(), name.end(), '/', '_'); // a fixture in a folder of its own
    const std::string output =
        TempOutputDir() + "/hard_seek_" + std::to_string(int(c.dStart * 10)) + "_" + name + ".3gp";
    const CommandResult r =
        RunCommand({"timeout", "60", TESSALY_CONVERT, "--overwrite", "--start", std::to_string(c.dStart), "--end",
                    std::to_string(c.dEnd), FixturePath(c.szFixture), output});
    ASSERT_EQ(r.iExitCode, 0) << r.output;
    EXPECT_EQ(DecodeErrors(output), "");

    const std::vector<tPictureMeans> pictures = PictureMeans(output);
    ASSERT_FALSE(pictures.empty());
    // One input picture (2 levels) either way, as timestamps round; a wrong key frame is tens off.
    EXPECT_NEAR(pictures.front().dY, ClockBrightness(c.dStart), 3.0);
    EXPECT_NEAR(pictures.back().dY, ClockBrightness(c.dEnd - 1.0 / 15), 3.0);
    EXPECT_NEAR(pictures.size(), (c.dEnd - c.dStart) * 15, 1.5);
    // Each output picture is a later input picture than the one before: 25 fps into 15.
    for (size_t i = 1; c.bSharpClock && i < pictures.size(); ++i)
        EXPECT_GT(pictures[i].dY, pictures[i - 1].dY + 0.5) << "picture " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RangeOnHardSeek,
    ::testing::Values(tRangeCase{"clock_raw.h264", 1.2, 3.8}, tRangeCase{"clock_gst_raw.h264", 3.0, 3.8},
                      tRangeCase{"clock_one_key.ts", 1.2, 3.8}, tRangeCase{"clock_gst_one_key.ts", 3.0, 3.8},
                      tRangeCase{"clock_gst_pcm.avi", 1.2, 3.8, false}, tRangeCase{"clock_bframes.avi", 1.2, 3.8},
                      tRangeCase{"clock_gst_bframes.avi", 0.0, 3.8}, tRangeCase{"clock_mpeg4_bframes.avi", 0.0, 3.8},
                      tRangeCase{"clock_divx_packed.avi", 1.2, 3.8}, tRangeCase{"clock_gst.wmv", 1.2, 3.8, false},
                      tRangeCase{"clock_hls_fmp4.m3u8", 1.2, 3.8}, tRangeCase{"clock_hls_fmp4_master.m3u8", 2.2, 3.8},
                      tRangeCase{"clock_hls_joined.m3u8", 2.6, 3.8}, tRangeCase{"gst_dash/clock.mpd", 1.2, 3.0},
                      tRangeCase{"clock_cut.mxf", 1.2, 2.6}),
    [](const auto& info) {
        std::string name = info.param.szFixture;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

} // namespace
