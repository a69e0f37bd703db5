// The command-line converter, run as users run it.

#include "tests/pipeline/OutputChecks.h"
#include "tests/pipeline/ToolRuns.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Oracle.h"
#include "tests/support/StreamOracle.h"
#include "tests/support/TestClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the converter as a command and judges it from the outside: by its exit status, by the text
// it prints and by the file it leaves. A typical test puts its options before an input and an
// output name from OutputPath, hands the list to RunTool, stops if the run failed, and then
// measures the output with ffprobe and other independent tools. The expected statuses are 0 for a
// finished file, 1 for a conversion that cannot be done, 2 for refused arguments or an output that
// already exists, and 130 or 143 after a signal. Outputs share one temporary folder and some names
// are reused within a test, so the order of runs matters there.
std::string OutputPath(const std::string& name)
{
    // The prefix goes on the front of the whole name, so "no_such_dir/x.3gp" becomes
    // "tool_no_such_dir/x.3gp": a file in a folder that nobody created, which one of the failure
    // cases relies on.
    return TempOutputDir() + "/tool_" + name;
}

// Bytes of a size as the tool shows it: "295 kB", "1.4 MB".
double ShownBytes(const std::string& number, const std::string& unit)
{
    // Units are decimal, so "1.4" and "MB" give 1400000. A unit other than MB, GB or kB counts as
    // plain bytes, and std::stod throws if the text does not begin with a number.
    return std::stod(number) * (unit == "MB" ? 1e6 : (unit == "GB" ? 1e9 : (unit == "kB" ? 1e3 : 1.0)));
}

// Gives -1 when the size cannot be read, instead of throwing. A missing file therefore passes a
// check against an upper limit alone, and it takes the lower bound or the ratio beside it to fail
// the test.
long long FileSize(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<long long>(size);
}

TEST(ConvertTool, DefaultsMakeA3gpAndReportTheRun)
{
    const std::string output = OutputPath("defaults.3gp");
    const CommandResult r = RunTool({FixturePath("h264_aac_25.mp4"), output});
    // Stop at a failed run: the checks that follow read the output file and would only add
    // confusing failures.
    ASSERT_EQ(r.iExitCode, 0) << r.output;
    // Not a terminal: no progress bar, only the size expected and the summary line.
    const std::regex summary("expected size: about ([0-9.]+) (kB|MB) \\(video 128.0 kbit/s, audio 12.2 kbit/s, "
                             "6.00 s\\)\n"
                             "(\\d+) frames, ([0-9.]+) s of video, ([0-9.]+) s of audio in [0-9.]+ s wall "
                             "\\([0-9.]+x realtime\\)\n");
    // regex_match has to cover the whole output, so one extra line fails the test. Groups 1 and 2
    // are the expected size and its unit, 3 the frame count, 4 and 5 the seconds of video and
    // audio. The matches point into r.output, which has to outlive them.
    std::smatch written;
    ASSERT_TRUE(std::regex_match(r.output, written, summary)) << r.output;
    // The size is announced as an estimate, so it may be 15 % off the real one in either
    // direction.
    EXPECT_NEAR(ShownBytes(written[1], written[2]) / FileSize(output), 1.0, 0.15) << FileSize(output);
    // What was written, as ffprobe finds it.
    EXPECT_EQ(std::stoi(written[3]), MeasureStream(output, "v:0").iFrames);
    // The tolerance is just over one picture at the default 15 fps (1/15 s is about 0.067 s).
    EXPECT_NEAR(std::stod(written[4]), MeasureStream(output, "v:0").dDuration, 0.07);
    // AMR frames last 20 ms, so 0.03 s leaves room for one frame of padding but not for two.
    EXPECT_NEAR(std::stod(written[5]), MeasureStream(output, "a:0").dDuration, 0.03);
    const nlohmann::json probe = ProbeFile(output);
    // Indexing a constant null json value throws, so a failed probe has to end the test here.
    ASSERT_FALSE(probe.is_null());
    EXPECT_EQ(probe["streams"][0]["codec_name"], "h263");
    EXPECT_EQ(probe["streams"][0]["width"], 176);
    EXPECT_EQ(probe["streams"][1]["codec_name"], "amr_nb");
    EXPECT_EQ(probe["streams"][1]["sample_rate"], "8000");
    EXPECT_EQ(DecodeErrors(output), "");
}

TEST(ConvertTool, OptionsReachTheOutput)
{
    // The values differ from the defaults that the other tests see (15 fps, 176 pixels wide, 22050
    // Hz for FLV), so an option that gets lost on its way shows up in the probe.
    const std::string output = OutputPath("options.flv");
    const CommandResult r = RunTool({"--kind",
                                     "flv",
                                     "--size",
                                     "320x240",
                                     "--fps",
                                     "25",
                                     "--video-bitrate",
                                     "300000",
                                     "--quality",
                                     "8",
                                     "--audio-bitrate",
                                     "64000",
                                     "--sample-rate",
                                     "44100",
                                     "--channels",
                                     "2",
                                     "--start",
                                     "1",
                                     "--end",
                                     "3",
                                     "--crop",
                                     "0,0,160,120",
                                     "--fit",
                                     "stretch",
                                     "--quiet",
                                     FixturePath("quadrants.mp4"),
                                     output});
    ASSERT_EQ(r.iExitCode, 0) << r.output;
    const nlohmann::json probe = ProbeFile(output);
    ASSERT_FALSE(probe.is_null());
    EXPECT_EQ(probe["streams"][0]["codec_name"], "flv1");
    EXPECT_EQ(probe["streams"][0]["width"], 320);
    EXPECT_EQ(probe["streams"][1]["sample_rate"], "44100");
    EXPECT_EQ(probe["streams"][1]["channels"], 2);
    // From second 1 to second 3 leaves 2 s. Had only one of the two options worked, the length
    // would be different.
    EXPECT_NEAR(MeasureStream(output, "v:0").dDuration, 2.0, 0.2);
    const std::vector<uint8_t> picture = DecodedPicture(output, 1.0, 320, 240);
    ASSERT_FALSE(picture.empty());
    // The picture has three bytes per pixel, row after row. Row 120, column 160 is the centre of
    // 320x240 and starts at byte (120 * 320 + 160) * 3 = 115680, with red first and blue two bytes
    // later.
    EXPECT_GT(picture[(120 * 320 + 160) * 3], 200); // red everywhere: the top-left quadrant
    EXPECT_LT(picture[(120 * 320 + 160) * 3 + 2], 60);

    const std::string videoOnly = OutputPath("no_audio.3gp");
    ASSERT_EQ(RunTool({"--no-audio", "--end", "1", FixturePath("h264_aac_25.mp4"), videoOnly}).iExitCode, 0);
    // An absent audio stream is recognised only by its count of 0 frames, so the exit status is
    // checked first to be sure that there was a real conversion.
    EXPECT_EQ(MeasureStream(videoOnly, "a:0").iFrames, 0);
}

