// Damaged inputs made from small fixtures by a fixed-seed generator: bit flips, byte runs,
// truncation, duplicated chunks, overwritten box sizes and counts. Each is converted by the tool
// under a time limit: no crash, no hang, no success without a picture, nothing left after a
// failure. TESSALY_MUTATIONS sets the number of inputs made from each fixture (a long run).

#include "tests/pipeline/OutputChecks.h"
#include "tests/pipeline/ToolRuns.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int iDefaultMutations = 40;
constexpr int iSecondsPerInput = 30;

int MutationsPerFixture()
{
    const char* szCount = std::getenv("TESSALY_MUTATIONS");
    const int iCount = szCount ? std::atoi(szCount) : 0;
    return iCount > 0 ? iCount : iDefaultMutations;
}

// Where a container keeps the sizes and counts a reader trusts. MP4 boxes carry their size in
// the 4 bytes before the name and, for tables, their entry count 8 bytes after it; RIFF chunks
// carry their size in the 4 bytes after the name.
const char* const MP4_BOXES[] = {"moov", "trak", "mdia", "minf", "stbl", "stsd", "stts", "stsc", "stsz",
                                 "stco", "co64", "stss", "ctts", "mdhd", "mvhd", "tkhd", "avcC", "mdat"};
const char* const MP4_TABLES[] = {"stts", "stsc", "stsz", "stco", "co64", "stss", "ctts"};
const char* const RIFF_CHUNKS[] = {"RIFF", "LIST", "movi", "idx1", "strh", "strf", "avih"};

// Values a size or count field is most likely to be broken with.
uint32_t HostileValue(std::mt19937& random, uint32_t iOld)
{
    const uint32_t values[] = {
        0, 1, 7, 8, 0x7fffffff, 0x80000000, 0xffffffff, iOld + 1, iOld - 1, iOld * 2, static_cast<uint32_t>(random())};
    return values[random() % std::size(values)];
}

void PutBigEndian(std::string& data, size_t iAt, uint32_t iValue)
{
    for (int i = 0; i < 4; ++i)
        data[iAt + i] = static_cast<char>(iValue >> (24 - 8 * i));
}

uint32_t BigEndianAt(const std::string& data, size_t iAt)
{
    uint32_t iValue = 0;
    for (int i = 0; i < 4; ++i)
        iValue = iValue << 8 | static_cast<uint8_t>(data[iAt + i]);
    return iValue;
}

// Every place of the given names in data.
std::vector<size_t> Occurrences(const std::string& data, const char* const* ppNames, size_t iNames)
{
    std::vector<size_t> places;
    for (size_t iName = 0; iName < iNames; ++iName)
        for (size_t i = data.find(ppNames[iName]); i != std::string::npos; i = data.find(ppNames[iName], i + 1))
            places.push_back(i);
    return places;
}

// Overwrites a size or count field; a random word where the file has none of the names.
void BreakAField(std::string& data, std::mt19937& random)
{
    std::vector<size_t> fields;
    for (size_t i : Occurrences(data, MP4_BOXES, std::size(MP4_BOXES)))
        if (i >= 4)
            fields.push_back(i - 4);
    for (size_t i : Occurrences(data, MP4_TABLES, std::size(MP4_TABLES)))
        fields.push_back(i + 8);
    for (size_t i : Occurrences(data, RIFF_CHUNKS, std::size(RIFF_CHUNKS)))
        fields.push_back(i + 4);
    fields.erase(std::remove_if(fields.begin(), fields.end(), [&](size_t i) { return i + 4 > data.size(); }),
                 fields.end());
    const size_t iAt = fields.empty() ? random() % (data.size() - 4) : fields[random() % fields.size()];
    PutBigEndian(data, iAt, HostileValue(random, BigEndianAt(data, iAt)));
}

