#include "engine/HevcWavefront.h"

#include "engine/LocalFile.h"
#include "engine/NalUnits.h"
#include "tests/support/Fixtures.h"
#include "tests/support/StreamOracle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The extradata of a fixture's video stream as the decoder gets it.
std::vector<uint8_t> VideoExtradata(const std::string& name)
{
    const std::string path = FixturePath(name);
    InputFormatContextPtr pInput = OpenLocalInput(path.c_str());
    if (!pInput || avformat_find_stream_info(pInput.get(), nullptr) < 0)
        return {};
    const AVCodecParameters& par = *pInput->streams[LastStreamIndex(path, "video")]->codecpar;
    return std::vector<uint8_t>(par.extradata, par.extradata + par.extradata_size);
}
} // namespace

TEST(HevcWavefront, ReadFromTheParameterSetsOfEachMuxer)
{
    const struct {
        const char* szFixture;
        bool bWavefront;
    } cases[] = {
        {"hevc_10bit.mp4", true}, // ffmpeg CLI, hvcC record
        {"gst_hdr_hlg.mkv", true}, // GStreamer, hvcC record
        {"hevc_sublayers.ts", true}, // parameter sets with start codes
        {"hevc_rows_in_turn.mkv", false}, {"gst_hevc_rows_in_turn.mp4", false},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> extradata = VideoExtradata(c.szFixture);
        ASSERT_FALSE(extradata.empty()) << c.szFixture;
        EXPECT_EQ(c.bWavefront, IsHevcWavefront(extradata.data(), static_cast<int>(extradata.size()))) << c.szFixture;
    }
}

TEST(HevcWavefront, ParameterSetsCutShortOrMissingTellNothing)
{
    EXPECT_FALSE(IsHevcWavefront(nullptr, 0));
    for (const char* szFixture : {"hevc_10bit.mp4", "hevc_sublayers.ts"}) {
        const std::vector<uint8_t> extradata = VideoExtradata(szFixture);
        ASSERT_FALSE(extradata.empty()) << szFixture;
        // Where a record's last picture parameter set ends: cut before, its length runs past
        // the end (start codes have none to tell).
        size_t ppsEnd = 0;
        if (IsHvccRecord(extradata.data(), static_cast<int>(extradata.size())))
            ForEachHevcParameterSet(extradata.data(), static_cast<int>(extradata.size()),
                                    [&](const uint8_t* nal, int iSize) {
                                        if (hevc::NalType(nal) == hevc::kPps)
                                            ppsEnd = static_cast<size_t>(nal - extradata.data() + iSize);
                                        return true;
                                    });
        EXPECT_EQ(IsHvccRecord(extradata.data(), static_cast<int>(extradata.size())), ppsEnd > 0) << szFixture;
        // Each shorter copy in a buffer of its own, so that a read past its end shows.
        for (size_t cut = 0; cut < extradata.size(); ++cut) {
            const std::vector<uint8_t> shorter(extradata.begin(), extradata.begin() + cut);
            const bool bWavefront = IsHevcWavefront(shorter.empty() ? nullptr : shorter.data(), static_cast<int>(cut));
            if (cut < ppsEnd) {
                EXPECT_FALSE(bWavefront) << szFixture << " cut at " << cut;
            }
        }
    }
}