// A 3GP output encodes at most 15 pictures a second and 8000 Hz mono, whatever is asked: the
// pictures and the samples are made for that, so the streams keep time.
TEST(ConvertTool, ThreeGpLimitsKeepTheStreamsInStep)
{
    const std::string output = OutputPath("limits.3gp");
    const CommandResult r = RunTool({"--fps", "25", "--sample-rate", "44100", "--channels", "2", "--end", "4",
                                     FixturePath("h264_aac_25.mp4"), output});
    ASSERT_EQ(r.iExitCode, 0) << r.output;
    const tStreamSpan video = MeasureStream(output, "v:0");
    EXPECT_NEAR(video.dDuration, 4.0, 0.2);
    // Four seconds at 15 pictures a second are about 60 frames; at the 25 asked for there would be
    // about 100.
    EXPECT_NEAR(video.iFrames, 15 * video.dDuration, 2.0);
    // Had 44100 Hz stereo samples reached an 8000 Hz mono encoder unchanged, 4 s of sound would
    // play for 4 * 44100 * 2 / 8000 = 44.1 s, far beyond this tolerance.
    EXPECT_NEAR(MeasureStream(output, "a:0").dDuration, video.dDuration, 0.15);
}

// two_audio_default_first.mkv: 440 Hz in the first track, which is marked default; 880 Hz in the second.
TEST(ConvertTool, TheAudioTrackIsTheMarkedOneOrTheOneAskedFor)
{
    // Track numbers count from 1. The first two cases must give the same sound, once through the
    // default mark and once by request, while the third must turn the two tones around.
    const struct {
        std::vector<std::string> options;
        double dTone;
        double dOther;
    } cases[] = {{{}, 440, 880}, {{"--audio-track", "1"}, 440, 880}, {{"--audio-track", "2"}, 880, 440}};
    for (const auto& c : cases) {
        // The index comes from the distance between c and the start of the array, which works only
        // while c is a reference. A copy would have an unrelated address.
        const std::string output = OutputPath("track" + std::to_string(&c - cases) + ".3gp");
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--end", "2", FixturePath("two_audio_default_first.mkv"), output});
        const CommandResult r = RunTool(args);
        ASSERT_EQ(r.iExitCode, 0) << r.output;
        const double dTone = ToneEnergy(output, c.dTone);
        // Comparing the two tones within one file makes the check independent of loudness. The
        // factor of 100 rules out a mix of both tracks, where the energies would be much closer.
        EXPECT_GT(dTone, 100 * ToneEnergy(output, c.dOther)) << c.dTone << " Hz";
        EXPECT_GT(dTone, 0.0);
    }
}

// Twelve channels with no layout: every channel is mixed into the output's one.
TEST(ConvertTool, ChannelsOfNoLayoutAreAllHeard)
{
    const struct {
        const char* szFixture;
        std::vector<double> heard;
    } cases[] = {{"pcm_12ch_unplaced.mov", {440, 880}}, {"gst_pcm_12ch_unplaced.mkv", {440}}};
    for (const auto& c : cases) {
        const std::string output = OutputPath(std::string(c.szFixture) + ".3gp");
        const CommandResult r = RunTool({FixturePath(c.szFixture), output});
        ASSERT_EQ(r.iExitCode, 0) << c.szFixture << ": " << r.output;
        EXPECT_NEAR(MeasureStream(output, "a:0").dDuration, 1.0, 0.1) << c.szFixture;
        // 660 Hz lies between the two tones and is expected in neither file, so its energy serves
        // as the background level that the real tones must exceed a hundredfold.
        const double dSilence = ToneEnergy(output, 660);
        for (const double dTone : c.heard)
            EXPECT_GT(ToneEnergy(output, dTone), 100 * dSilence) << c.szFixture << ": " << dTone << " Hz";
    }
}

