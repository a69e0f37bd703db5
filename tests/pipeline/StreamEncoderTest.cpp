#include "pipeline/StreamEncoder.h"

#include "engine/MediaError.h"
#include "tests/pipeline/OutputChecks.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Oracle.h"
#include "tests/support/StreamOracle.h"
#include "tests/support/ThrownText.h"
#include "tests/support/TopLevelBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

namespace {

const tPictureRect wholePicture320{0, 0, 320, 240};

std::string OutputPath(const std::string& name)
{
    return TempOutputDir() + "/" + name;
}

// Runs a whole session; returns the range length it converted.
double ConvertAll(const std::string& input, const std::string& output, const tCodecParams& params,
                  const tPictureRect& crop, double dStart = 0.0, double dEnd = 0.0)
{
    StreamEncoder encoder(input.c_str(), output.c_str(), params, crop, dStart, dEnd);
    while (!encoder.IsEnded())
        encoder.Encode();
    return encoder.GetDuration();
}

// What every finished output must show: video as long as the range, audio as long as the
// video, the frame count of the rate, a clean decode in ffmpeg and in GStreamer.
void ExpectSoundOutput(const std::string& output, const tCodecParams& params, double dRange, bool bAudio)
{
    const tStreamSpan video = MeasureStream(output, "v:0");
    const int iFps =
        (params.eOutputCodec == OUTPUT_3GP || params.eOutputCodec == OUTPUT_3G2) && params.iFps > 15 ? 15 : params.iFps;
    EXPECT_NEAR(video.dDuration, dRange, 0.2) << output;
    EXPECT_NEAR(video.iFrames, iFps * video.dDuration, 2.0) << output;
    if (bAudio) {
        const tStreamSpan audio = MeasureStream(output, "a:0");
        ASSERT_GT(audio.iFrames, 0) << output;
        EXPECT_NEAR(audio.dDuration, video.dDuration, 0.15) << output;
    } else {
        EXPECT_EQ(MeasureStream(output, "a:0").iFrames, 0) << output;
    }
    EXPECT_EQ(DecodeErrors(output), "") << output;
    if (params.eOutputCodec != OUTPUT_SWF) {
        EXPECT_TRUE(GStreamerDecodes(output, params.eOutputCodec, bAudio)) << output;
    }
}

struct tFixtureCase {
    const char* szFixture;
    int iWidth;
    int iHeight;
    bool bAudioOut; // whether the output gets an audio stream
};

class EveryFixtureTo3gp : public ::testing::TestWithParam<tFixtureCase> {};

TEST_P(EveryFixtureTo3gp, ConvertsToQcifAt15Fps)
{
    const tFixtureCase& c = GetParam();
    const std::string output = OutputPath(std::string(c.szFixture) + ".3gp");
    const tCodecParams params = ParamsForKind(OUTPUT_3GP);
    const double dRange = ConvertAll(FixturePath(c.szFixture), output, params, tPictureRect{0, 0, c.iWidth, c.iHeight});
    const nlohmann::json probe = ProbeFile(output);
    ASSERT_FALSE(probe.is_null());
    EXPECT_EQ(probe["streams"][0]["codec_name"], "h263");
    EXPECT_EQ(probe["streams"][0]["width"], 176);
    EXPECT_EQ(probe["streams"][0]["height"], 144);
    ExpectSoundOutput(output, params, dRange, c.bAudioOut);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, EveryFixtureTo3gp,
    ::testing::Values(tFixtureCase{"h264_aac_25.mp4", 320, 240, true},
                      tFixtureCase{"h264_aac_2997.mp4", 320, 240, true}, tFixtureCase{"two_audio.mp4", 320, 240, true},
                      tFixtureCase{"video_only.mp4", 320, 240, false}, tFixtureCase{"mpeg2_mp2.ts", 320, 240, true},
                      tFixtureCase{"h264_vorbis.mkv", 320, 240, true}, tFixtureCase{"flv1_mp3.flv", 320, 240, true},
                      tFixtureCase{"vfr_phone.mkv", 320, 240, true}, tFixtureCase{"h263_amr.3gp", 176, 144, true},
                      tFixtureCase{"odd_size_pcm.avi", 174, 142, true}, tFixtureCase{"quadrants.mp4", 320, 240, true},
                      tFixtureCase{"undecodable_audio.avi", 320, 240, false},
                      tFixtureCase{"size_change.ts", 320, 240, false},
                      tFixtureCase{"ts_missing_pts.ts", 320, 240, true},
                      tFixtureCase{"ts_backwards.ts", 320, 240, true}, tFixtureCase{"flv_jitter.flv", 320, 240, true}),
    [](const auto& info) {
        std::string name = info.param.szFixture;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

struct tKindCase {
    const char* szFixture;
    enumOutputCodec eKind;
};

class OtherKinds : public ::testing::TestWithParam<tKindCase> {};

TEST_P(OtherKinds, ConvertSoundly)
{
    const tKindCase& c = GetParam();
    const tCodecParams params = ParamsForKind(c.eKind);
    const std::string output =
        OutputPath(std::string(c.szFixture) + "." + std::to_string(c.eKind) + "." + GetFileExtFromCodecID(c.eKind));
    const double dRange = ConvertAll(FixturePath(c.szFixture), output, params, wholePicture320);
    ExpectSoundOutput(output, params, dRange, true);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OtherKinds,
    ::testing::Values(tKindCase{"h264_aac_25.mp4", OUTPUT_3G2}, tKindCase{"h264_aac_25.mp4", OUTPUT_MP4},
                      tKindCase{"vfr_phone.mkv", OUTPUT_PSP}, tKindCase{"h264_aac_2997.mp4", OUTPUT_MOV},
                      tKindCase{"h264_vorbis.mkv", OUTPUT_SWF}, tKindCase{"h264_aac_25.mp4", OUTPUT_FLV},
                      tKindCase{"mpeg2_mp2.ts", OUTPUT_MPG}, tKindCase{"h264_aac_25.mp4", OUTPUT_M2V},
                      tKindCase{"flv1_mp3.flv", OUTPUT_VOB}),
    [](const auto& info) { return GetFileExtFromCodecID(info.param.eKind); });

// The PSP takes no picture without sound: where there is none (an input without it, audio
// turned off, as the window leaves the record of a silent input), or none left (sound that
// stops early, a range after it), the file gets silence for as long as its pictures.
TEST(StreamEncoderKinds, APspIsSilentWhereItsInputHasNoSound)
{
    const struct {
        const char* szFixture;
        bool bAudioEnabled;
        int iSampleRate;
        double dStart, dEnd;
        int iWrittenRate;
        double dSilentFrom; // output seconds
    } cases[] = {
        {"video_only.mp4", true, 22050, 0.0, 0.0, 22050, 0.0},   {"video_only.mp4", false, 0, 1.3, 2.9, 44100, 0.0},
        {"h264_aac_25.mp4", false, 48000, 0.5, 0.0, 48000, 0.0}, {"short_sound.mp4", true, 22050, 0.0, 0.0, 22050, 1.1},
        {"short_sound.mp4", true, 22050, 1.5, 2.5, 22050, 0.0},
    };
    for (const auto& c : cases) {
        tCodecParams params = ParamsForKind(OUTPUT_PSP);
        params.bAudioEnabled = c.bAudioEnabled;
        params.iAudioSampleRate = c.iSampleRate;
        const std::string output = OutputPath("silent_" + std::to_string(c.iSampleRate) + ".psp.mp4");
        const double dRange = ConvertAll(FixturePath(c.szFixture), output, params, wholePicture320, c.dStart, c.dEnd);
        SCOPED_TRACE(c.szFixture + std::string(" from ") + std::to_string(c.dStart));
        ExpectSoundOutput(output, params, dRange, true);
        const nlohmann::json probe = ProbeFile(output);
        EXPECT_EQ(probe["streams"][1]["sample_rate"], std::to_string(c.iWrittenRate));
        const std::vector<int16_t> samples = DecodedMonoSamples(output, 1);
        const size_t iSilentFrom = static_cast<size_t>(c.dSilentFrom * c.iWrittenRate);
        ASSERT_GT(samples.size(), iSilentFrom);
        EXPECT_EQ(std::count(samples.begin() + iSilentFrom, samples.end(), 0),
                  samples.end() - samples.begin() - iSilentFrom);
        if (iSilentFrom > 0) {
            EXPECT_GT(*std::max_element(samples.begin(), samples.begin() + iSilentFrom), 1000);
        }
    }
}

// Mean absolute difference of two pictures of equal size.
double PictureDistance(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size() || a.empty())
        return 1e9;
    double dSum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        dSum += std::abs(int(a[i]) - int(b[i]));
    return dSum / a.size();
}

// The input picture at `seconds`, scaled as the output is, for comparing contents.
std::vector<uint8_t> ScaledInputPicture(const std::string& input, double seconds)
{
    const std::string scaled = OutputPath("scaled_" + std::to_string(seconds) + ".y4m");
    RunCommand({"ffmpeg", "-nostdin", "-v", "error", "-y", "-ss", std::to_string(seconds), "-i", input, "-frames:v",
                "1", "-s", "176x144", scaled});
    return DecodedPicture(scaled, 0.0, 176, 144);
}

// The input's picture number `n` in decoding order, scaled as the output is: found without
// timestamps, for inputs whose timestamps are the fault under test.
std::vector<uint8_t> ScaledInputFrame(const std::string& input, int n)
{
    const std::string scaled = OutputPath("frame_" + std::to_string(n) + ".y4m");
    RunCommand({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", input, "-vf",
                "select=eq(n\\," + std::to_string(n) + ")", "-fps_mode", "passthrough", "-frames:v", "1", "-s",
                "176x144", scaled});
    return DecodedPicture(scaled, 0.0, 176, 144);
}

// A range gives its length of output, starting with the input's picture at the range start
// (not one from elsewhere), also on a container whose clock starts late (MPEG-TS).
TEST(StreamEncoderRange, OutputCoversTheRangeAndStartsAtItsStart)
{
    const struct {
        const char* szFixture;
        double dStart, dEnd;
    } cases[] = {{"h264_aac_25.mp4", 2.0, 5.0}, {"mpeg2_mp2.ts", 1.0, 3.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szFixture);
        const std::string input = FixturePath(c.szFixture);
        const std::string output = OutputPath(std::string("range_") + c.szFixture + ".3gp");
        const tCodecParams params = ParamsForKind(OUTPUT_3GP);
        const double dLength = c.dEnd - c.dStart;
        EXPECT_DOUBLE_EQ(ConvertAll(input, output, params, wholePicture320, c.dStart, c.dEnd), dLength);
        ExpectSoundOutput(output, params, dLength, true);

        const std::vector<uint8_t> first = DecodedPicture(output, 0.0, 176, 144);
        const double dAtStart = PictureDistance(first, ScaledInputPicture(input, c.dStart));
        EXPECT_LT(dAtStart, PictureDistance(first, ScaledInputPicture(input, c.dStart - 0.4)));
        EXPECT_LT(dAtStart, PictureDistance(first, ScaledInputPicture(input, c.dStart + 0.4)));
    }
}

TEST(StreamEncoderRange, OutOfOrderAndOutOfBoundsTimesAreClamped)
{
    const std::string input = FixturePath("h264_aac_25.mp4");
    const std::string output = OutputPath("clamped.3gp");
    const tCodecParams params = ParamsForKind(OUTPUT_3GP);
    StreamEncoder whole(input.c_str(), output.c_str(), params, wholePicture320, -3.0, 100.0);
    EXPECT_NEAR(whole.GetDuration(), 6.0, 0.01);
    StreamEncoder empty(input.c_str(), OutputPath("empty_range.3gp").c_str(), params, wholePicture320, 4.0, 3.0);
    EXPECT_DOUBLE_EQ(empty.GetDuration(), 0.0);
    // A start alone runs to the end; a start past the end converts nothing and leaves no file.
    StreamEncoder tail(input.c_str(), OutputPath("tail.3gp").c_str(), params, wholePicture320, 4.5, 0.0);
    EXPECT_NEAR(tail.GetDuration(), 1.5, 0.01);
    const std::string past = OutputPath("past_end.3gp");
    EXPECT_EQ("The range starts past the end of the input.",
              ThrownText([&] { StreamEncoder(input.c_str(), past.c_str(), params, wholePicture320, 7.0, 0.0); }));
    EXPECT_FALSE(std::ifstream(past).good());
}

// Phones record at a variable rate, and the rate the file reports (30) is not the real one.
TEST(StreamEncoderClock, VariableFrameRateKeepsVideoWithAudio)
{
    const std::string output = OutputPath("vfr.3gp");
    const tCodecParams params = ParamsForKind(OUTPUT_3GP);
    const double dRange = ConvertAll(FixturePath("vfr_phone.mkv"), output, params, wholePicture320);
    ExpectSoundOutput(output, params, dRange, true);
    // In the 10 fps part each input frame stands for 1.5 output pictures: the picture at
    // 3.5 s of the output shows the input's picture at 3.5 s.
    const std::vector<uint8_t> late = DecodedPicture(output, 3.5, 176, 144);
    const std::string input = FixturePath("vfr_phone.mkv");
    const double dThere = PictureDistance(late, ScaledInputPicture(input, 3.5));
    EXPECT_LT(dThere, PictureDistance(late, ScaledInputPicture(input, 2.9)));
    EXPECT_LT(dThere, PictureDistance(late, ScaledInputPicture(input, 4.1)));
}

// Each output picture is the input picture on screen at its time: the one that came last, also
// when it came sooner than the one before would last (uneven spacing, with pictures that say
// they last the nominal 40 ms) and when pictures say they last less than they do (AVI copied by
// the ffmpeg CLI: 20 ms each). Judged by the clock's brightness against the reference's times
// (for the AVI, those of the MP4 it was copied from), 25 fps into 30; and into 15, where the
// pictures of Motion JPEG on screen at no output time are left out.
TEST(StreamEncoderClock, EachPictureIsTheOneOnScreenAtItsTime)
{
    const struct {
        const char* szInput;
        const char* szReference;
        int iFps;
        bool bJpegRange; // the reference's brightness runs 0-255, the output's 16-235
    } cases[] = {{"clock_uneven.mkv", "clock_uneven.mkv", 30, false},
                 {"clock_gst_uneven.ts", "clock_gst_uneven.ts", 30, false},
                 {"clock_remux.avi", "clock_bframes.mp4", 30, false},
                 {"clock_mjpeg_uneven.mkv", "clock_mjpeg_uneven.mkv", 15, true},
                 {"clock_gst_mjpeg_uneven.mov", "clock_gst_mjpeg_uneven.mov", 15, true}};
    tCodecParams params = ParamsForKind(OUTPUT_MP4);
    params.ePictureFit = PICTURE_STRETCH;
    for (const auto& c : cases) {
        params.iFps = c.iFps;
        const std::vector<tPictureMeans> reference = PictureMeans(FixturePath(c.szReference));
        ASSERT_FALSE(reference.empty()) << c.szReference;
        const double dFirst = reference.front().dTime;
        // The brightness of the reference's latest picture at or before a time, in the output's range.
        const auto onScreen = [&](double dTime) {
            double dY = reference.front().dY;
            for (const tPictureMeans& picture : reference)
                if (picture.dTime - dFirst <= dTime)
                    dY = picture.dY;
            return c.bJpegRange ? 16.0 + dY * 219.0 / 255.0 : dY;
        };
        const std::string output = OutputPath(std::string("on_screen_") + c.szInput + ".mp4");
        ConvertAll(FixturePath(c.szInput), output, params, tPictureRect{0, 0, 160, 120});
        const std::vector<tPictureMeans> pictures = PictureMeans(output);
        ASSERT_GT(pictures.size(), 3u * c.iFps) << c.szInput;
        for (const tPictureMeans& picture : pictures) {
            // Within 2 ms of a change, either picture (timestamps round to a millisecond).
            const double t = picture.dTime;
            const double dMiss =
                std::min({std::fabs(picture.dY - onScreen(t)), std::fabs(picture.dY - onScreen(t - 0.002)),
                          std::fabs(picture.dY - onScreen(t + 0.002))});
            EXPECT_LT(dMiss, 1.0) << c.szInput << " at " << t << ": " << picture.dY << " for " << onScreen(t);
        }
    }
}

// 25 fps; pictures 50-64 without timestamps, or 50-54 stamped a second early: each of them
// counts as one frame period, and the pictures after them stay in place (3.5 s: picture 87).
TEST(StreamEncoderClock, MissingAndBackwardTimestampsAreCountedAsFrames)
{
    for (const char* szFixture : {"ts_missing_pts.ts", "ts_backwards.ts"}) {
        const std::string input = FixturePath(szFixture);
        const std::string output = OutputPath(std::string("clock_") + szFixture + ".3gp");
        ConvertAll(input, output, ParamsForKind(OUTPUT_3GP), wholePicture320);
        const std::vector<uint8_t> picture = DecodedPicture(output, 3.5, 176, 144);
        const double dThere = PictureDistance(picture, ScaledInputFrame(input, 87));
        EXPECT_LT(dThere, PictureDistance(picture, ScaledInputFrame(input, 87 - 15))) << szFixture;
        EXPECT_LT(dThere, PictureDistance(picture, ScaledInputFrame(input, 87 + 15))) << szFixture;
    }
}

// Two 2-second pieces, the second one's clock 5 s after the first's, and a reported frame
// rate (14.3) that is not the real one (25): the gap is neither filled with one repeated
// picture nor the cause of losing what follows it; the range ends on the file's clock.
TEST(StreamEncoderClock, TimestampJumpFallsBackToCountingFrames)
{
    const std::string output = OutputPath("jump.3gp");
    const double dRange = ConvertAll(FixturePath("ts_jump.ts"), output, ParamsForKind(OUTPUT_3GP), wholePicture320);
    const double dExpected = 2.0 + (dRange - 5.0);
    const tStreamSpan video = MeasureStream(output, "v:0");
    const tStreamSpan audio = MeasureStream(output, "a:0");
    EXPECT_NEAR(video.dDuration, dExpected, 0.2);
    EXPECT_NEAR(video.iFrames, 15 * video.dDuration, 2.0);
    EXPECT_NEAR(audio.dDuration, video.dDuration, 0.15);
    EXPECT_EQ(DecodeErrors(output), "");
}

TEST(StreamEncoderCrop, OneQuadrantFillsThePicture)
{
    struct {
        tPictureRect crop;
        uint8_t r, g, b;
    } const quadrants[] = {
        {tPictureRect{0, 0, 160, 120}, 255, 0, 0},
        {tPictureRect{160, 0, 160, 120}, 0, 255, 0},
        {tPictureRect{0, 120, 160, 120}, 0, 0, 255},
        {tPictureRect{160, 120, 160, 120}, 255, 255, 255},
    };
    for (const auto& q : quadrants) {
        const std::string output =
            OutputPath("crop_" + std::to_string(q.crop.x) + "_" + std::to_string(q.crop.y) + ".3gp");
        ConvertAll(FixturePath("quadrants.mp4"), output, ParamsForKind(OUTPUT_3GP, false), q.crop, 0.0, 1.0);
        const std::vector<uint8_t> picture = DecodedPicture(output, 0.5, 176, 144);
        ASSERT_FALSE(picture.empty());
        for (size_t i = 0; i < picture.size(); i += 3 * 97) {
            EXPECT_NEAR(picture[i], q.r, 40) << output << " pixel " << i / 3;
            EXPECT_NEAR(picture[i + 1], q.g, 40) << output << " pixel " << i / 3;
            EXPECT_NEAR(picture[i + 2], q.b, 40) << output << " pixel " << i / 3;
        }
    }
}

TEST(StreamEncoderCrop, WholePictureKeepsTheQuadrantsInPlace)
{
    const std::string output = OutputPath("quadrants_whole.3gp");
    ConvertAll(FixturePath("quadrants.mp4"), output, ParamsForKind(OUTPUT_3GP, false), wholePicture320, 0.0, 1.0);
    const std::vector<uint8_t> picture = DecodedPicture(output, 0.5, 176, 144);
    ASSERT_FALSE(picture.empty());
    auto pixel = [&](int x, int y) { return &picture[(y * 176 + x) * 3]; };
    const struct {
        int x, y;
        uint8_t r, g, b;
    } samples[] = {{44, 36, 255, 0, 0}, {132, 36, 0, 255, 0}, {44, 108, 0, 0, 255}, {132, 108, 255, 255, 255}};
    for (const auto& s : samples) {
        EXPECT_NEAR(pixel(s.x, s.y)[0], s.r, 40) << s.x << "," << s.y;
        EXPECT_NEAR(pixel(s.x, s.y)[1], s.g, 40) << s.x << "," << s.y;
        EXPECT_NEAR(pixel(s.x, s.y)[2], s.b, 40) << s.x << "," << s.y;
    }
}

TEST(StreamEncoderLifecycle, DestroyedEarlyLeavesAFinishedShorterFile)
{
    const std::string output = OutputPath("early.3gp");
    {
        StreamEncoder encoder(FixturePath("h264_aac_25.mp4").c_str(), output.c_str(), ParamsForKind(OUTPUT_3GP),
                              wholePicture320, 0.0, 0.0);
        for (int i = 0; i < 60 && !encoder.IsEnded(); ++i)
            encoder.Encode();
        EXPECT_FALSE(encoder.IsEnded());
    }
    const tStreamSpan video = MeasureStream(output, "v:0");
    EXPECT_GT(video.iFrames, 0);
    EXPECT_LT(video.dDuration, 4.0);
    EXPECT_EQ(DecodeErrors(output), "");
    EXPECT_TRUE(GStreamerDecodes(output, OUTPUT_3GP, true));
}

// The file's title as mediainfo reads it; empty when it has none.
std::string MediaInfoTitle(const std::string& path)
{
    const CommandResult r = RunCommand({"mediainfo", "--Output=JSON", path});
    const nlohmann::json info = nlohmann::json::parse(r.output, nullptr, false);
    if (info.is_discarded() || !info.contains("media"))
        return "(mediainfo failed)";
    return info["media"]["track"][0].value("Title", "");
}

// A cancelled conversion of each QuickTime-family kind still ends with its index before the media.
TEST(StreamEncoderLifecycle, CancelledFilesHaveTheirIndexFirst)
{
    for (const enumOutputCodec eKind : {OUTPUT_MP4, OUTPUT_PSP, OUTPUT_MOV, OUTPUT_3GP, OUTPUT_3G2}) {
        const std::string output = OutputPath("cancelled." + GetFileExtFromCodecID(eKind));
        SCOPED_TRACE(output);
        {
            StreamEncoder encoder(FixturePath("h264_aac_25.mp4").c_str(), output.c_str(), ParamsForKind(eKind),
                                  wholePicture320, 0.0, 0.0);
            for (int i = 0; i < 60 && !encoder.IsEnded(); ++i)
                encoder.Encode();
            ASSERT_FALSE(encoder.IsEnded());
        }
        const std::vector<std::string> boxes = TopLevelBoxes(output);
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.front(), "ftyp");
        EXPECT_LT(std::find(boxes.begin(), boxes.end(), "moov"), std::find(boxes.begin(), boxes.end(), "mdat"));
        EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "(cut)"), 0);
        EXPECT_EQ(DecodeErrors(output), "");
        EXPECT_TRUE(GStreamerDecodes(output, eKind, true));
    }
}