// One damaged copy of a file (of at least a few hundred bytes).
std::string Mutate(std::string data, std::mt19937& random)
{
    const size_t iSize = data.size();
    switch (random() % 5) {
    case 0: // bit flips
        for (uint32_t i = 0, iFlips = 1 + random() % 8; i < iFlips; ++i)
            data[random() % iSize] ^= static_cast<char>(1 << (random() % 8));
        break;
    case 1: { // a run of one byte value
        const size_t iLength = 1 + random() % 256;
        const size_t iAt = random() % (iSize - std::min(iLength, iSize - 1));
        const char fill = "\x00\xff\x47"[random() % 3];
        std::fill_n(data.begin() + iAt, std::min(iLength, iSize - iAt), fill);
        break;
    }
    case 2: // cut short
        data.resize(random() % iSize);
        break;
    case 3: { // a chunk repeated somewhere else
        const size_t iFrom = random() % iSize;
        const size_t iLength = 1 + random() % std::min<size_t>(iSize - iFrom, 4096);
        data.insert(random() % iSize, data.substr(iFrom, iLength));
        break;
    }
    default:
        BreakAField(data, random);
        break;
    }
    return data;
}

bool SanitizerSpoke(const std::string& said)
{
    return said.find("Sanitizer") != std::string::npos || said.find("runtime error:") != std::string::npos;
}

struct tTally {
    int iTried = 0;
    int iConverted = 0;
    int iRefused = 0;
};

class Mutations : public testing::TestWithParam<const char*> {};

TEST_P(Mutations, NeitherCrashNorHangNorEmptySuccess)
{
    const std::string fixture = GetParam();
    const std::string original = FileContent(FixturePath(fixture));
    ASSERT_GT(original.size(), 512u);
    // One seed for every run: a failure found once is found again.
    std::mt19937 random(static_cast<uint32_t>(std::hash<std::string>()(fixture) & 0xffffffffu) ^ 20240601u);
    const std::string dir = TempOutputDir() + "/mutations_" + fixture;
    std::filesystem::create_directory(dir);
    tTally tally;
    for (int i = 0, iCount = MutationsPerFixture(); i < iCount; ++i) {
        const std::string input = dir + "/" + std::to_string(i) + "_" + fixture;
        const std::string output = dir + "/" + std::to_string(i) + ".3gp";
        const std::string damaged = Mutate(original, random);
        std::ofstream(input, std::ios::binary) << damaged;
        const CommandResult r = RunTool({"--quiet", input, output}, iSecondsPerInput);
        ++tally.iTried;
        const std::string what = input + ": exit " + std::to_string(r.iExitCode) + ": " + r.output;
        EXPECT_NE(r.iExitCode, 124) << "hang: " << what;
        EXPECT_TRUE(r.iExitCode == 0 || r.iExitCode == 1) << "crash: " << what;
        EXPECT_FALSE(SanitizerSpoke(r.output)) << what;
        EXPECT_EQ(FileContent(input), damaged) << "input changed: " << input;
        EXPECT_FALSE(std::filesystem::exists(output + ".part")) << what;
        if (r.iExitCode == 0) {
            ++tally.iConverted;
            EXPECT_GT(MeasureStream(output, "v:0").iFrames, 0) << "success without a picture: " << what;
        } else {
            ++tally.iRefused;
            EXPECT_EQ(r.output.rfind("tessaly-convert: ", 0), 0u) << what;
            EXPECT_FALSE(std::filesystem::exists(output)) << "a failure left a file: " << what;
        }
        // The ones that break something stay for a look.
        if (!HasFailure()) {
            std::filesystem::remove(input);
            std::filesystem::remove(output);
        }
    }
    RecordProperty("tried", tally.iTried);
    RecordProperty("converted", tally.iConverted);
    RecordProperty("refused", tally.iRefused);
    std::printf("%s: %d mutated inputs, %d converted, %d refused\n", fixture.c_str(), tally.iTried, tally.iConverted,
                tally.iRefused);
}

// Small files of different containers and muxers (the ffmpeg CLI and GStreamer).
INSTANTIATE_TEST_SUITE_P(Fixtures, Mutations,
                         testing::Values("tiny_clip.mp4", "sub_qcif.mp4", "quadrants.mp4", "anamorphic_mpeg2.mpg",
                                         "full_range_colours.mkv", "raw_h264.h264", "size_change.ts", "h263_amr.3gp",
                                         "gst_h264_aac.mp4", "hevc_sublayers.ts", "gst_hdr_hlg.mkv", "sound_moves.ts",
                                         "hevc_open_gops_cut.ts", "beeps_ac3_cut.vob", "beeps_late.avi",
                                         "clock_gst.wmv", "clock_gst_untimed.mkv"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

} // namespace
