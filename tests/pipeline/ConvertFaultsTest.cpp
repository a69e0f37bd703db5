// Conversions that cannot finish: a full disk, an unwritable place, a kill. They say why, and
// leave neither a broken file under the output's name nor a damaged one that was there before.

#include "engine/MediaError.h"
#include "engine/PartFile.h"
#include "pipeline/StreamEncoder.h"
#include "tests/pipeline/OutputChecks.h"
#include "tests/pipeline/ToolRuns.h"
#include "tests/support/Fixtures.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestClip.h"
#include "tests/support/TopLevelBoxes.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/error.h>
}

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string szOldContent = "the file that was here before";

std::string FaultPath(const std::string& name)
{
    return TempOutputDir() + "/fault_" + name;
}

// An output name that already holds a file of its own.
std::string ExistingOutput(const std::string& path)
{
    std::ofstream(path, std::ios::binary) << szOldContent;
    return path;
}

bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

// A disk that fills while the pictures are written: the writer's reason reaches the user, and
// the earlier file under the name is still there.
TEST(ConvertFaults, ADiskFullOfPicturesFailsWithTheReason)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    SmallDisk disk(FaultPath("data_disk"), "size=120k");
    ASSERT_TRUE(disk.bMounted);
    const std::string output = ExistingOutput(disk.dir + "/full.mp4");
    const CommandResult r = RunTool({"--quiet", "--overwrite", "--kind", "mp4", "--video-bitrate", "1000000",
                                     FixturePath("h264_aac_25.mp4"), output});
    EXPECT_EQ(r.iExitCode, 1) << r.output;
    EXPECT_EQ(r.output.rfind("tessaly-convert: Can't ", 0), 0u) << r.output;
    EXPECT_NE(r.output.find(": No space left on device ("), std::string::npos) << r.output;
    EXPECT_EQ(FileContent(output), szOldContent);
    EXPECT_FALSE(Exists(output + ".part"));
}

// Every picture is written, and the disk is full when the index should follow: the session
// does not finish, says why, and keeps the file that was there.
TEST(ConvertFaults, ADiskFullAtTheIndexFailsOnFinishing)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    SmallDisk disk(FaultPath("index_disk"), "size=2m");
    ASSERT_TRUE(disk.bMounted);
    const std::string output = ExistingOutput(disk.dir + "/full.3gp");
    StreamEncoder encoder(FixturePath("h264_aac_25.mp4").c_str(), output.c_str(), ParamsForKind(OUTPUT_3GP),
                          tPictureRect{0, 0, 320, 240}, 0.0, 0.0);
    while (!encoder.IsEnded())
        encoder.Encode();
    FillDisk(disk.dir, 0);
    try {
        encoder.Finish();
        ADD_FAILURE() << "finished on a full disk";
    } catch (const MediaError& error) {
        EXPECT_STREQ(error.what(), "Can't finish the output file.");
        EXPECT_EQ(error.Code(), AVERROR(ENOSPC));
        EXPECT_EQ(error.File(), output + ".part");
    }
    EXPECT_EQ(FileContent(output), szOldContent);
    EXPECT_FALSE(Exists(output + ".part"));
}

// A disk with room for the index but not for moving it to the front: the file is complete and
// plays, its index at the end, and the session says so.
TEST(ConvertFaults, NoRoomToMoveTheIndexLeavesItAtTheEnd)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    SmallDisk disk(FaultPath("move_disk"), "size=2m");
    ASSERT_TRUE(disk.bMounted);
    const std::string output = disk.dir + "/tight.3gp";
    // A low rate: what the muxer still holds back for interleaving fits in the room left.
    tCodecParams params = ParamsForKind(OUTPUT_3GP);
    params.iVideoBitrate = 64000;
    StreamEncoder encoder(FixturePath("h264_aac_25.mp4").c_str(), output.c_str(), params, tPictureRect{0, 0, 320, 240},
                          0.0, 0.0);
    while (!encoder.IsEnded())
        encoder.Encode();
    FillDisk(disk.dir, 100 * 1024);
    encoder.Finish();
    EXPECT_TRUE(encoder.IsIndexLeftAtEnd());
    const std::vector<std::string> boxes = TopLevelBoxes(output);
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    ASSERT_NE(moov, boxes.end()) << ::testing::PrintToString(boxes);
    EXPECT_NE(std::find(boxes.begin(), moov, "mdat"), moov) << ::testing::PrintToString(boxes);
    EXPECT_EQ(DecodeErrors(output), "");
}

