// The sizes a muxer writes for a file's parts, read back: they end where the file does, past it
// where the file was cut, and tell nothing where the muxer wrote none.
#include "engine/FileOutline.h"

#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int64_t SizeOf(const std::string& path)
{
    return static_cast<int64_t>(std::filesystem::file_size(path));
}

// A copy of a fixture with its bytes from `at` on replaced, or with bytes added at its end.
std::string ChangedCopy(const std::string& fixture, size_t at, const std::vector<unsigned char>& bytes)
{
    std::ifstream in(FixturePath(fixture), std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < at + bytes.size())
        data.resize(at + bytes.size());
    std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(at));
    const std::string path = TempOutputDir() + "/outline_" + std::to_string(at) + "_" + fixture;
    std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
    return path;
}

TEST(FileOutline, MatroskaSegmentEndsWhereTheFileDoesUnlessCutOrLive)
{
    for (const char* szName : {"h264_vorbis.mkv", "gst_h264_vorbis.mkv", "beeps_gst.webm"}) {
        const std::string path = FixturePath(szName);
        EXPECT_EQ(MatroskaSegmentEnd(path.c_str()), SizeOf(path)) << szName;
    }
    const std::string cut = FixturePath("h264_vorbis_cut.mkv");
    EXPECT_GT(MatroskaSegmentEnd(cut.c_str()), SizeOf(cut));
    // The segment's size at 44 in 8 bytes, all ones: unknown, as a live recording writes it.
    const std::string live = ChangedCopy("h264_vorbis.mkv", 44, {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(MatroskaSegmentEnd(live.c_str()), -1);
    const std::string avi = FixturePath("beeps_late.avi");
    EXPECT_EQ(MatroskaSegmentEnd(avi.c_str()), -1);
}

TEST(FileOutline, RiffChunksEndWhereTheFileDoesUnlessCut)
{
    for (const char* szName : {"beeps_late.avi", "clock_gst_pcm.avi"}) {
        const std::string path = FixturePath(szName);
        EXPECT_EQ(RiffChunksEnd(path.c_str(), SizeOf(path)), SizeOf(path)) << szName;
        // Padding after the last chunk, as some cameras leave it, is no chunk.
        const std::string padded =
            ChangedCopy(szName, static_cast<size_t>(SizeOf(path)), std::vector<unsigned char>(64));
        EXPECT_EQ(RiffChunksEnd(padded.c_str(), SizeOf(padded)), SizeOf(path)) << szName;
    }
    for (const char* szName : {"busy_end_cut.avi", "gst_busy_end_cut.avi"}) {
        const std::string path = FixturePath(szName);
        EXPECT_GT(RiffChunksEnd(path.c_str(), SizeOf(path)), SizeOf(path)) << szName;
    }
    const std::string mkv = FixturePath("h264_vorbis.mkv");
    EXPECT_EQ(RiffChunksEnd(mkv.c_str(), SizeOf(mkv)), -1);
}

TEST(FileOutline, MxfFooterStartsInsideTheFileUnlessCut)
{
    const std::string whole = FixturePath("mpeg2_pcm.mxf");
    const int64_t iFooter = MxfFooterStart(whole.c_str());
    EXPECT_GT(iFooter, SizeOf(whole) / 2);
    EXPECT_LT(iFooter, SizeOf(whole));
    const std::string cut = FixturePath("mpeg2_pcm_cut.mxf");
    EXPECT_EQ(MxfFooterStart(cut.c_str()), iFooter);
    EXPECT_GT(iFooter, SizeOf(cut));
    // An open header, as a recording under way writes it, tells no footer.
    const std::string open = ChangedCopy("mpeg2_pcm.mxf", 44, std::vector<unsigned char>(8));
    EXPECT_EQ(MxfFooterStart(open.c_str()), -1);
    const std::string mkv = FixturePath("h264_vorbis.mkv");
    EXPECT_EQ(MxfFooterStart(mkv.c_str()), -1);
}

} // namespace