TEST(ConvertTool, BadArgumentsGiveTheUsage)
{
    const std::string in = FixturePath("h264_aac_25.mp4");
    const std::string out = OutputPath("never.3gp");
    // Each list breaks one rule while the rest stays valid: too few or too many names, an unknown
    // option, an option at the end without its value, a value out of range, and numbers with
    // trailing characters such as "1s" or "176x". Fit names are case-sensitive, hence "Fill".
    const std::vector<std::vector<std::string>> cases = {
        {},
        {in},
        {in, out, "extra"},
        {"--bogus", in, out},
        {"--kind", "avi", in, out},
        {"--size", "176", in, out},
        {"--size", "176x", in, out},
        {"--fps", "fifteen", in, out},
        {"--quality", "21", in, out},
        {"--start", "1s", in, out},
        {"--crop", "1,2,3", in, out},
        {in, out, "--end"},
        {"--audio-track", "0", in, out},
        {"--audio-track", "-1", in, out},
        {"--audio-track", "1.5", in, out},
        {in, out, "--audio-track"},
        {"--fit", "zoom", in, out},
        {"--fit", "Fill", in, out},
        {"--fit", "", in, out},
        {in, out, "--fit"},
    };
    for (const auto& args : cases) {
        const CommandResult r = RunTool(args);
        // Status 2 sets a mistake in the command line apart from a conversion that failed, which
        // gives 1. The usage must come along in every case, and the --fit line in it shows that
        // the text is kept up to date with the options.
        EXPECT_EQ(r.iExitCode, 2) << r.output;
        EXPECT_NE(r.output.find("usage: tessaly-convert"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("[--fit fit|fill|stretch]"), std::string::npos) << r.output;
    }
}

TEST(ConvertTool, EachPictureFitIsAccepted)
{
    // The 160x60 crop has a shape of 8:3, much wider than the 176x144 of H.263, so the three modes
    // have real work to do. Only acceptance is checked here, not the look of the picture.
    for (const char* szFit : {"fit", "fill", "stretch"}) {
        const CommandResult r =
            RunTool({"--fit", szFit, "--crop", "0,0,160,60", "--end", "0.5", "--no-audio", FixturePath("quadrants.mp4"),
                     OutputPath(std::string("fit_") + szFit + ".3gp")});
        EXPECT_EQ(r.iExitCode, 0) << szFit << ": " << r.output;
    }
}

TEST(ConvertTool, FailuresExitWithTheMessage)
{
    const std::string good = FixturePath("h264_aac_25.mp4");
    // In every case the options come first and the input and output are the last two arguments.
    // The loop depends on this to find the input, so new cases must keep the order.
    const struct {
        std::vector<std::string> args;
        std::string message; // "" where any message will do
    } cases[] = {
        {{OutputPath("missing.mp4"), OutputPath("x.3gp")},
         "tessaly-convert: Can't open input file.: No such file or directory (" + OutputPath("missing.mp4") + ")\n"},
        {{FixturePath("not_media.mp4"), OutputPath("x.3gp")},
         "tessaly-convert: Can't open input file.: Invalid data found when processing input (" +
             FixturePath("not_media.mp4") + ")\n"},
        {{FixturePath("truncated_50.mp4"), OutputPath("x.3gp")}, ""},
        {{FixturePath("empty.mp4"), OutputPath("x.3gp")}, ""},
        {{FixturePath("audio_only.m4a"), OutputPath("x.3gp")}, ""},
        {{"--crop", "300,0,100,100", good, OutputPath("x.3gp")}, ""},
        {{good, good}, "tessaly-convert: input and output are the same file\n"},
        {{"--audio-track", "2", good, OutputPath("x.3gp")}, "tessaly-convert: Audio track not present.\n"},
        {{"--audio-track", "3", FixturePath("two_audio_default_first.mkv"), OutputPath("x.3gp")},
         "tessaly-convert: Audio track not present.\n"},
        {{good, OutputPath("no_such_dir/x.3gp")},
         "tessaly-convert: Can't create output stream with this parameters.: No such file or directory (" +
             OutputPath("no_such_dir/x.3gp") + ")\n"},
    };
    // The case that names the same file twice would destroy a shared fixture if the tool did not
    // notice, so its content is compared again once all cases have run.
    const std::string before = FileContent(good);
    for (const auto& c : cases) {
        const std::string input = c.args[c.args.size() - 2];
        const std::string inputBefore = FileContent(input);
        const CommandResult r = RunTool(c.args);
        EXPECT_EQ(r.iExitCode, 1) << c.args[c.args.size() - 2] << ": " << r.output;
        // rfind with position 0 can match only at the very start, which makes it a test for a
        // prefix. It also covers the cases whose exact message is left open.
        EXPECT_EQ(r.output.rfind("tessaly-convert: ", 0), 0u) << r.output;
        if (!c.message.empty()) {
            EXPECT_EQ(r.output, c.message);
        }
        EXPECT_EQ(FileContent(input), inputBefore) << input;
    }
    EXPECT_EQ(FileContent(good), before);
}

// The stream of this type in ffprobe's answer (SWF files list the audio first).
nlohmann::json StreamOfType(const nlohmann::json& probe, const char* szType)
{
    for (const auto& stream : probe["streams"])
        if (stream["codec_type"] == szType)
            return stream;
    // A null value means that no stream has this type. Callers have to test for it before they
    // index the result.
    return nlohmann::json();
}

// Each kind's defaults are what its encoders take; values the user gives stay.
TEST(ConvertTool, EveryKindConvertsWithItsDefaults)
{
    // Frame rates and sample rates are kept as text because ffprobe reports them so: a rate is a
    // fraction such as "15/1" and a sample rate a quoted number.
    const struct {
        std::vector<std::string> options;
        const char* szVideo;
        const char* szFps;
        const char* szAudio;
        const char* szRate;
    } cases[] = {
        {{"--kind", "3gp"}, "h263", "15/1", "amr_nb", "8000"},
        {{"--kind", "3g2"}, "h263", "15/1", "amr_nb", "8000"},
        {{"--kind", "mp4"}, "mpeg4", "15/1", "aac", "8000"},
        {{"--kind", "psp"}, "mpeg4", "15/1", "aac", "8000"},
        {{"--kind", "mov"}, "mpeg4", "15/1", "aac", "8000"},
        {{"--kind", "swf"}, "flv1", "15/1", "mp3", "22050"},
        {{"--kind", "flv"}, "flv1", "15/1", "mp3", "22050"},
        {{"--kind", "mpg"}, "mpeg1video", "25/1", "mp2", "48000"},
        {{"--kind", "m2v"}, "mpeg2video", "25/1", "mp2", "48000"},
        {{"--kind", "vob"}, "mpeg2video", "25/1", "mp2", "48000"},
        {{"--kind", "mpg", "--fps", "30", "--sample-rate", "22050"}, "mpeg1video", "30/1", "mp2", "22050"},
        {{"--kind", "flv", "--sample-rate", "44100", "--audio-bitrate", "64000"}, "flv1", "15/1", "mp3", "44100"},
    };
    for (const auto& c : cases) {
        // Each case must begin with "--kind" and its value, since options[1] also serves as the
        // file extension. The index keeps the two mpg and the two flv cases in separate files.
        const std::string output = OutputPath("defaults" + std::to_string(&c - cases) + "." + c.options[1]);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--end", "1", FixturePath("h264_aac_25.mp4"), output});
        // A case with only its kind has 2 arguments plus the 4 added above, which makes 6. More
        // than that means the case brought values of its own.
        SCOPED_TRACE(args[1] + (args.size() > 6 ? " with given values" : ""));
        const CommandResult r = RunTool(args);
        ASSERT_EQ(r.iExitCode, 0) << r.output;
        const nlohmann::json probe = ProbeFile(output);
        ASSERT_FALSE(probe.is_null());
        const nlohmann::json video = StreamOfType(probe, "video");
        const nlohmann::json audio = StreamOfType(probe, "audio");
        ASSERT_FALSE(video.is_null());
        ASSERT_FALSE(audio.is_null());
        EXPECT_EQ(video["codec_name"], c.szVideo);
        EXPECT_EQ(video["width"], 176);
        EXPECT_EQ(video["r_frame_rate"], c.szFps);
        EXPECT_EQ(audio["codec_name"], c.szAudio);
        EXPECT_EQ(audio["sample_rate"], c.szRate);
        EXPECT_EQ(DecodeErrors(output), "");
    }
}

// Checked before anything is opened or written: the message names the value and what is allowed.
TEST(ConvertTool, ImpossibleCombinationsSayWhatIsWrongAndWhatIsAllowed)
{
    // A case with a message must be refused with exactly that text; a null message marks a
    // combination that has to convert.
    const struct {
        std::vector<std::string> options;
        const char* szMessage;
    } cases[] = {
        {{"--kind", "mpg", "--fps", "15"}, "15 fps is not an MPEG frame rate: use 24, 25, 30, 50 or 60"},
        {{"--kind", "vob", "--fps", "29"}, "29 fps is not an MPEG frame rate: use 24, 25, 30, 50 or 60"},
        {{"--kind", "m2v", "--sample-rate", "8000"},
         "8000 Hz is not an MP2 sample rate: use 16000, 22050, 24000, 32000, 44100 or 48000"},
        {{"--kind", "mpg", "--audio-bitrate", "12200"},
         "12200 bit/s is not an MP2 bit rate at 48000 Hz: use 32000, 48000, 56000, 64000, 80000, 96000, 112000, "
         "128000, 160000, 192000, 224000, 256000, 320000 or 384000"},
        {{"--kind", "mpg", "--sample-rate", "22050", "--audio-bitrate", "192000"},
         "192000 bit/s is not an MP2 bit rate at 22050 Hz: use 8000, 16000, 24000, 32000, 40000, 48000, 56000, "
         "64000, 80000, 96000, 112000, 128000, 144000 or 160000"},
        {{"--kind", "swf", "--sample-rate", "48000"},
         "48000 Hz is not a SWF audio sample rate: use 11025, 22050 or 44100"},
        {{"--kind", "flv", "--sample-rate", "8000"},
         "8000 Hz is not an FLV audio sample rate: use 11025, 22050, 44100 or 48000"},
        {{"--kind", "flv", "--channels", "3"}, "3 channels is not an MP3 channel count: use 1 or 2"},
        {{"--kind", "mp4", "--sample-rate", "7000"},
         "7000 Hz is not an AAC sample rate: use 7350, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, "
         "64000, 88200 or 96000"},
        {{"--kind", "mov", "--channels", "9"}, "9 channels is not an AAC channel count: use 1, 2, 3, 4, 5, 6, 7 or 8"},
        {{"--kind", "psp", "--no-audio"}, "a PSP file without audio is not possible: PSP files need one audio stream"},
        {{"--size", "100x100"},
         "100x100 is not an H.263 picture size: use 128x96, 176x144, 352x288, 704x576 or 1408x1152"},
        {{"--kind", "3g2", "--audio-bitrate", "13000", "--no-audio"},
         "13000 bit/s is not an AMR-NB bit rate: use 4750, 5150, 5900, 6700, 7400, 7950, 10200 or 12200"},
        {{"--fps", "0"}, "0 fps is not a frame rate: use 1 or more"},
        // Without audio its rates do not matter.
        {{"--kind", "mpg", "--no-audio", "--sample-rate", "8000", "--fps", "24"}, nullptr},
    };
    for (const auto& c : cases) {
        const std::string output = OutputPath("refused.out");
        // A file left from an earlier run would be refused with status 2 for existing already, and
        // would also defeat the checks below that nothing was written.
        std::remove(output.c_str());
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--end", "0.5", FixturePath("h264_aac_25.mp4"), output});
        const CommandResult r = RunTool(args);
        if (!c.szMessage) {
            EXPECT_EQ(r.iExitCode, 0) << r.output;
            continue;
        }
        EXPECT_EQ(r.iExitCode, 1) << c.szMessage;
        // The whole output is compared, so the refusal must be the only thing printed, with no
        // size estimate before it.
        EXPECT_EQ(r.output, std::string("tessaly-convert: ") + c.szMessage + "\n");
        EXPECT_FALSE(std::ifstream(output).good()) << c.szMessage;
        // The .part name beside the output is checked too, so that a half-made file does not go
        // unnoticed.
        EXPECT_FALSE(std::ifstream(output + ".part").good()) << c.szMessage;
    }
}

TEST(ConvertTool, AStartAloneRunsToTheEndAndAStartPastItFails)
{
    const std::string input = FixturePath("h264_aac_25.mp4");
    const std::string tail = OutputPath("tail.3gp");
    const CommandResult r = RunTool({"--start", "4", input, tail});
    ASSERT_EQ(r.iExitCode, 0) << r.output;
    // The input lasts 6 s, so starting at 4 leaves 2 s. The pictures may miss that by one at 15
    // fps, plus a millisecond for rounding.
    EXPECT_NEAR(MeasureStream(tail, "v:0").dDuration, 2.0, 1.0 / 15 + 1e-3);
    EXPECT_NEAR(MeasureStream(tail, "a:0").dDuration, 2.0, 0.03);

    const std::string past = OutputPath("past.3gp");
    const CommandResult late = RunTool({"--start", "7", input, past});
    EXPECT_EQ(late.iExitCode, 1);
    EXPECT_EQ(late.output, "tessaly-convert: The range starts past the end of the input.\n");
    EXPECT_FALSE(std::ifstream(past).good());
}

// An empty range, and a download cut right after its index (it announces 6 s and holds nothing).
TEST(ConvertTool, AnInputThatGivesNoPictureFailsAndLeavesNoFile)
{
    const std::string whole = FileContent(FixturePath("faststart.mp4"));
    // In this fixture the index comes before the media data, so everything up to the first "mdat"
    // is the complete description of a file whose pictures have yet to arrive.
    const size_t iData = whole.find("mdat");
    ASSERT_NE(iData, std::string::npos);
    const std::string indexOnly = OutputPath("index_only.mp4");
    // Keeps the four letters of "mdat" and 64 bytes after them, too little to decode. The stream
    // is a temporary that closes at the end of the statement, so the file is complete on disk
    // before the tool reads it.
    std::ofstream(indexOnly, std::ios::binary) << whole.substr(0, iData + 4 + 64);
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--start", "2", "--end", "2", FixturePath("h264_aac_25.mp4")},
         "tessaly-convert: the input gave no picture to convert: nothing was written\n"},
        {{indexOnly},
         "tessaly-convert: Input stream not contain video.: Can't open video codec. (" + indexOnly + ")\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // Both cases share this name, which works because neither may leave a file behind. It is
        // added last, as the output must follow the input.
        const std::string output = OutputPath("no_picture.3gp");
        args.push_back(output);
        const CommandResult r = RunTool(args);
        EXPECT_EQ(r.iExitCode, 1) << r.output;
        EXPECT_EQ(r.output, c.message);
        EXPECT_FALSE(std::ifstream(output).good());
        EXPECT_FALSE(std::ifstream(output + ".part").good());
    }
}

