#include "engine/H263Level.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/Fixtures.h"

namespace {
// iCount pictures at iFps, every one of iBits, the first optionally iFirstBits.
std::vector<tCodedPicture> EvenStream(int iFps, int64_t iRate, int64_t iFirstBits = 0, int iCount = 60)
{
    std::vector<tCodedPicture> pictures;
    for (int i = 0; i < iCount; ++i)
        pictures.push_back({i, i == 0 && iFirstBits ? iFirstBits : iRate / iFps});
    return pictures;
}
} // namespace

TEST(H263Level, TheLowestLevelThatHoldsSizeRateAndBuffer)
{
    const struct {
        int iWidth, iHeight, iFps;
        std::vector<tCodedPicture> pictures;
        int iLevel;
    } cases[] = {
        {176, 144, 15, EvenStream(15, 64000), 10},
        {128, 96, 15, EvenStream(15, 64000), 10},
        {176, 144, 15, EvenStream(15, 64000, 65536), 10}, // a key frame at the picture limit
        {176, 144, 15, EvenStream(15, 90000), 20},
        {176, 144, 25, EvenStream(25, 64000), 20}, // past level 10's picture rate
        {176, 144, 15, EvenStream(15, 128000), 20},
        {352, 288, 15, EvenStream(15, 128000), 20},
        {352, 288, 25, EvenStream(25, 128000), 30}, // CIF at 30 needs level 30
        {352, 288, 15, EvenStream(15, 384000), 30},
        {352, 288, 15, EvenStream(15, 1024000), 40},
        {704, 576, 15, EvenStream(15, 1024000), 70}, // 4CIF only fits level 70
        {1408, 1152, 15, EvenStream(15, 1024000), 70}, // beyond every level
        // One picture over QCIF's 8 KB fits no level; a burst that overfills level 10's buffer
        // needs a faster one.
        {176, 144, 15, EvenStream(15, 32000, 65537), 70},
        {176, 144, 15,
         [] {
             auto p = EvenStream(15, 32000);
             p[1].iBits = p[2].iBits = 45000;
             return p;
         }(),
         20},
    };
    for (const auto& c : cases)
        EXPECT_EQ(H263Level(c.iWidth, c.iHeight, c.iFps, c.pictures), c.iLevel)
            << c.iWidth << "x" << c.iHeight << " at " << c.iFps << ", first " << c.pictures[0].iBits;
}

TEST(H263Level, PicturesAtTheirTimesNotTheirCount)
{
    // Pictures with gaps between them take longer to send the same bits: level 10 holds them.
    std::vector<tCodedPicture> pictures = EvenStream(15, 128000);
    for (size_t i = 0; i < pictures.size(); ++i)
        pictures[i].iPts = 2 * static_cast<int64_t>(i);
    EXPECT_EQ(H263Level(176, 144, 15, pictures), 10);
}

TEST(H263Level, FilesWithoutAnH263TrackOrWithBrokenBoxesAreRefused)
{
    const std::string dir = TempOutputDir();
    const auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
        return dir + "/" + name;
    };
    using namespace std::string_literals;
    EXPECT_FALSE(SetD263Level(dir + "/missing.3gp", 20));
    EXPECT_FALSE(SetD263Level(write("no-d263.3gp",
                                    "\0\0\0\x10"
                                    "ftyp3gp4\0\0\0\0"s +
                                        "\0\0\0\x08moov"s),
                              20));
    // A box claiming more than the file holds: nothing is written.
    const std::string cut = write("cut.3gp",
                                  "\0\0\0\x40moov"
                                  "\0\0\0\x0f"
                                  "d263FFMP\0\x0a\0"s);
    EXPECT_FALSE(SetD263Level(cut, 20));
    EXPECT_EQ(std::filesystem::file_size(cut), 23u);
}