// The date and the title reach the output, also a date phones keep only on the video stream;
// where the clip was made does not.
TEST(StreamEncoderTags, DateAndTitleAreKeptAndThePlaceIsNot)
{
    const struct {
        const char* szFixture;
        enumOutputCodec eKind;
        const char* szDate;
        const char* szTitle; // null: the input has none
    } cases[] = {
        {"tagged.mp4", OUTPUT_3GP, "2024-05-01T10:20:30", "Beach day"},
        {"tagged.mp4", OUTPUT_3G2, "2024-05-01T10:20:30", "Beach day"},
        {"tagged.mp4", OUTPUT_MP4, "2024-05-01T10:20:30", "Beach day"},
        {"tagged.mp4", OUTPUT_MOV, "2024-05-01T10:20:30", "Beach day"},
        {"phone_date.mov", OUTPUT_3GP, "2023-07-14T08:00:00", nullptr},
        {"phone_date.mov", OUTPUT_MP4, "2023-07-14T08:00:00", nullptr},
    };
    for (const auto& c : cases) {
        const std::string output =
            OutputPath(std::string("tags_") + c.szFixture + "." + GetFileExtFromCodecID(c.eKind));
        SCOPED_TRACE(output);
        ConvertAll(FixturePath(c.szFixture), output, ParamsForKind(c.eKind), wholePicture320, 0.0, 1.0);
        const nlohmann::json probe = ProbeFile(output);
        ASSERT_FALSE(probe.is_null());
        const nlohmann::json tags = probe["format"].value("tags", nlohmann::json::object());
        EXPECT_EQ(tags.value("creation_time", "").substr(0, 19), c.szDate);
        // ffprobe reads no 3GPP title box: mediainfo judges the title.
        EXPECT_EQ(MediaInfoTitle(output), c.szTitle ? c.szTitle : "");
        std::vector<nlohmann::json> tagSets{tags};
        for (const auto& stream : probe["streams"])
            tagSets.push_back(stream.value("tags", nlohmann::json::object()));
        for (const auto& set : tagSets)
            for (const auto& [key, value] : set.items()) {
                std::string lower = key;
                std::transform(lower.begin(), lower.end(), lower.begin(),
                               [](unsigned char ch) { return std::tolower(ch); });
                EXPECT_EQ(lower.find("location"), std::string::npos) << key << "=" << value;
                EXPECT_EQ(lower.find("gps"), std::string::npos) << key << "=" << value;
                EXPECT_EQ(lower.find("xyz"), std::string::npos) << key << "=" << value;
            }
    }
}

