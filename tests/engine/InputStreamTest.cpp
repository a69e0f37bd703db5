#include "engine/InputStream.h"

#include "tests/support/Fixtures.h"
#include "tests/support/Oracle.h"
#include "tests/support/StreamOracle.h"

#include "tests/support/ThrownText.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace {

// ffprobe's JSON holds some numbers as text, such as the duration, and others as plain numbers, so
// both forms are taken.
double ToDouble(const nlohmann::json& value)
{
    return value.is_string() ? std::atof(value.get<std::string>().c_str()) : value.get<double>();
}

struct DecodeResult {
    long long iFrames = 0;
    long long iAudioBytes = 0;
    bool bFramesMatchInfo = true;
};

// Every picture of a video-only instance.
long long DecodeAllPictures(InputStream& input, bool* pbMatchInfo = nullptr)
{
    // Taken before the first picture, so the pictures are held against what was announced on
    // opening.
    const tMediaInfo info = input.GetInfo();
    long long iFrames = 0;
    while (!input.IsAllMediaEnded()) {
        // An empty result does not mean the end: a call may yield no picture yet, and only the
        // loop condition stops the loop.
        if (const FramePtr frame = input.DecodeNextVideoFrame()) {
            ++iFrames;
            // The flag is only ever cleared here, so the caller has to set it to true beforehand.
            if (pbMatchInfo &&
                (frame->width != info.iWidth || frame->height != info.iHeight || frame->format != info.ePixelFormat))
                *pbMatchInfo = false;
        }
    }
    return iFrames;
}

// Every audio byte of an audio-only instance, in chunks of 256 sample frames; the silence
// padding the last chunk is counted too.
long long DecodeAllAudio(InputStream& input)
{
    // 16-bit samples take 2 bytes, so a stereo chunk is 256 * 2 * 2 = 1024 bytes. The channel
    // count is -1 without audio, which would make the size negative: call this only on an input
    // with a decodable track.
    const int iChunk = 256 * 2 * input.GetInfo().iChannels;
    std::vector<char> chunk(iChunk);
    long long iBytes = 0;
    while (!input.IsAllMediaEnded()) {
        input.DecodeNextAudioFrame(chunk.data(), iChunk);
        // The full chunk is added even when the sound ran out inside it, so callers must allow for
        // up to a chunk too much.
        iBytes += iChunk;
    }
    return iBytes;
}

// One row of the table behind EveryFixture. A rate of 0 also switches off the picture checks, and
// bAudioDecodable does the same for the sound.
struct FixtureCase {
    const char* szName;
    bool bAudioDecodable; // the build has a decoder for the file's last audio stream
    double dFps; // what a player shows; 0 without video
};

const FixtureCase kFixtures[] = {
    {"h264_aac_25.mp4", true, 25.0},  {"h264_aac_2997.mp4", true, 30000.0 / 1001},
    {"two_audio.mp4", true, 25.0},    {"video_only.mp4", false, 25.0},
    {"audio_only.m4a", true, 0.0},    {"mpeg2_mp2.ts", true, 25.0},
    {"h264_vorbis.mkv", true, 25.0},  {"flv1_mp3.flv", true, 25.0},
    {"vfr_phone.mkv", true, 18.0}, // 90 pictures in 5 s: 2 s at 30 fps, 3 s at 10 fps
    {"h263_amr.3gp", true, 15.0},     {"odd_size_pcm.avi", true, 25.0},
    {"quadrants.mp4", true, 25.0},    {"undecodable_audio.avi", false, 25.0},
    {"faststart.mp4", true, 25.0},    {"pcm_6ch_big_packets.mkv", true, 0.0},
    {"size_change.ts", false, 25.0},  {"ts_missing_pts.ts", true, 25.0},
    {"ts_backwards.ts", true, 25.0},  {"flv_jitter.flv", true, 25.0}, // reports 1000/1 and no average
    {"video_gap.mkv", false, 25.0}, // a 3 s hole is no slower rate
    {"clock_remux.avi", false, 25.0}, // the ffmpeg CLI's copy: a clock of 1/50 s, claiming 50
    {"theora_dropped_gst.ogv", false, 15.0}, // 2 packets in 4 s: the rest dropped as repeats
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FixtureCase. Without it a failing case is printed as raw bytes.
void PrintTo(const FixtureCase& c, std::ostream* pOut)
{
    *pOut << c.szName;
}

class EveryFixture : public testing::TestWithParam<FixtureCase> {};
} // namespace

TEST_P(EveryFixture, OpensWithItsPropertiesAndDuration)
{
    const FixtureCase& c = GetParam();
    const std::string path = FixturePath(c.szName);
    const nlohmann::json probe = ProbeFile(path);
    ASSERT_FALSE(probe.is_null());
    // Nothing is skipped, so the presence flags below depend on the file and the available
    // decoders alone.
    InputStream input(path.c_str(), false, false);
    const tMediaInfo info = input.GetInfo();

    const int iAudio = PlayedAudioStreamIndex(path);
    if (c.bAudioDecodable) {
        const nlohmann::json& stream = probe["streams"][iAudio];
        EXPECT_TRUE(input.IsAudioPresent());
        EXPECT_EQ(std::atoi(stream["sample_rate"].get<std::string>().c_str()), info.iSampleRate);
        EXPECT_EQ(stream["channels"].get<int>(), info.iChannels);
    } else {
        // A track without a decoder counts as absent as well: undecodable_audio.avi holds one and
        // still has to end up here.
        EXPECT_FALSE(input.IsAudioPresent());
        EXPECT_EQ(-1, info.iSampleRate);
        EXPECT_EQ(-1, info.iChannels);
    }

    const int iVideo = LastStreamIndex(path, "video");
    const double dExpectedDuration = ToDouble(probe["format"]["duration"]);
    if (c.dFps > 0) {
        const nlohmann::json& stream = probe["streams"][iVideo];
        ASSERT_TRUE(input.IsVideoPresent());
        EXPECT_EQ(stream["width"].get<int>(), info.iWidth);
        EXPECT_EQ(stream["height"].get<int>(), info.iHeight);
        EXPECT_STREQ(stream["pix_fmt"].get<std::string>().c_str(), av_get_pix_fmt_name(info.ePixelFormat));
        // Two percent of 25 is 0.5, enough to take a slightly uneven average but not a doubled
        // rate of 50, nor the 30 that vfr_phone.mkv claims in place of 18.
        EXPECT_NEAR(c.dFps, info.dFps, 0.02 * c.dFps);
        // Alignment 1 means rows without padding, so the buffer size is that of a tightly packed
        // picture.
        EXPECT_EQ(av_image_get_buffer_size(info.ePixelFormat, info.iWidth, info.iHeight, 1),
                  input.GetVideoFrameBufferSize());
    } else {
        EXPECT_FALSE(input.IsVideoPresent());
        EXPECT_EQ(-1, info.iWidth);
        EXPECT_EQ(-1, info.iHeight);
        EXPECT_EQ(AV_PIX_FMT_NONE, info.ePixelFormat);
        EXPECT_EQ(-1.0, info.dFps);
        EXPECT_EQ(0, input.GetVideoFrameBufferSize());
    }
    EXPECT_NEAR(dExpectedDuration, input.GetDuration(), 1e-3);
    EXPECT_FALSE(input.IsCutShort());
    EXPECT_NEAR(ToDouble(probe["format"]["start_time"]), input.GetStartTime(), 1e-3);
}