TEST(ConvertTool, ACutFileConvertsWhatItHoldsAndSaysSo)
{
    const std::string input = FixturePath("truncated_faststart_50.mp4");
    const std::string output = OutputPath("cut.3gp");
    const CommandResult r = RunTool({input, output});
    ASSERT_EQ(r.iExitCode, 0) << r.output;
    EXPECT_NE(r.output.find("the input is cut short"), std::string::npos) << r.output;
    // As far as ffmpeg decodes the input's pictures: the end of the last one (25 fps; its
    // framecrc lines read "stream, dts, pts, duration, ...").
    const CommandResult crc = RunCommand({"ffmpeg", "-nostdin", "-v", "quiet", "-i", input, "-map", "0:v", "-fps_mode",
                                          "passthrough", "-f", "framecrc", "-"});
    // The leading newline ties the match to the start of a line, so a 0 inside a line or a header
    // line is not taken for a packet. Searching backwards finds the last packet of stream 0. With
    // empty output the result is npos and the test stops at the next line.
    const size_t iLast = crc.output.rfind("\n0,", crc.output.size() - 2);
    ASSERT_NE(iLast, std::string::npos) << crc.output;
    long lDts = 0, lPts = 0, lDuration = 0;
    // Skipping the 3 characters of "\n0," leaves the three numbers that are needed; %ld passes
    // over the padding before each of them.
    ASSERT_EQ(3, std::sscanf(crc.output.c_str() + iLast + 3, "%ld, %ld, %ld", &lDts, &lPts, &lDuration));
    // Times are counted in pictures at 25 fps: a last picture at 74 that lasts 1 ends at 75 / 25 =
    // 3.0 s.
    const double dHeld = (lPts + lDuration) / 25.0;
    // Makes sure that the fixture really is cut short; otherwise a full conversion would satisfy
    // the comparison below and prove little.
    EXPECT_LT(dHeld, 4.0);
    EXPECT_NEAR(MeasureStream(output, "v:0").dDuration, dHeld, 1.0 / 15 + 1e-3);
}