TEST(StreamEncoderLifecycle, ProgressRisesToAboutOneThousand)
{
    StreamEncoder encoder(FixturePath("h264_aac_25.mp4").c_str(), OutputPath("progress.3gp").c_str(),
                          ParamsForKind(OUTPUT_3GP), wholePicture320, 0.0, 0.0);
    int iLast = encoder.GetProgress();
    int iDrops = 0;
    while (!encoder.IsEnded()) {
        encoder.Encode();
        const int iProgress = encoder.GetProgress();
        iDrops += iProgress < iLast;
        iLast = iProgress;
    }
    EXPECT_EQ(iDrops, 0);
    EXPECT_GE(iLast, 970);
    EXPECT_LE(iLast, 1050);
    // Ended sessions do nothing more.
    encoder.Encode();
    EXPECT_EQ(encoder.GetProgress(), iLast);
}

// Failures surface as the engine's messages; the input stays as it was.
TEST(StreamEncoderFailure, BadInputsThrowAClearMessage)
{
    for (const char* szFixture :
         {"not_media.mp4", "empty.mp4", "truncated_10.mp4", "truncated_50.mp4", "truncated_90.mp4", "audio_only.m4a"}) {
        const std::string input = FixturePath(szFixture);
        const std::string before = FileContent(input);
        try {
            StreamEncoder encoder(input.c_str(), OutputPath("bad.3gp").c_str(), ParamsForKind(OUTPUT_3GP),
                                  wholePicture320, 0.0, 0.0);
            ADD_FAILURE() << szFixture << " opened";
        } catch (const MediaError& error) {
            EXPECT_GT(std::strlen(error.what()), 10u) << szFixture;
        }
        EXPECT_EQ(FileContent(input), before) << szFixture;
    }
    try {
        StreamEncoder encoder(OutputPath("missing.mp4").c_str(), OutputPath("bad.3gp").c_str(),
                              ParamsForKind(OUTPUT_3GP), wholePicture320, 0.0, 0.0);
        ADD_FAILURE() << "a missing file opened";
    } catch (const MediaError& error) {
        EXPECT_STREQ(error.what(), "Can't open input file.");
    }
}