// Places the output cannot go: the message names the cause, and nothing is written.
TEST(ConvertFaults, AnOutputThatCannotBeCreatedSaysWhy)
{
    const std::string readOnly = FaultPath("read_only");
    // Root writes through any permission: a read-only mount refuses even root.
    std::unique_ptr<SmallDisk> disk;
    std::string readOnlyReason = "Permission denied";
    if (geteuid() == 0) {
        disk = std::make_unique<SmallDisk>(readOnly, "ro,size=64k");
        ASSERT_TRUE(disk->bMounted);
        readOnlyReason = "Read-only file system";
    } else {
        std::filesystem::create_directory(readOnly);
        chmod(readOnly.c_str(), 0555);
    }
    const std::string folder = FaultPath("existing_folder");
    std::filesystem::create_directory(folder);
    const struct {
        std::string output;
        std::string reason;
    } cases[] = {
        {FaultPath("missing_folder/x.3gp"), "No such file or directory"},
        {readOnly + "/x.3gp", readOnlyReason},
        {folder, "Is a directory"},
    };
    for (const auto& c : cases) {
        const CommandResult r = RunTool({"--quiet", "--overwrite", FixturePath("tiny_clip.mp4"), c.output});
        EXPECT_EQ(r.iExitCode, 1) << r.output;
        EXPECT_EQ(r.output,
                  "tessaly-convert: Can't create output stream with this parameters.: " + c.reason + " (" + c.output +
                      ")\n");
        EXPECT_FALSE(Exists(c.output + ".part")) << c.output;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// A name is a file name, colons and all, on the output side too.
TEST(ConvertFaults, AnOutputNameWithAColonIsAFileName)
{
    const std::string output = FaultPath("Movie: Take 1.3gp");
    const CommandResult r = RunTool({"--quiet", FixturePath("tiny_clip.mp4"), output});
    EXPECT_EQ(r.iExitCode, 0) << r.output;
    EXPECT_GT(MeasureStream(output, "v:0").iFrames, 0);
    EXPECT_FALSE(Exists(output + ".part"));
}

// Long titles fill the 255 bytes a name may take (85 characters of Japanese): the output is
// written meanwhile under a name cut short to leave room for ".part", at a character's start.
TEST(ConvertFaults, AnOutputNamedAsLongAsTheFolderTakesIsWritten)
{
    const std::string folder = FaultPath("long_names");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string title;
    for (int i = 0; i < 83; ++i)
        title += "\xE9\xA1\x8C"; // 題, three bytes
    // 255 bytes each; the second one's part name ends before "\xC3\xA9" (é, two bytes).
    const std::string names[] = {std::string(251, 'v') + ".3gp", title + "\xC3\xA9.3gp"};
    for (const std::string& name : names) {
        const std::string output = folder + "/" + name;
        const CommandResult r = RunTool({"--quiet", FixturePath("tiny_clip.mp4"), output});
        EXPECT_EQ(r.iExitCode, 0) << r.output;
        EXPECT_GT(MeasureStream(output, "v:0").iFrames, 0) << name.size();
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, std::vector<std::string>(std::begin(names), std::end(names)));
    EXPECT_EQ(PartFile(folder + "/" + names[1]).PartPath(), folder + "/" + title + ".part");
    EXPECT_EQ(PartFile(folder + "/x.3gp").PartPath(), folder + "/x.3gp.part");
}

// Killed outright, the tool cannot finish anything: only the .part file is left, plainly
// incomplete, and the earlier file under the name is untouched.
TEST(ConvertFaults, AKilledConversionLeavesOnlyThePartFile)
{
    const std::string input = FaultPath("long.mp4");
    MakeTestClip(input, {"640x480", 30, 60, false});
    const std::string output = ExistingOutput(FaultPath("killed.3gp"));
    const CommandResult r = SignalledRun({"--overwrite", input, output}, SIGKILL);
    EXPECT_EQ(r.iExitCode, 128 + SIGKILL) << r.output;
    EXPECT_EQ(FileContent(output), szOldContent);
    EXPECT_TRUE(Exists(output + ".part"));
}

} // namespace