// GStreamer's MPEG-4 encoder of Debian 12 leaves its pictures' times unset, and its muxers write
// that as one time for every picture: 107 days in (Matroska), or 4351 s after the sound (MPEG-TS).
// Its wrapper of the libraries' FLV muxer puts its libav encoder's pictures 403 hours after the
// sound, in a container that tells no stream's length. The pictures play at their rate, with the
// sound, where the conversion held the first one for those days or hours.
TEST(ConvertTool, PicturesTimedFarPastTheEndPlayAtTheirRate)
{
    for (const char* szInput : {"clock_gst_untimed.mkv", "clock_gst_untimed.ts", "clock_gst_avmux.flv"}) {
        SCOPED_TRACE(szInput);
        const std::string output = OutputPath(std::string(szInput) + ".3gp");
        const CommandResult r = RunTool({FixturePath(szInput), output}, 60);
        ASSERT_EQ(r.iExitCode, 0) << r.output;
        EXPECT_NEAR(MeasureStream(output, "v:0").dDuration, 4.0, 1.0 / 15 + 1e-3);
    }
}

// A playlist or manifest on disk that never says it has ended (a recording stopped short) is all
// there is: converted whole, from its first segment, where the library started three segments
// from the playlist's end and then waited for more for a quarter of an hour, or looked for the
// manifest's segments of today without end. A range of it is as long as asked.
TEST(ConvertTool, APlaylistThatNeverEndsIsReadAsItStands)
{
    for (const char* szInput : {"hls_unended.m3u8", "clock_dash_live.mpd"}) {
        SCOPED_TRACE(szInput);
        const std::string output = OutputPath(std::string(szInput) + ".3gp");
        const CommandResult whole = RunTool({FixturePath(szInput), output}, 30);
        ASSERT_EQ(whole.iExitCode, 0) << whole.output;
        EXPECT_NEAR(MeasureStream(output, "v:0").dDuration, 4.0, 0.1);
        const CommandResult range =
            RunTool({"--overwrite", "--start", "2.5", "--end", "3.5", FixturePath(szInput), output}, 30);
        ASSERT_EQ(range.iExitCode, 0) << range.output;
        EXPECT_NEAR(MeasureStream(output, "v:0").dDuration, 1.0, 0.1);
    }
}