// Drains each kind of media through an instance of its own, so that reading one does not depend on
// how far the other has got.
TEST_P(EveryFixture, DecodesEveryPictureAndAllTheAudio)
{
    const FixtureCase& c = GetParam();
    const std::string path = FixturePath(c.szName);
    if (c.dFps > 0) {
        InputStream video(path.c_str(), true, false);
        bool bMatchInfo = true;
        EXPECT_EQ(CountedFrames(path, LastStreamIndex(path, "video")), DecodeAllPictures(video, &bMatchInfo));
        EXPECT_TRUE(bMatchInfo) << "a picture differs from the announced size or format";
        EXPECT_TRUE(video.IsVideoEnded());
        // Asking again after the end has to give an empty result, not an exception or the last
        // picture once more.
        EXPECT_EQ(nullptr, video.DecodeNextVideoFrame());
    }
    if (c.bAudioDecodable) {
        InputStream audio(path.c_str(), false, true);
        const tMediaInfo info = audio.GetInfo();
        const long long iExpected = DecodedAudioBytesOf(path, PlayedAudioStreamIndex(path));
        const long long iDecoded = DecodeAllAudio(audio);
        // Within one audio frame (2048 samples at most here) and our last chunk's padding.
        const long long iTolerance = (2048 + 256) * 2LL * info.iChannels;
        // For stereo the tolerance is (2048 + 256) * 2 * 2 = 9216 bytes either way. The lower
        // bound catches lost sound, the upper one repeated sound or too much silence.
        EXPECT_GE(iDecoded, iExpected - iTolerance);
        EXPECT_LE(iDecoded, iExpected + iTolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EveryFixture, testing::ValuesIn(kFixtures),
                         [](const testing::TestParamInfo<FixtureCase>& info) {
                             std::string name = info.param.szName;
                             // GoogleTest rejects a parameter name with a dot in it, so
                             // h264_aac_25.mp4 becomes h264_aac_25_mp4. Names must also stay
                             // unique, so two fixtures may not differ in punctuation alone.
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(InputStream, VariableRateIsWhatThePicturesAverage)
{
    // The container claims 30 fps; a player counts the pictures over the time they cover.
    const std::string path = FixturePath("vfr_phone.mkv");
    const nlohmann::json probe = ProbeFile(path);
    // 90 pictures over 5 s give 18, and the 3 percent allowed below is 0.54, far from the claimed
    // 30.
    const double dAverage = CountedFrames(path, 0) / ToDouble(probe["format"]["duration"]);
    EXPECT_NEAR(dAverage, InputStream(path.c_str(), true, false).GetInfo().dFps, 0.03 * dAverage);
}

TEST(InputStream, RefusesWhatItCannotRead)
{
    // The messages keep three causes apart: the file cannot be opened, no stream is left after
    // skipping, or a stream is left but has no decoder, which is the text with "supported" in it.
    const struct {
        const char* szFixture;
        bool bSkipAudio;
        bool bSkipVideo;
        const char* szMessage;
    } kCases[] = {
        {"not_media.mp4", false, false, "Can't open input file."},
        {"empty.mp4", false, false, "Can't open input file."},
        {"truncated_10.mp4", false, false, "Can't open input file."},
        {"truncated_50.mp4", false, false, "Can't open input file."},
        {"truncated_90.mp4", false, false, "Can't open input file."},
        {"no_such_file.mp4", false, false, "Can't open input file."},
        {"h264_aac_25.mp4", true, true,
         "Input file is empty, can't find audio or video streams. Or all streams is skipped."},
        {"audio_only.m4a", true, false,
         "Input file is empty, can't find audio or video streams. Or all streams is skipped."},
        {"undecodable_audio.avi", false, true,
         "Input file is empty, can't find supported audio or video streams. Or all streams is skipped."},
    };
    for (const auto& c : kCases) {
        const std::string path = FixturePath(c.szFixture);
        EXPECT_EQ(c.szMessage, ThrownText([&] { InputStream(path.c_str(), c.bSkipAudio, c.bSkipVideo); }))
            << c.szFixture;
    }
    // A null path has to be reported like an unreadable file.
    EXPECT_EQ("Can't open input file.", ThrownText([] { InputStream(nullptr, false, false); }));
}

namespace {
// two_audio_default_first.mkv with the marks of its two audio tracks rewritten (as -disposition takes them).
std::string RemarkedTwoAudio(const std::string& name, const std::string& first, const std::string& second)
{
    const std::string out = TempOutputDir() + "/" + name;
    const CommandResult r =
        RunCommand({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", FixturePath("two_audio_default_first.mkv"), "-map",
                    "0", "-c", "copy", "-disposition:a:0", first, "-disposition:a:1", second, out});
    return r.iExitCode == 0 ? out : "";
}
} // namespace

// Without a choice: among the tracks of the picture's programme, its own sound before commentary
// and description, the single one marked, else the last; the first of those that decodes.
TEST(InputStream, AudioTrackIsTheChosenOneElseThePicturesOwnSound)
{
    const std::string allMarked = RemarkedTwoAudio("all_default.mkv", "default", "default");
    const std::string noneMarked = RemarkedTwoAudio("none_default.mkv", "0", "0");
    // A film's commentary, marked like the film's sound.
    const std::string commentary = RemarkedTwoAudio("commentary.mkv", "default", "default+comment");
    ASSERT_FALSE(allMarked.empty());
    ASSERT_FALSE(noneMarked.empty());
    ASSERT_FALSE(commentary.empty());
    const struct {
        std::string path;
        int iTrack; // asked for
        int iStream; // the stream that must be decoded
    } kCases[] = {
        {FixturePath("two_audio_default_first.mkv"), 0, 1},
        {FixturePath("two_audio_default_first.mkv"), 1, 1},
        {FixturePath("two_audio_default_first.mkv"), 2, 2},
        {allMarked, 0, 2},
        {noneMarked, 0, 2},
        // In MP4 the mark is the track's "enabled" bit: players take that track.
        {FixturePath("two_audio.mp4"), 0, 1},
        {FixturePath("two_audio.mp4"), 2, 2},
        {FixturePath("h264_aac_25.mp4"), 1, 1},
        // The last audio is the radio programme's: the sound is the one broadcast with the picture.
        {FixturePath("two_programmes.ts"), 0, 1},
        {FixturePath("two_programmes.ts"), 2, 2},
        // The programme's own sound before the commentary and the audio description after it.
        {commentary, 0, 1},
        {commentary, 2, 2},
        {FixturePath("audio_description.ts"), 0, 1},
        // The last cannot be decoded: the one before it is.
        {FixturePath("last_audio_undecodable.avi"), 0, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path + " track " + std::to_string(c.iTrack));
        const nlohmann::json probe = ProbeFile(c.path);
        ASSERT_FALSE(probe.is_null());
        const nlohmann::json& stream = probe["streams"][c.iStream];
        InputStream audio(c.path.c_str(), false, true, c.iTrack);
        EXPECT_EQ(c.iStream, audio.GetAudioTrack()) << "video is stream 0";
        EXPECT_EQ(std::atoi(stream["sample_rate"].get<std::string>().c_str()), audio.GetInfo().iSampleRate);
        EXPECT_EQ(stream["channels"].get<int>(), audio.GetInfo().iChannels);
        // What is decoded is that stream, not only its description.
        EXPECT_NEAR(static_cast<double>(DecodedAudioBytesOf(c.path, c.iStream)),
                    static_cast<double>(DecodeAllAudio(audio)), 256 * 2 * audio.GetInfo().iChannels);
    }
}

// A multiplex whose last programme is off the air: its picture's stream is listed and carries
// nothing. The picture, and the sound with it, are the programme still on.
TEST(InputStream, PictureIsTheLastStreamThatCarriesOne)
{
    const std::string path = FixturePath("off_air_programme.ts");
    const InputStream both(path.c_str(), false, false);
    ASSERT_TRUE(both.IsVideoPresent());
    EXPECT_EQ(320, both.GetInfo().iWidth);
    EXPECT_EQ(1, both.GetAudioTrack());
    EXPECT_EQ(1, InputStream(path.c_str(), false, true).GetAudioTrack());
    InputStream video(path.c_str(), true, false);
    EXPECT_EQ(CountedFrames(path, 0), DecodeAllPictures(video));
}

// A second picture after the film that the container does not mark to be played (a second angle,
// a cover added as a one-picture track) stays beside it: the film is converted. So it does where
// the muxer marks both, by its size.
TEST(InputStream, PictureIsTheStreamMarkedToBePlayedElseTheLargest)
{
    for (const char* szName : {"second_angle.mp4", "cover_track.mkv", "gst_second_angle.mp4"}) {
        SCOPED_TRACE(szName);
        const std::string path = FixturePath(szName);
        InputStream video(path.c_str(), true, false);
        EXPECT_EQ(320, video.GetInfo().iWidth);
        EXPECT_EQ(CountedFrames(path, 0), DecodeAllPictures(video));
    }
    // A master playlist's variants are one picture in several sizes, not a broadcast's
    // programmes: the largest, though listed first (the smaller one was taken).
    InputStream variants(FixturePath("hls_variants.m3u8").c_str(), false, false);
    EXPECT_EQ(320, variants.GetInfo().iWidth);
    EXPECT_TRUE(variants.IsAudioPresent());
}

// A picture that starts 8 s after the sound lies past what the libraries look at first: it is
// found further in, where the file failed with "no video" before; so is a sound that starts 8 s
// after the picture, where the file converted without sound.
TEST(InputStream, APictureThatStartsLongAfterTheSoundIsFound)
{
    for (const char* szName : {"late_picture.ts", "late_picture.mkv"}) {
        SCOPED_TRACE(szName);
        const std::string path = FixturePath(szName);
        const InputStream both(path.c_str(), false, false);
        ASSERT_TRUE(both.IsVideoPresent()) << both.GetVideoProblem();
        EXPECT_EQ(160, both.GetInfo().iWidth);
        EXPECT_TRUE(both.IsAudioPresent());
        InputStream video(path.c_str(), true, false);
        EXPECT_EQ(CountedFrames(path, LastStreamIndex(path, "video")), DecodeAllPictures(video));
    }
    // The same for a sound that starts 8 s after the picture: its second of sound is decoded.
    const std::string late = FixturePath("late_sound.ts");
    InputStream audio(late.c_str(), false, true);
    ASSERT_TRUE(audio.IsAudioPresent());
    EXPECT_EQ(16000, audio.GetInfo().iSampleRate);
    EXPECT_NEAR(static_cast<double>(DecodedAudioBytesOf(late, PlayedAudioStreamIndex(late))),
                static_cast<double>(DecodeAllAudio(audio)), (1152 + 256) * 2);
}

TEST(InputStream, AudioTracksAreListedWithTheirProperties)
{
    InputStream both(FixturePath("two_audio_default_first.mkv").c_str(), false, false);
    EXPECT_EQ(2, both.GetAudioTrackCount());
    EXPECT_EQ("aac, 2 ch, 44100 Hz, eng", both.GetAudioTrackDescription(1));
    EXPECT_EQ("aac, 1 ch, 22050 Hz", both.GetAudioTrackDescription(2));
    EXPECT_EQ("", both.GetAudioTrackDescription(0));
    EXPECT_EQ("", both.GetAudioTrackDescription(3));
    InputStream programmes(FixturePath("two_programmes.ts").c_str(), false, false);
    EXPECT_EQ("mp2, 2 ch, 44100 Hz, TV", programmes.GetAudioTrackDescription(1));
    EXPECT_EQ("mp2, 1 ch, 22050 Hz, Radio", programmes.GetAudioTrackDescription(2));
    EXPECT_EQ("mp2, 1 ch, 22050 Hz, eng, audio description",
              InputStream(FixturePath("audio_description.ts").c_str(), false, false).GetAudioTrackDescription(2));

    // Muxers write "und" for no language.
    EXPECT_EQ("aac, 1 ch, 22050 Hz",
              InputStream(FixturePath("two_audio.mp4").c_str(), false, false, 2).GetAudioTrackDescription(2));
    // Listed whether skipped or not decodable; only a decoded track is in use.
    InputStream videoOnly(FixturePath("two_audio.mp4").c_str(), true, false);
    EXPECT_EQ(2, videoOnly.GetAudioTrackCount());
    EXPECT_EQ(0, videoOnly.GetAudioTrack());
    InputStream undecodable(FixturePath("undecodable_audio.avi").c_str(), false, false);
    EXPECT_EQ(1, undecodable.GetAudioTrackCount());
    EXPECT_EQ(0, undecodable.GetAudioTrack());
    EXPECT_EQ("unknown codec, 1 ch, 8000 Hz, cannot be decoded", undecodable.GetAudioTrackDescription(1));
    EXPECT_EQ(0, InputStream(FixturePath("video_only.mp4").c_str(), false, false).GetAudioTrackCount());
}

TEST(InputStream, AudioTrackOutOfRangeIsRefused)
{
    // One past the last of two tracks, a negative number, and the first track of a file that has
    // none.
    const struct {
        const char* szFixture;
        int iTrack;
    } kCases[] = {{"two_audio.mp4", 3}, {"two_audio.mp4", -1}, {"video_only.mp4", 1}};
    for (const auto& c : kCases) {
        const std::string path = FixturePath(c.szFixture);
        EXPECT_EQ("Audio track not present.", ThrownText([&] { InputStream(path.c_str(), false, false, c.iTrack); }))
            << c.szFixture << " " << c.iTrack;
        // Without audio the number plays no part.
        EXPECT_EQ("", ThrownText([&] { InputStream(path.c_str(), true, false, c.iTrack); }));
    }
}

TEST(InputStream, DamagedFilesDecodeWhatTheyCan)
{
    for (const char* szName : {"truncated_faststart_50.mp4", "overwritten_middle.ts"}) {
        const std::string path = FixturePath(szName);
        // Two instances on the same file, each with its own read position: one can be drained
        // without moving the other, and SeekStreamsSync then places both.
        InputStream video(path.c_str(), true, false);
        InputStream audio(path.c_str(), false, true);
        const long long iFrames = DecodeAllPictures(video);
        EXPECT_GT(iFrames, 0) << szName;
        // Up to two pictures fewer than ffprobe counts are accepted, as decoders may differ on
        // what they give out around the damage.
        EXPECT_GE(iFrames, CountedFrames(path, LastStreamIndex(path, "video")) - 2) << szName;
        EXPECT_GT(DecodeAllAudio(audio), 0) << szName;
        // Seeking around in them lands somewhere and decoding goes on to the end.
        for (double t : {2.5, 0.5, 4.0})
            InputStream::SeekStreamsSync(video, audio, t + video.GetStartTime());
        // The input was drained above, so pictures can come only because the seeks moved it. In
        // the truncated file the last target of 4 s lies past the data, which ends near 3 s, and
        // there must still be a picture.
        EXPECT_GT(DecodeAllPictures(video), 0) << szName;
        DecodeAllAudio(audio);
        EXPECT_TRUE(audio.IsAllMediaEnded());
    }
}

TEST(InputStream, AfterTheEndAudioIsSilence)
{
    InputStream audio(FixturePath("audio_only.m4a").c_str(), false, false);
    DecodeAllAudio(audio);
    EXPECT_TRUE(audio.IsAudioEnded());
    // Filled with a value other than zero, so a buffer left untouched cannot pass for silence.
    std::vector<char> buffer(8192, 0x55);
    audio.DecodeNextAudioFrame(buffer.data(), 8192);
    EXPECT_EQ(std::vector<char>(8192, 0), buffer);
    // Being given silence must not make the input look as if it had sound again.
    EXPECT_TRUE(audio.IsAudioEnded());
    // Bad arguments have to throw even after the end, where a valid call would just fill the
    // buffer with zeros.
    EXPECT_EQ("Invalid buffer or buffer size on decoding audio.",
              ThrownText([&] { audio.DecodeNextAudioFrame(nullptr, 8192); }));
    EXPECT_EQ("Invalid buffer or buffer size on decoding audio.",
              ThrownText([&] { audio.DecodeNextAudioFrame(buffer.data(), 0); }));
}

TEST(InputStream, PositionIsThatOfTheStreamsPresent)
{
    const std::string path = FixturePath("h264_aac_25.mp4");
    InputStream video(path.c_str(), true, false);
    InputStream audio(path.c_str(), false, true);
    // 30 pictures at 25 a second cover 1.2 s, and 30 chunks of 8192 bytes cover 1.28 s even for
    // stereo at 48000 Hz. The limit of 0.3 s below leaves room for calls that give no picture yet.
    for (int i = 0; i < 30; ++i) {
        video.DecodeNextVideoFrame();
        char chunk[8192];
        audio.DecodeNextAudioFrame(chunk, sizeof chunk);
    }
    EXPECT_GT(video.GetVideoPosition(), 0.3);
    // Exact equality is meant: with one kind of media present, the common position is that
    // stream's own value.
    EXPECT_EQ(video.GetVideoPosition(), video.GetPosition());
    EXPECT_GT(audio.GetAudioPosition(), 0.3);
    EXPECT_EQ(audio.GetAudioPosition(), audio.GetPosition());
}

TEST(InputStream, AHandedOutPictureIsTheCallersToKeep)
{
    InputStream video(FixturePath("quadrants.mp4").c_str(), true, false);
    FramePtr frame;
    // The first calls may give nothing, so this asks until a picture comes. The assertion ends the
    // loop if the video runs out first.
    while (!(frame = video.DecodeNextVideoFrame()))
        ASSERT_FALSE(video.IsVideoEnded());
    // Top-left quadrant is red: high V (Cr) in YUV.
    EXPECT_GT(frame->data[2][0], 200);
    // A row may be padded, so row 200 starts at 200 times linesize, not 200 times the width; 300
    // is the column.
    EXPECT_GT(frame->data[0][frame->linesize[0] * 200 + 300], 200); // bottom-right white
}

namespace {
// The AMR audio of h263_amr.3gp rewritten with `iFramesPerPacket` AMR frames in each
// packet, as old phones store it (in Matroska: FFmpeg's own 3GP writer refuses such packets).
std::string RepackAmr(int iFramesPerPacket)
{
    const std::string in = FixturePath("h263_amr.3gp");
    const std::string out = TempOutputDir() + "/amr_packed.mkv";
    AVFormatContext* pIn = nullptr;
    if (avformat_open_input(&pIn, in.c_str(), nullptr, nullptr) < 0)
        return "";
    // From here the context is closed on each way out, including the early return below.
    InputFormatContextPtr input(pIn);
    avformat_find_stream_info(pIn, nullptr);
    const int iAudio = av_find_best_stream(pIn, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);

    AVFormatContext* pOut = nullptr;
    avformat_alloc_output_context2(&pOut, nullptr, "matroska", out.c_str());
    // avformat_free_context does not close the file behind pb, so that is done first, while the
    // context still exists.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> output(pOut, [](AVFormatContext* p) {
        avio_closep(&p->pb);
        avformat_free_context(p);
    });
    AVStream* pStream = avformat_new_stream(pOut, nullptr);
    avcodec_parameters_copy(pStream->codecpar, pIn->streams[iAudio]->codecpar);
    // The tag copied from the 3GP file belongs to that container. With 0 the Matroska muxer picks
    // its own instead of possibly refusing the stream.
    pStream->codecpar->codec_tag = 0;
    // Only a wish: avformat_write_header may put another time base in its place, which is why the
    // times are rescaled when a packet is written.
    pStream->time_base = pIn->streams[iAudio]->time_base;
    if (avio_open(&pOut->pb, out.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(pOut, nullptr) < 0)
        return "";

    PacketPtr packet(av_packet_alloc());
    std::vector<uint8_t> pending;
    int64_t iFirstPts = 0;
    int64_t iDuration = 0;
    int iFrames = 0;
    // Writes the collected frames as one packet and resets the bytes, duration and count for the
    // next group. It must not run before the header is written, since the output time base is
    // settled there.
    auto writePending = [&] {
        PacketPtr merged(av_packet_alloc());
        av_new_packet(merged.get(), static_cast<int>(pending.size()));
        std::copy(pending.begin(), pending.end(), merged->data);
        // The packet carries the time of its first frame and the summed duration: ten AMR frames
        // of 20 ms make 200 ms. Audio frames are not reordered, so decoding and presentation time
        // are the same.
        merged->pts = merged->dts = av_rescale_q(iFirstPts, pIn->streams[iAudio]->time_base, pStream->time_base);
        merged->duration = av_rescale_q(iDuration, pIn->streams[iAudio]->time_base, pStream->time_base);
        merged->stream_index = 0;
        // The muxer takes over the packet's data here and leaves it blank, so merged has only the
        // empty packet to free.
        av_interleaved_write_frame(pOut, merged.get());
        pending.clear();
        iDuration = 0;
        iFrames = 0;
    };
    while (av_read_frame(pIn, packet.get()) >= 0) {
        if (packet->stream_index == iAudio) {
            // The count is zero only at the start of a group, so the time kept is that of its
            // first frame.
            if (iFrames == 0)
                iFirstPts = packet->pts;
            pending.insert(pending.end(), packet->data, packet->data + packet->size);
            iDuration += packet->duration;
            if (++iFrames == iFramesPerPacket)
                writePending();
        }
        av_packet_unref(packet.get());
    }
    // The last group may be short. Dropping up to 9 frames of 160 samples would lose as much as
    // 2880 bytes, more than the 512 the test allows.
    if (iFrames > 0)
        writePending();
    // The file is closed by the deleter of output as the function returns, before the caller opens
    // it by the returned path.
    av_write_trailer(pOut);
    return out;
}
} // namespace

TEST(InputStream, PacketsOfManyAudioFramesDecodeWhole)
{
    const std::string path = RepackAmr(10);
    ASSERT_FALSE(path.empty());
    const CommandResult sizes =
        RunCommand({"ffprobe", "-v", "error", "-show_entries", "packet=size", "-of", "csv=p=0", path});
    // Proves that the packing took place, as the test would otherwise say nothing about large
    // packets. Only the first size is compared because the last packet may be smaller.
    ASSERT_EQ("320\n", sizes.output.substr(0, 4)); // ten 12.2 kbit/s frames of 32 bytes

    // ffmpeg's own decoder takes only the first frame of each such packet, so the measure
    // is the file as ffmpeg wrote it, one frame per packet.
    const std::string original = FixturePath("h263_amr.3gp");
    const long long iExpected = DecodedAudioBytesOf(original, LastStreamIndex(original, "audio"));
    InputStream audio(path.c_str(), false, true);
    // The margin is one mono chunk of 512 bytes for the padding at the end. Decoding just the
    // first of every ten frames would fall far outside it.
    EXPECT_NEAR(static_cast<double>(iExpected), static_cast<double>(DecodeAllAudio(audio)), 256 * 2);
}

TEST(InputStream, DurationIsWhatTheFileHolds)
{
    // No duration in the container: the packets are counted to the end (75 pictures of 0.04 s).
    const InputStream raw(FixturePath("raw_h264.h264").c_str(), false, false);
    EXPECT_NEAR(3.0, raw.GetDuration(), 1e-3);
    EXPECT_FALSE(raw.IsCutShort());
    // Cut in the middle: the index announces 6 s, the data ends near 3 s.
    const InputStream cut(FixturePath("truncated_faststart_50.mp4").c_str(), false, false);
    EXPECT_TRUE(cut.IsCutShort());
    EXPECT_NEAR(6.0, cut.GetClaimedDuration(), 1e-3);
    EXPECT_GT(cut.GetDuration(), 2.5);
    EXPECT_LT(cut.GetDuration(), 3.5);
    // Matroska and AVI keep their index at the end: what a cut one holds is read, as far as its
    // last picture (3.04 s and 1.84 s in Matroska). An index kept at the front lists only key
    // frames, the first one missing at 3 s where the data stops at 2 s. MXF, whose footer is
    // gone, holds pictures to 3.12 s. The AVIs' last 2 s take
    // most of their bytes: cut in half, they hold 5 s and 4.5 s of 6 s, not the 3 s their
    // bytes' share would be.
    for (const auto& [szName, dClaimed, dHeld] :
         {std::tuple{"h264_vorbis_cut.mkv", 5.0, 3.08}, std::tuple{"gst_h264_vorbis_cut.mkv", 3.0, 1.88},
          std::tuple{"index_first_cut.mkv", 5.0, 2.0}, std::tuple{"mpeg2_pcm_cut.mxf", 5.0, 3.12},
          std::tuple{"busy_end_cut.avi", 6.0, 5.04}, std::tuple{"gst_busy_end_cut.avi", 6.0, 4.52}}) {
        const InputStream partial(FixturePath(szName).c_str(), false, false);
        EXPECT_TRUE(partial.IsCutShort()) << szName;
        EXPECT_NEAR(dClaimed, partial.GetClaimedDuration(), 0.01) << szName;
        EXPECT_NEAR(dHeld, partial.GetDuration(), 0.05) << szName;
    }
    // Pictures on a clock of their own, 1000 hours after the sound (GStreamer's ASF): they start
    // with the sound, and the file lasts as long as its sound (4.4 s), not 1000 hours.
    const std::string stray = FixturePath("clock_gst.wmv");
    InputStream both(stray.c_str(), false, false);
    EXPECT_NEAR(4.4, both.GetDuration(), 0.1);
    InputStream video(stray.c_str(), true, false);
    FramePtr first;
    while (!first && !video.IsVideoEnded())
        first = video.DecodeNextVideoFrame();
    ASSERT_TRUE(first);
    EXPECT_NEAR(0.0, video.GetVideoPosition(), 0.05);
    // Media from 601 s on, kept by a remux of a recording: it lasts its 4 s, not 10 minutes.
    for (const char* szName : {"late_clock_copyts.mp4", "late_clock_copyts.mkv"}) {
        const InputStream late(FixturePath(szName).c_str(), false, false);
        EXPECT_NEAR(601.0, late.GetStartTime(), 1.0) << szName;
        EXPECT_NEAR(4.0, late.GetDuration(), 0.1) << szName;
        EXPECT_FALSE(late.IsCutShort()) << szName;
    }
}

// AVI keeps no times for its sound: the demuxer counts them from the bytes before, which at the
// mean rate of a varying one run up to 0.1 s ahead of the sound and back. Nothing is a hole:
// the sound is ffmpeg's decode, sample for sample, in time with the first packet.
TEST(InputStream, SoundOfVaryingRateInAviHasNoHoles)
{
    const std::string path = FixturePath("clock_gst_vbr_mp3.avi");
    const CommandResult pcm = RunCommand({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "s16le", "-"});
    ASSERT_GT(pcm.output.size(), size_t(2 * 44100 * 3.9));
    InputStream audio(path.c_str(), false, true);
    std::vector<char> ours(pcm.output.size());
    EXPECT_EQ(int(ours.size()), audio.ReadAudio(ours.data(), int(ours.size())));
    const size_t iSame = std::mismatch(ours.begin(), ours.end(), pcm.output.begin()).first - ours.begin();
    EXPECT_EQ(ours.size() / 2, iSame / 2) << "samples alike";
    char extra[4096];
    EXPECT_EQ(0, audio.ReadAudio(extra, sizeof extra));
}

// A range in such an AVI starts where its sound really is: the bytes before the time, counted at
// the mean rate, lie 0.8 s ahead there. Ours is ffmpeg's decode from the start at that sample,
// once the decoder has settled (one frame).
TEST(InputStream, SoundOfVaryingRateInAviSeeksToItsRealTime)
{
    const std::string path = FixturePath("clock_gst_vbr_mp3.avi");
    const CommandResult pcm = RunCommand({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "s16le", "-"});
    const auto* pWhole = reinterpret_cast<const int16_t*>(pcm.output.data());
    const size_t iWhole = pcm.output.size() / 2;
    for (const double dTime : {0.5, 2.5, 3.5}) {
        SCOPED_TRACE(dTime);
        InputStream audio(path.c_str(), false, true);
        ASSERT_TRUE(audio.SeekAccurate(dTime));
        std::vector<int16_t> ours(44100 / 4);
        ASSERT_EQ(int(ours.size() * 2), audio.ReadAudio(ours.data(), int(ours.size() * 2)));
        const size_t iFrom = static_cast<size_t>(std::lround(dTime * 44100));
        ASSERT_LT(iFrom + ours.size(), iWhole);
        size_t iSame = 0;
        for (size_t i = 1152; i < ours.size(); ++i)
            iSame += std::abs(ours[i] - pWhole[iFrom + i]) <= 1;
        EXPECT_EQ(ours.size() - 1152, iSame) << "samples alike after the first frame";
    }
}

namespace {
// Seconds into what the stream reads from now (at most four seconds) at which each 1000 Hz beep
// starts: its first loud sample after a quiet of a tenth of a second or more.
std::vector<double> BeepsIn(InputStream& audio)
{
    const int iRate = audio.GetInfo().iSampleRate;
    const int iChannels = audio.GetInfo().iChannels;
    std::vector<int16_t> samples(static_cast<size_t>(4 * iRate * iChannels));
    const int iRead = audio.ReadAudio(samples.data(), int(samples.size() * 2)) / 2 / iChannels;
    std::vector<double> beeps;
    int iQuiet = iRate;
    for (int i = 0; i < iRead; ++i) {
        if (std::abs(samples[static_cast<size_t>(i * iChannels)]) > 1000) {
            if (iQuiet >= iRate / 10)
                beeps.push_back(double(i) / iRate);
            iQuiet = 0;
        } else {
            ++iQuiet;
        }
    }
    return beeps;
}
} // namespace

// A muxer that times AVI pictures as the decoder hands them out starts the sound as late as the
// decoder holds pictures back (with B-frames, one to three frames): the beeps are where they are
// in the file written without that, from the start and in a range, both ways of counting sound.
TEST(InputStream, SoundStartedLateForTheDecodersHoldKeepsWithThePictures)
{
    const struct {
        const char* szLate;
        const char* szReference;
    } kCases[] = {{"beeps_late.avi", "beeps_bframes.avi"}, {"beeps_gst_late.avi", "beeps_gst_bframes.avi"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szLate);
        for (const double dFrom : {0.0, 2.0}) {
            SCOPED_TRACE(dFrom);
            // As a conversion reads them: the sound lined up with the start, or seeked.
            InputStream lateInput(FixturePath(c.szLate).c_str(), false, true);
            InputStream referenceInput(FixturePath(c.szReference).c_str(), false, true);
            for (InputStream* pAudio : {&lateInput, &referenceInput}) {
                if (dFrom > 0.0)
                    ASSERT_TRUE(pAudio->SeekAccurate(dFrom));
                else
                    pAudio->AlignAudioTo(pAudio->GetStartTime());
            }
            const std::vector<double> reference = BeepsIn(referenceInput);
            const std::vector<double> late = BeepsIn(lateInput);
            ASSERT_FALSE(reference.empty());
            ASSERT_NEAR(0.5, reference.front(), 0.05);
            ASSERT_FALSE(late.empty());
            EXPECT_NEAR(reference.front(), late.front(), 0.002);
        }
    }
}

namespace {
// After seeks to 1.3, 2.0 and 2.7 s the next beep is where the whole sound has it; the whole sound's
// beeps are returned, in seconds from the input's start.
std::vector<double> ExpectRangesKeepTheBeeps(const std::string& path,
                                             const std::vector<double>& froms = {1.3, 2.0, 2.7})
{
    InputStream wholeInput(path.c_str(), false, true);
    wholeInput.AlignAudioTo(wholeInput.GetStartTime());
    const std::vector<double> whole = BeepsIn(wholeInput);
    EXPECT_EQ(4u, whole.size());
    for (const double dFrom : froms) {
        SCOPED_TRACE(dFrom);
        InputStream rangeInput(path.c_str(), false, true);
        EXPECT_TRUE(rangeInput.SeekAccurate(rangeInput.GetStartTime() + dFrom));
        const std::vector<double> range = BeepsIn(rangeInput);
        const auto next = std::lower_bound(whole.begin(), whole.end(), dFrom);
        if (range.empty() || next == whole.end()) {
            ADD_FAILURE() << "no beep after " << dFrom;
            continue;
        }
        EXPECT_NEAR(*next - dFrom, range.front(), 0.002);
    }
    return whole;
}
} // namespace

// A seek into a DVD's packs lands inside a sound frame, and a film's later files start inside
// one: the parser gives its tail the pack's time and counts the frames after it one late. A
// range's beeps, and those of the film's part, are where the whole sound has them.
TEST(InputStream, SoundFromInsideASplitFrameKeepsItsTime)
{
    const std::vector<double> whole = ExpectRangesKeepTheBeeps(FixturePath("beeps_ac3.vob"));
    InputStream partInput(FixturePath("beeps_ac3_cut.vob").c_str(), false, true);
    partInput.AlignAudioTo(partInput.GetStartTime());
    const std::vector<double> part = BeepsIn(partInput);
    ASSERT_FALSE(part.empty());
    const double dPartStart =
        partInput.GetStartTime() - InputStream(FixturePath("beeps_ac3.vob").c_str(), false, true).GetStartTime();
    const auto next = std::lower_bound(whole.begin(), whole.end(), dPartStart);
    ASSERT_GT(dPartStart, 0.5);
    ASSERT_NE(whole.end(), next);
    EXPECT_NEAR(*next, dPartStart + part.front(), 0.002);
}

// AMR packets are split into their frames for the decoder: each keeps its time, so that a seek
// drops the sound before the time asked for (a range's sound came 0.22 s late, its preroll).
TEST(InputStream, AmrSoundAfterASeekKeepsItsTime)
{
    ExpectRangesKeepTheBeeps(FixturePath("beeps_amr.3gp"));
}

// After a seek in the ffmpeg CLI's HLS of MPEG-TS the library gives the first sound frames of the
// segment no time: they are dated back from the first frame that has one (a range's sound came
// as late as the time lies after the segment's start).
TEST(InputStream, SoundAfterASeekInAPlaylistKeepsItsTime)
{
    ExpectRangesKeepTheBeeps(FixturePath("beeps_hls.m3u8"));
}

// GStreamer's muxers index only the picture's key frames. An input that decodes only the sound
// seeks by the picture all the same (a range had no sound at all, or the sound of the file's
// start).
TEST(InputStream, SoundOfAFileIndexedByThePictureSeeks)
{
    for (const char* szName : {"beeps_gst.mkv", "beeps_gst.webm", "beeps_gst_pcm.avi"}) {
        SCOPED_TRACE(szName);
        ExpectRangesKeepTheBeeps(FixturePath(szName));
    }
}

// GStreamer's ASF holds all its sound before its pictures, and its index follows the pictures:
// a seek by the sound landed after the time, and a range had no sound.
// GStreamer's ASF writes all its sound first and indexes by the pictures: a seek lands on the
// last sound packet (less than a second late from 3.2 s), or past it (where the demuxer drops
// some of the packets after the sound).
TEST(InputStream, SoundThatTheIndexDoesNotFollowSeeks)
{
    ExpectRangesKeepTheBeeps(FixturePath("beeps_gst.wmv"), {1.3, 2.0, 2.7, 3.2});

    const std::string clock = FixturePath("clock_gst.wmv");
    const auto secondsOfSound = [&clock](double dFrom) {
        InputStream audio(clock.c_str(), false, true);
        if (dFrom > 0.0)
            EXPECT_TRUE(audio.SeekAccurate(audio.GetStartTime() + dFrom));
        else
            audio.AlignAudioTo(audio.GetStartTime());
        std::vector<int16_t> samples(static_cast<size_t>(audio.GetInfo().iSampleRate * audio.GetInfo().iChannels));
        int64_t llBytes = 0;
        while (const int iBytes = audio.ReadAudio(samples.data(), static_cast<int>(samples.size() * 2)))
            llBytes += iBytes;
        return double(llBytes) / 2 / audio.GetInfo().iChannels / audio.GetInfo().iSampleRate;
    };
    const double dWhole = secondsOfSound(0.0);
    ASSERT_GT(dWhole, 4.0);
    for (const double dFrom : {0.5, 2.0})
        EXPECT_NEAR(secondsOfSound(dFrom), dWhole - dFrom, 0.05) << "from " << dFrom;
}

namespace {
// The tone of a stretch of mono sound: 440 or 880 Hz, whichever is the stronger by far; 0 for
// silence, -1 for neither.
int ToneOf(const int16_t* pSamples, int iCount, int iRate)
{
    const auto energy = [&](double dFrequency) {
        double dCos = 0.0;
        double dSin = 0.0;
        for (int i = 0; i < iCount; ++i) {
            dCos += pSamples[i] * std::cos(2 * M_PI * dFrequency * i / iRate);
            dSin += pSamples[i] * std::sin(2 * M_PI * dFrequency * i / iRate);
        }
        return dCos * dCos + dSin * dSin;
    };
    if (std::all_of(pSamples, pSamples + iCount, [](int16_t iSample) { return std::abs(iSample) < 30; }))
        return 0;
    const double dLow = energy(440);
    const double dHigh = energy(880);
    return dLow > 10 * dHigh ? 440 : dHigh > 10 * dLow ? 880 : -1;
}
} // namespace

// A broadcast moves its sound to another stream when its programme tables change (from the
// ffmpeg CLI, with the clock running on, and back again; from GStreamer, two recordings joined):
// the sound goes on in the new stream. A hole in the track taken stays silence where another
// track runs beside it.
TEST(InputStream, SoundFollowsABroadcastToTheStreamItMovesTo)
{
    struct tStretch {
        double dFrom, dTo;
        int iTone;
    };
    const struct {
        const char* szName;
        std::vector<tStretch> stretches;
    } cases[] = {{"sound_moves.ts", {{0, 3, 440}, {3, 6, 880}, {6, 9, 440}}},
                 {"gst_sound_moves.ts", {{0, 3, 440}, {3, 6, 880}}},
                 {"sound_hole_beside.ts", {{0, 1, 880}, {1, 2.5, 0}, {2.5, 4, 880}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        InputStream audio(FixturePath(c.szName).c_str(), false, true);
        const int iRate = audio.GetInfo().iSampleRate;
        ASSERT_EQ(1, audio.GetInfo().iChannels);
        std::vector<int16_t> samples(iRate * 12);
        const int iBytes = audio.ReadAudio(samples.data(), static_cast<int>(samples.size() * 2));
        EXPECT_NEAR(c.stretches.back().dTo, iBytes / 2.0 / iRate, 0.15) << "seconds of sound";
        for (const tStretch& stretch : c.stretches) {
            // Quarter seconds well inside each stretch.
            for (double t = stretch.dFrom + 0.1; t + 0.35 < stretch.dTo; t += 0.25)
                EXPECT_EQ(stretch.iTone, ToneOf(&samples[static_cast<size_t>(t * iRate)], iRate / 4, iRate))
                    << "at " << t << " s";
        }
    }
    // A range that starts while the sound is on the other stream, or back on the first.
    for (const auto& [dTime, iTone] : {std::pair{4.0, 880}, std::pair{7.0, 440}, std::pair{1.0, 440}}) {
        InputStream audio(FixturePath("sound_moves.ts").c_str(), false, true);
        ASSERT_TRUE(audio.SeekAccurate(audio.GetStartTime() + dTime));
        const int iRate = audio.GetInfo().iSampleRate;
        std::vector<int16_t> samples(iRate / 2);
        ASSERT_EQ(iRate, audio.ReadAudio(samples.data(), iRate));
        EXPECT_EQ(iTone, ToneOf(samples.data(), iRate / 2, iRate)) << "from " << dTime << " s";
        // From the first sample: the gap where the sound moved lies before the time, and its
        // silence goes with what is dropped before it.
        EXPECT_EQ(iTone, ToneOf(samples.data(), iRate / 40, iRate)) << "the first 25 ms from " << dTime << " s";
    }
}

// A track the user chose that the tables list only later (a broadcast's second language from a
// programme's start on): silence until its sound comes, then its sound. Its shape is not known
// when the file opens, and the sound is given in one that any converts to.
TEST(InputStream, AChosenTrackListedOnlyLaterIsSilenceUntilItComes)
{
    InputStream audio(FixturePath("late_second_track.ts").c_str(), false, true, 2);
    ASSERT_TRUE(audio.IsAudioPresent());
    const tMediaInfo info = audio.GetInfo();
    EXPECT_FALSE(info.bAudioShapeKnown);
    audio.AlignAudioTo(audio.GetStartTime()); // as a conversion from the start does
    std::vector<int16_t> samples(info.iSampleRate * info.iChannels * 8);
    const int iBytes = audio.ReadAudio(samples.data(), static_cast<int>(samples.size() * 2));
    const int iFrames = iBytes / 2 / info.iChannels;
    EXPECT_NEAR(6.0, double(iFrames) / info.iSampleRate, 0.15) << "seconds of sound";
    std::vector<int16_t> mono(iFrames);
    for (int i = 0; i < iFrames; ++i)
        mono[i] = samples[size_t(i) * info.iChannels];
    for (double t = 0.1; t + 0.25 < 6.0; t += 0.25) {
        if (t > 2.8 && t < 3.2)
            continue;
        EXPECT_EQ(t < 3.0 ? 0 : 880,
                  ToneOf(&mono[static_cast<size_t>(t * info.iSampleRate)], info.iSampleRate / 4, info.iSampleRate))
            << "at " << t << " s";
    }
}

TEST(InputStream, AHoleInTheSoundBecomesSilence)
{
    const std::string path = FixturePath("audio_gap.mkv");
    InputStream audio(path.c_str(), false, true);
    // Room for 4 s of mono at 8000 Hz, more than the 3 s expected, so reading stops at the end of
    // the sound and not at the end of the buffer.
    std::vector<int16_t> samples(8000 * 4);
    const int iBytes = audio.ReadAudio(samples.data(), static_cast<int>(samples.size() * 2));
    // 3 s are 48000 bytes, give or take 256. The count must leave out the unused rest of the
    // buffer, unlike the chunks of DecodeNextAudioFrame, which are padded with silence.
    EXPECT_NEAR(3.0 * 8000 * 2, iBytes, 2 * 128);
    // Loudness of a stretch given in seconds: 0.1 to 1.0 covers samples 800 to 7999. The end must
    // lie after the start, or the division is by zero. Summing in double avoids the overflow an
    // int would run into.
    const auto rms = [&](double dFrom, double dTo) {
        double dSum = 0.0;
        for (int i = static_cast<int>(dFrom * 8000); i < static_cast<int>(dTo * 8000); ++i)
            dSum += double(samples[i]) * samples[i];
        return std::sqrt(dSum / ((dTo - dFrom) * 8000));
    };
    EXPECT_GT(rms(0.1, 1.0), 1000.0);
    // Exactly zero, since the hole is filled and not decoded. The stretch stays inside the hole,
    // clear of the sound on both sides.
    EXPECT_EQ(0.0, rms(1.05, 2.03));
    // What follows the hole is where its timestamps put it: ffmpeg's decode runs the hole
    // together, so its sample at t - 1.024 s is ours at t.
    const CommandResult pcm = RunCommand({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "s16le", "-"});
    const int16_t* pFfmpeg = reinterpret_cast<const int16_t*>(pcm.output.data());
    // Guards the reads below, which reach sample 9408 + 256 of ffmpeg's output, 19328 bytes in.
    ASSERT_GT(pcm.output.size(), size_t(2 * (1.176 * 8000 + 256)));
    // Our sample 17600 (2.2 s) is compared with ffmpeg's 9408 (1.176 s). They are 8192 samples
    // apart, the 1.024 s of the hole, and a shift by a single sample would already show.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(pFfmpeg[int(1.176 * 8000) + i], samples[int(2.2 * 8000) + i]) << i;
}
