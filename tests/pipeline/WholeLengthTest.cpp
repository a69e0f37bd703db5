// Whole files converted by the command-line tool keep each stream's length and keep pictures
// and sound together, on inputs with real timing shapes; judged by ffprobe and ffmpeg.

#include "tests/support/Fixtures.h"
#include "tests/support/Oracle.h"
#include "tests/support/StreamOracle.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

// One 3GP picture (15 fps) plus one AMR frame.
constexpr double kTolerance = 1.0 / 15 + 0.020;

// Converts the whole input to 3GP with the tool's defaults; a hang counts as a failure.
CommandResult ConvertWhole(const std::string& input, const std::string& output)
{
    return RunCommand({"timeout", "60", TESSALY_CONVERT, input, output});
}

std::string OutputPath(const std::string& fixture)
{
    std::string name = fixture;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return TempOutputDir() + "/whole_" + name + ".3gp";
}

class WholeLengthTo3gp : public ::testing::TestWithParam<const char*> {};

TEST_P(WholeLengthTo3gp, KeepsEachStreamsLength)
{
    const std::string input = FixturePath(GetParam());
    const std::string output = OutputPath(GetParam());
    const CommandResult r = ConvertWhole(input, output);
    ASSERT_EQ(r.iExitCode, 0) << r.output;
    EXPECT_EQ(DecodeErrors(output), "");

    for (const char* szKind : {"video", "audio"}) {
        const int iIn = LastStreamIndex(input, szKind);
        if (iIn < 0)
            continue;
        const double dIn = PacketSpan(input, iIn).Length();
        const int iOut = LastStreamIndex(output, szKind);
        ASSERT_GE(iOut, 0) << "no " << szKind << " in " << output;
        const double dOut = PacketSpan(output, iOut).Length();
        EXPECT_NEAR(dOut, dIn, kTolerance) << szKind << " " << dOut << " s vs " << dIn << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WholeLengthTo3gp,
                         ::testing::Values("gap_first_picture.mp4", "slideshow.mp4", "short_video_long_audio.mp4",
                                           "tiny_clip.mp4", "raw_h264.h264", "gst_h264_aac.mp4", "gst_h264_vorbis.mkv",
                                           "gst_mpeg2_ts.ts", "h264_aac_25.mp4", "mpeg2_mp2.ts", "h264_vorbis.mkv",
                                           "flv1_mp3.flv", "h263_amr.3gp", "vfr_phone.mkv", "odd_size_pcm.avi"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// The time of the first bright picture; NAN without one.
double FlashTime(const std::vector<tPictureMeans>& pictures)
{
    for (const tPictureMeans& picture : pictures)
        if (picture.dY > 180)
            return picture.dTime;
    return NAN;
}

// The time at which the beep is heard, as ffmpeg plays the file's last audio stream; NAN without one.
double BeepTime(const std::string& output)
{
    const int iAudio = LastStreamIndex(output, "audio");
    if (iAudio < 0)
        return NAN;
    const nlohmann::json stream = ProbeFile(output)["streams"][iAudio];
    const double dRate = std::atof(stream.value("sample_rate", "0").c_str());
    const double dStart = JsonNumber(stream, "start_time"); // none in SWF, which starts at 0
    const std::vector<int16_t> samples = DecodedMonoSamples(output, iAudio);
    for (size_t i = 0; dRate > 0 && i < samples.size(); ++i)
        if (std::abs(samples[i]) > 10000) // the beep is 0.8 of full scale, the tone under it 0.05
            return (std::isnan(dStart) ? 0.0 : dStart) + i / dRate;
    return NAN;
}

// The first picture stays for 2 s; the white flash and the beep are both at 3.0 s of the input.
TEST(WholeLength, FlashAndBeepStayTogetherAfterAGap)
{
    const std::string output = OutputPath("flash_gap_first_picture.mp4");
    const CommandResult r = ConvertWhole(FixturePath("gap_first_picture.mp4"), output);
    ASSERT_EQ(r.iExitCode, 0) << r.output;

    const double dFlash = FlashTime(PictureMeans(output));
    ASSERT_FALSE(std::isnan(dFlash)) << "no bright picture in " << output;
    const double dBeep = BeepTime(output);
    ASSERT_FALSE(std::isnan(dBeep)) << "no beep in " << output;
    EXPECT_NEAR(dFlash, dBeep, kTolerance);
    EXPECT_NEAR(dBeep, 3.0, kTolerance);
}

// Each kind's sound is heard with its pictures, also where the file plays the encoder's priming
// (MP3 in Flash: 1105 samples, 50 ms at 22.05 kHz). Times count from the first picture.
TEST(WholeLength, BeepIsHeardWithItsPictureInEveryKind)
{
    const struct {
        const char* szKind;
        const char* szRate;
    } kinds[] = {{"3gp", "8000"},  {"mp4", "44100"}, {"mov", "22050"}, {"flv", "22050"}, {"flv", "11025"},
                 {"swf", "44100"}, {"mpg", "48000"}, {"m2v", "48000"}, {"vob", "48000"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(std::string(kind.szKind) + " at " + kind.szRate + " Hz");
        const std::string output = TempOutputDir() + "/beep_in_kind_" + kind.szRate + "." + kind.szKind;
        const CommandResult r = RunCommand({"timeout", "60", TESSALY_CONVERT, "--overwrite", "--kind", kind.szKind,
                                            "--fps", "30", "--sample-rate", kind.szRate,
                                            FixturePath("gap_first_picture.mp4"), output});
        ASSERT_EQ(r.iExitCode, 0) << r.output;
        const std::vector<tPictureMeans> pictures = PictureMeans(output);
        ASSERT_FALSE(pictures.empty());
        const double dStart = pictures.front().dTime;
        EXPECT_NEAR(FlashTime(pictures) - dStart, 3.0, 1.0 / 30 + 0.001);
        EXPECT_NEAR(BeepTime(output) - dStart, 3.0, 0.015);
    }
}

// Five solid slides of 2 s each: the output changes colour at 2, 4, 6 and 8 s.
TEST(WholeLength, SlidesChangeEveryTwoSeconds)
{
    const std::string output = OutputPath("slides_slideshow.mp4");
    const CommandResult r = ConvertWhole(FixturePath("slideshow.mp4"), output);
    ASSERT_EQ(r.iExitCode, 0) << r.output;

    const std::vector<tPictureMeans> pictures = PictureMeans(output);
    ASSERT_FALSE(pictures.empty());
    std::vector<double> changes;
    for (size_t i = 1; i < pictures.size(); ++i) {
        const tPictureMeans& a = pictures[i - 1];
        const tPictureMeans& b = pictures[i];
        if (std::abs(a.dY - b.dY) + std::abs(a.dU - b.dU) + std::abs(a.dV - b.dV) > 30)
            changes.push_back(b.dTime);
    }
    ASSERT_EQ(changes.size(), 4u) << "changes at " << ::testing::PrintToString(changes);
    for (size_t i = 0; i < changes.size(); ++i)
        EXPECT_NEAR(changes[i], 2.0 * (i + 1), 1.0 / 15 + 0.001) << "change " << i + 1;
}

// The sound's last part, shorter than one encoder frame (1024 samples for AAC), is heard too: the
// output's sound (as the file's edit list gives it) is as long as the input's PCM.
TEST(WholeLength, SoundKeepsItsLastPartialFrame)
{
    const std::string input = FixturePath("odd_size_pcm.avi");
    const double dIn = PacketSpan(input, LastStreamIndex(input, "audio")).Length();
    for (const char* szKind : {"mp4", "mov"}) {
        const std::string output = TempOutputDir() + "/whole_last_frame." + szKind;
        const CommandResult r =
            RunCommand({"timeout", "60", TESSALY_CONVERT, "--overwrite", "--kind", szKind, input, output});
        ASSERT_EQ(r.iExitCode, 0) << r.output;
        const nlohmann::json probe = ProbeFile(output);
        const int iAudio = LastStreamIndex(output, "audio");
        ASSERT_GE(iAudio, 0);
        EXPECT_NEAR(JsonNumber(probe["streams"][iAudio], "duration"), dIn, 0.005) << szKind;
    }
}

// The pictures a Theora encoder dropped at the end repeat the last one it kept (GStreamer plays
// all 60 of them): the output lasts as long as the stream, not 1.6 s less.
TEST(WholeLength, PicturesDroppedAtTheEndStayOnScreen)
{
    const std::string input = FixturePath("theora_dropped_gst.ogv");
    const int iIn = LastStreamIndex(input, "video");
    ASSERT_GE(iIn, 0);
    const double dStream = JsonNumber(ProbeFile(input)["streams"][iIn], "duration");
    ASSERT_NEAR(dStream, 4.0, 0.001);
    ASSERT_LT(PacketSpan(input, iIn).dEnd, 3.0) << "the fixture no longer ends in dropped pictures";

    const std::string output = OutputPath("theora_dropped_gst.ogv");
    const CommandResult r = ConvertWhole(input, output);
    ASSERT_EQ(r.iExitCode, 0) << r.output;
    EXPECT_NEAR(PacketSpan(output, LastStreamIndex(output, "video")).Length(), dStream, 1.0 / 15 + 0.001);
}

// At the input's own rate each picture is written once, in its turn, though the container's
// millisecond timestamps put some a little after the output's times (66.7 ms: 67).
TEST(WholeLength, EveryPictureOnceAtTheInputsOwnRate)
{
    for (const char* szFixture : {"clock_15fps.mkv", "clock_gst_15fps.mkv"}) {
        SCOPED_TRACE(szFixture);
        const std::string output = OutputPath(std::string("own_rate_") + szFixture);
        const CommandResult r = ConvertWhole(FixturePath(szFixture), output);
        ASSERT_EQ(r.iExitCode, 0) << r.output;
        const std::vector<tPictureMeans> pictures = PictureMeans(output);
        ASSERT_EQ(pictures.size(), 60u);
        for (size_t i = 0; i < pictures.size(); ++i)
            EXPECT_NEAR(pictures[i].dY, 16.0 + 2.0 * i, 1.5) << "picture " << i;
    }
}

} // namespace