// A range of an HLS playlist of fragmented MP4 is read from the segment its start lies in, also
// where the playlist tells the segments' durations unevenly and so names one that starts too
// late: the sound (a tone throughout) is there from the range's first moment.
TEST(ConvertTool, ARangeOfAPlaylistHasItsSoundFromItsStart)
{
    for (const char* szInput : {"clock_hls_fmp4.m3u8", "clock_hls_fmp4_told_unevenly.m3u8"}) {
        SCOPED_TRACE(szInput);
        const std::string output = OutputPath(std::string(szInput) + ".3gp");
        const CommandResult r = RunTool({"--start", "1.5", "--end", "3.5", FixturePath(szInput), output}, 30);
        ASSERT_EQ(r.iExitCode, 0) << r.output;
        const int iAudio = LastStreamIndex(output, "audio");
        ASSERT_GE(iAudio, 0);
        const std::vector<int16_t> samples = DecodedMonoSamples(output, iAudio);
        // The tone's first 100 ms at the output's 8 kHz, past the encoder's own start.
        ASSERT_GT(samples.size(), 1200u);
        int iPeak = 0;
        for (size_t i = 400; i < 1200; ++i)
            iPeak = std::max(iPeak, std::abs(int(samples[i])));
        EXPECT_GT(iPeak, 1000);
        EXPECT_NEAR(MeasureStream(output, "a:0").dDuration, 2.0, 0.1);
    }
}

// Inputs are local, regular files: a name is never an address, a FIFO is refused at once.
TEST(ConvertTool, InputsAreLocalRegularFiles)
{
    const std::string fixture = FixturePath("h264_aac_25.mp4");
    const std::string colon = OutputPath("Movie: Take 1.mp4");
    // Without overwrite_existing, copy_file throws when a copy from an earlier run is still there.
    std::filesystem::copy_file(fixture, colon, std::filesystem::copy_options::overwrite_existing);
    const CommandResult named = RunTool({"--end", "1", colon, OutputPath("colon.3gp")});
    EXPECT_EQ(named.iExitCode, 0) << named.output;

    const std::string fifo = OutputPath("input.fifo");
    // Nothing ever writes to this FIFO, so a tool that simply opened it for reading would hang
    // instead of failing. mkfifo itself fails if the name exists, so the test needs a folder
    // without an earlier one.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // "concat:" and "file:" are protocol prefixes that ffmpeg understands, and with them both
    // names would lead to the fixture. The expected answer shows that they are looked up as plain
    // file names instead.
    const std::pair<std::string, const char*> refused[] = {
        {fifo, "Not a regular file"},
        {"concat:" + fixture + "|" + fixture, "No such file or directory"},
        {"file:" + fixture, "No such file or directory"},
    };
    for (const auto& [input, szReason] : refused) {
        const CommandResult r = RunTool({input, OutputPath("refused.3gp")});
        EXPECT_EQ(r.iExitCode, 1) << input;
        EXPECT_EQ(r.output, "tessaly-convert: Can't open input file.: " + std::string(szReason) + " (" + input + ")\n");
    }
}

// SIGINT and SIGTERM are a Cancel: the output written so far is a finished, playable file.
TEST(ConvertTool, AnInterruptionFinishesTheFile)
{
    const std::string input = OutputPath("minute.mp4");
    // The clip must take long enough to convert for the signal to arrive in the middle; a run that
    // finished first would fail the checks for the message and for the shorter length.
    MakeTestClip(input, {"640x480", 30, 60});
    // The statuses follow the shell convention of 128 plus the signal number: 128 + 2 for SIGINT
    // and 128 + 15 for SIGTERM.
    for (const auto& [iSignal, iExit] : {std::pair<int, int>{SIGINT, 130}, {SIGTERM, 143}}) {
        const std::string output = OutputPath("interrupted_" + std::to_string(iSignal) + ".3gp");
        const CommandResult r = SignalledRun({input, output}, iSignal);
        EXPECT_EQ(r.iExitCode, iExit) << r.output;
        EXPECT_NE(r.output.find("tessaly-convert: interrupted"), std::string::npos) << r.output;
        // Stopped early, and finished: what was converted plays.
        EXPECT_LT(MeasureStream(output, "v:0").dDuration, 59.0) << iSignal;
        EXPECT_EQ(DecodeErrors(output), "") << iSignal;
        EXPECT_FALSE(std::filesystem::exists(output + ".part"));
    }
}