TEST(StreamEncoderFailure, RefusedParametersGetTheOutputsMessage)
{
    tCodecParams params = ParamsForKind(OUTPUT_3GP);
    params.iWidth = 100;
    try {
        StreamEncoder encoder(FixturePath("h264_aac_25.mp4").c_str(), OutputPath("refused.3gp").c_str(), params,
                              wholePicture320, 0.0, 0.0);
        ADD_FAILURE() << "a 100x144 3GP was accepted";
    } catch (const MediaError& error) {
        EXPECT_STREQ(error.what(), "Can't create output stream with this parameters.");
    }
}

// Damaged but readable inputs convert what can be read, to their end, without hanging.
TEST(StreamEncoderFailure, DamagedInputsEndCleanly)
{
    for (const char* szFixture : {"truncated_faststart_50.mp4", "overwritten_middle.ts"}) {
        const std::string input = FixturePath(szFixture);
        const std::string before = FileContent(input);
        const std::string output = OutputPath(std::string("damaged_") + szFixture + ".3gp");
        try {
            StreamEncoder encoder(input.c_str(), output.c_str(), ParamsForKind(OUTPUT_3GP), wholePicture320, 0.0, 0.0);
            for (int i = 0; i < 100000 && !encoder.IsEnded(); ++i)
                encoder.Encode();
            EXPECT_TRUE(encoder.IsEnded()) << szFixture;
        } catch (const MediaError& error) {
            EXPECT_GT(std::strlen(error.what()), 10u) << szFixture;
        }
        EXPECT_EQ(FileContent(input), before) << szFixture;
    }
}

} // namespace