TEST(ConvertTool, HelpVersionAndNoSurpriseOverwrite)
{
    const CommandResult help = RunTool({"--help"});
    EXPECT_EQ(help.iExitCode, 0);
    for (const char* szPart : {"usage: tessaly-convert", "--kind K", "3gp  3GPP: H.263 + AMR-NB", "default 128000",
                               "--overwrite", "Exit status:"})
        EXPECT_NE(help.output.find(szPart), std::string::npos) << szPart;
    const CommandResult version = RunTool({"--version"});
    EXPECT_EQ(version.iExitCode, 0);
    EXPECT_TRUE(std::regex_match(version.output, std::regex("tessaly-convert [0-9]+\\.[0-9.]+\n"))) << version.output;

    // An existing output stays as it is unless replacing it was asked for.
    const std::string input = FixturePath("h264_aac_25.mp4");
    const std::string output = OutputPath("existing.3gp");
    // The content is no media at all, so any attempt to write shows up in the comparison below.
    // The temporary stream is closed before the tool starts.
    std::ofstream(output) << "keep me";
    const CommandResult refused = RunTool({"--end", "1", input, output});
    EXPECT_EQ(refused.iExitCode, 2);
    EXPECT_EQ(refused.output, "tessaly-convert: " + output + " exists: add --overwrite (or -y) to replace it\n");
    EXPECT_EQ(FileContent(output), "keep me");
    // The second round replaces the file written by the first, so both spellings are tried against
    // an output that exists; an ignored flag would give status 2.
    for (const char* szFlag : {"--overwrite", "-y"}) {
        const CommandResult replaced = RunTool({szFlag, "--end", "1", input, output});
        EXPECT_EQ(replaced.iExitCode, 0) << replaced.output;
        EXPECT_EQ(ProbeFile(output)["streams"][0]["codec_name"], "h263");
    }
    // After --, a name that starts with a dash is a file name (here, one in the working folder).
    const std::string dashed = "-dashed-" + std::to_string(getpid()) + ".3gp";
    const CommandResult ended = RunTool({"--end", "1", "--", input, dashed});
    EXPECT_EQ(ended.iExitCode, 0) << ended.output;
    // Removing returns 0 only if the file was there, so this line both proves that the dashed name
    // was written and cleans up the working folder.
    EXPECT_EQ(std::remove(dashed.c_str()), 0);
}

} // namespace

namespace {
struct tVideoPackets {
    double dKbitPerSecond = 0; // bytes of all packets over their summed durations
    int iLargest = 0; // bytes
};

// What ffprobe reads from the file's video packets.
tVideoPackets MeasureVideoPackets(const std::string& path)
{
    const CommandResult r = RunCommand({"ffprobe", "-v", "error", "-of", "json", "-select_streams", "v:0",
                                        "-show_entries", "packet=size,duration_time", path});
    const nlohmann::json probe = nlohmann::json::parse(r.output, nullptr, false);
    tVideoPackets measured;
    double dBits = 0, dSeconds = 0;
    for (const auto& packet : probe["packets"]) {
        const int iSize = std::stoi(packet["size"].get<std::string>());
        dBits += 8.0 * iSize;
        // Adds up the packets' own durations, so each packet must carry one. ffprobe gives sizes
        // and times as text, hence the conversions.
        dSeconds += std::stod(packet["duration_time"].get<std::string>());
        measured.iLargest = std::max(measured.iLargest, iSize);
    }
    // With no measured time the rate is 0 rather than a division by zero, and then fails the lower
    // bound in the caller. For example, 8000 bytes over 1 s give 64 kbit/s.
    measured.dKbitPerSecond = dSeconds > 0 ? dBits / dSeconds / 1000 : 0;
    return measured;
}
} // namespace

// moving_detail.mp4 is fine detail in motion, more than any of these rates carries at a fine
// quantiser: the rate asked for is kept on average, no picture passes its format's H.263 limit
// (8 KB to QCIF, 32 KB at CIF), and the file names a level the stream keeps (mediainfo reads it).
TEST(ConvertTool, TheVideoBitRateAskedForIsKept)
{
    const struct {
        const char* szSize;
        int iBitrate;
        const char* szQuality; // 15: a key frame every 5 pictures, 0: every 20
        int iLargestAllowed;
        const char* szProfile;
    } cases[] = {
        {"176x144", 64000, "15", 8192, "BaseLine@1.0"},   {"176x144", 64000, "0", 8192, "BaseLine@1.0"},
        {"176x144", 128000, "15", 8192, "BaseLine@2.0"},  {"128x96", 64000, "15", 8192, "BaseLine@1.0"},
        {"352x288", 384000, "15", 32768, "BaseLine@3.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.szSize) + " at " + std::to_string(c.iBitrate) + ", quality " + c.szQuality);
        const std::string output = OutputPath("rate" + std::to_string(&c - cases) + ".3gp");
        const CommandResult r = RunTool({"--size", c.szSize, "--video-bitrate", std::to_string(c.iBitrate), "--quality",
                                         c.szQuality, FixturePath("moving_detail.mp4"), output});
        ASSERT_EQ(r.iExitCode, 0) << r.output;
        const tVideoPackets measured = MeasureVideoPackets(output);
        // At 64000 bit/s the average may lie between 51.2 and 70.4 kbit/s.
        EXPECT_LE(measured.dKbitPerSecond, 1.1 * c.iBitrate / 1000);
        EXPECT_GE(measured.dKbitPerSecond, 0.8 * c.iBitrate / 1000); // kept, not starved
        EXPECT_LE(measured.iLargest, c.iLargestAllowed);
        // The template makes mediainfo print just the profile and level of the video stream, so
        // the answer can be compared as a whole.
        const CommandResult info = RunCommand({"mediainfo", "--Inform=Video;%Format_Profile%", output});
        EXPECT_EQ(info.output, std::string(c.szProfile) + "\n");
    }
}

// The bytes of the video packets of a file, as ffprobe lists them.
double VideoBytes(const std::string& path)
{
    const CommandResult r = RunCommand(
        {"ffprobe", "-v", "error", "-of", "json", "-select_streams", "v:0", "-show_entries", "packet=size", path});
    const nlohmann::json probe = nlohmann::json::parse(r.output, nullptr, false);
    double dBytes = 0;
    for (const auto& packet : probe["packets"])
        dBytes += std::stod(packet["size"].get<std::string>());
    return dBytes;
}

// A minute of 720p in motion for a phone message, and bigger budgets: the video gets what the
// audio leaves, the file lands within 10 % under the limit, plays, and was expected within 15 %.
// A PSP file of a video without sound counts its silent track too.
TEST(ConvertTool, AMaxSizeKeepsTheFileJustUnderIt)
{
    const struct {
        std::vector<std::string> options;
        enumOutputCodec eKind;
        const char* szLimit;
        double dLimit;
        const char* szInput;
        double dSeconds;
        const char* szAudioAndLength; // as the expected size names them, a pattern
    } cases[] = {
        {{"--max-size", "300k"},
         OUTPUT_3GP,
         "300 kB",
         300000,
         "moving_720p_60s.mp4",
         60.0,
         "audio [0-9.]+ kbit/s, 60.00 s"},
        {{"--kind", "mp4", "--size", "352x288", "--video-bitrate", "1000000", "--max-size", "1.5M"},
         OUTPUT_MP4,
         "1.5 MB",
         1500000,
         "moving_720p_60s.mp4",
         60.0,
         "audio [0-9.]+ kbit/s, 60.00 s"},
        {{"--kind", "flv", "--video-bitrate", "500000", "--max-size", "1500kB"},
         OUTPUT_FLV,
         "1.5 MB",
         1500000,
         "moving_720p_60s.mp4",
         60.0,
         "audio [0-9.]+ kbit/s, 60.00 s"},
        {{"--kind", "psp", "--max-size", "20k"},
         OUTPUT_PSP,
         "20 kB",
         20000,
         "video_only.mp4",
         4.0,
         "silent audio, 4.00 s"},
    };
    for (const auto& c : cases) {
        const std::string kind = c.options[0] == "--kind" ? c.options[1] : "3gp";
        SCOPED_TRACE(kind);
        const std::string output = OutputPath("limited." + kind);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--overwrite", FixturePath(c.szInput), output});
        const CommandResult r = RunTool(args);
        ASSERT_EQ(r.iExitCode, 0) << r.output;
        std::smatch expected;
        const std::regex line(std::string("expected size: about ([0-9.]+) (kB|MB), limit ") + c.szLimit +
                              " \\(video ([0-9.]+) kbit/s, " + c.szAudioAndLength + "\\)\n");
        ASSERT_TRUE(std::regex_search(r.output, expected, line)) << r.output;
        const long long llBytes = FileSize(output);
        EXPECT_LE(llBytes, c.dLimit);
        EXPECT_GE(llBytes, 0.9 * c.dLimit);
        EXPECT_NEAR(ShownBytes(expected[1], expected[2]) / llBytes, 1.0, 0.15) << llBytes;
        // The rate that was planned, as ffprobe measures it (FLV packets have no duration).
        EXPECT_NEAR(VideoBytes(output) * 8 / c.dSeconds / 1000 / std::stod(expected[3]), 1.0, 0.1);
        EXPECT_EQ(DecodeErrors(output), "");
        EXPECT_TRUE(GStreamerDecodes(output, c.eKind, true));
    }
}

TEST(ConvertTool, AMaxSizeNoRateCanKeepIsRefusedBeforeAnythingIsWritten)
{
    const std::string output = OutputPath("too_small.3gp");
    const CommandResult r = RunTool({"--max-size", "10k", FixturePath("h264_aac_25.mp4"), output});
    EXPECT_EQ(r.iExitCode, 1);
    EXPECT_EQ(r.output, "tessaly-convert: The size limit of 10 kB is too small for 6.0 s: at least 27 kB is needed.\n");
    EXPECT_FALSE(std::ifstream(output).good());
    // The size named is the plan at the lowest rate; where the pictures need more than that
    // (a key picture every 5 at QCIF), the file is finished and the user told.
    const CommandResult over = RunTool({"--max-size", "27k", "--quiet", FixturePath("h264_aac_25.mp4"), output});
    // Takes the 27 kB named by the refusal above as the new limit, which must then be accepted.
    // The output name can be reused because the refused run wrote nothing.
    EXPECT_EQ(over.iExitCode, 0) << over.output;
    // Adding 500 before dividing rounds to the nearest kB, as in the message: 27499 bytes read as
    // 27 and 27500 as 28. The note has to appear although --quiet was given.
    EXPECT_NE(over.output.find("tessaly-convert: note: the file is " + std::to_string((FileSize(output) + 500) / 1000) +
                               " kB, over the limit of 27 kB: its pictures took more than the 16.2 kbit/s left"),
              std::string::npos)
        << over.output;

    // Covers an unknown unit, zero, a negative size, a unit without a number, a space before the
    // unit and a size below one byte.
    for (const char* szSize : {"3x", "0", "-5k", "k", "1.5 M", "0.4"}) {
        const CommandResult bad = RunTool({"--max-size", szSize, FixturePath("h264_aac_25.mp4"), output});
        EXPECT_EQ(bad.iExitCode, 2) << szSize;
        // The output exists by now, and that alone would also give status 2, so only the message
        // proves that the size was what the tool rejected. Further text may follow this first
        // line.
        EXPECT_EQ(bad.output.rfind(std::string("tessaly-convert: --max-size wants a size such as 300k or 1.5M, not '") +
                                       szSize + "'\n",
                                   0),
                  0u)
            << bad.output;
    }
    // The units are the ones the help names.
    const CommandResult help = RunTool({"--help"});
    for (const char* szPart : {"[--max-size SIZE]", "--max-size SIZE", "k = 1000 bytes, M = 1000 k"})
        EXPECT_NE(help.output.find(szPart), std::string::npos) << szPart;
}
