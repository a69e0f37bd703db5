/*
 * Runs the output writer end to end: records describe the wanted file, synthetic clips are written
 * into temporary files, and probes and decoders then examine the result. Destroying the stream
 * finishes the file, so a file is examined only after the helper or inner scope that owns its
 * stream has ended. Refusals are checked by the MediaError text, one for a stream that cannot be
 * opened and another for a picture that cannot be written. A table of kinds drives the main test;
 * the remaining tests cover limits and failures one at a time.
 */
#include "engine/OutputStream.h"
#include "engine/MediaError.h"
#include "tests/engine/SyntheticClip.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Oracle.h"
#include "tests/support/TopLevelBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
const char* const CANT_CREATE = "Can't create output stream with this parameters.";

// The initializer follows the field order of tCodecParams, which differs from the parameter order
// here: the audio bitrate comes first there and near the end here. Neighbouring fields are plain
// numbers, so a swapped pair would still compile. The values 256000 and 12 are the same for all
// records in these tests.
tCodecParams Record(enumOutputCodec eKind, int iWidth, int iHeight, int iFps, int iRate, int iChannels,
                    int iAudioBitrate, bool bAudio = true)
{
    return tCodecParams{iAudioBitrate, iChannels, iRate, 256000, 12, iFps, iWidth, iHeight, bAudio, eKind};
}

std::string OutPath(const std::string& name)
{
    return TempOutputDir() + "/" + name;
}

// Writes a short clip into a new file; the stream is finished when this returns.
tWrittenClip Convert(const std::string& path, const tCodecParams& params, double dSeconds = 2.0)
{
    OutputStream output(path.c_str(), params);
    return WriteClip(output, params, params.iWidth, params.iHeight, params.iFps, dSeconds);
}

// When the constructor succeeds, the returned placeholder equals no expected message, so the
// comparison in the caller fails with a readable text.
std::string ThrownBy(const std::string& path, const tCodecParams& params)
{
    try {
        OutputStream output(path.c_str(), params);
    } catch (const MediaError& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

// Counts the entries Linux lists for this process. The iterator itself holds a descriptor open
// while it counts, so the number is only good for comparing two calls.
int OpenFileDescriptors()
{
    int iCount = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++iCount;
    }
    return iCount;
}

// These kinds share the box layout that starts with ftyp, so the order of moov and mdat can be
// checked for them.
bool IsIndexFirstKind(enumOutputCodec eKind)
{
    return eKind == OUTPUT_MP4 || eKind == OUTPUT_PSP || eKind == OUTPUT_MOV || eKind == OUTPUT_3GP ||
        eKind == OUTPUT_3G2;
}

// A probe that yields nothing counts as 0 frames, so the caller sees a wrong number instead of an
// error from indexing null.
size_t CountFrames(const std::string& path, const std::string& selector)
{
    const auto frames = ProbeFrames(path, selector);
    return frames.is_null() ? 0 : frames["frames"].size();
}
} // namespace

// One row of the table behind EachKind: the record to convert and what the probes must report for
// it. The row's name also becomes the file extension and the suffix of the test name, so it has to
// be unique and alphanumeric.
struct tKindCase {
    const char* szName;
    tCodecParams params;
    const char* szVideoCodec;
    const char* szAudioCodec;
    // Samples per channel in one encoder frame; it sets how far the decoded length may be off.
    int iAudioFrameSamples;
    const char* szGStreamer; // pipeline after filesrc; null when GStreamer is not asked
    // The default lets rows leave this out; the swf row alone sets it to false.
    bool bVideoListedFirst = true;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// tKindCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const tKindCase& c, std::ostream* os)
{
    *os << c.szName;
}

class EachKind : public testing::TestWithParam<tKindCase> {};

TEST_P(EachKind, WritesAFileThatOthersRead)
{
    const tKindCase& c = GetParam();
    const std::string path = OutPath(std::string("kind.") + c.szName);
    const tWrittenClip clip = Convert(path, c.params);

    const auto probe = ProbeFile(path);
    ASSERT_FALSE(probe.is_null());
    // A DVD's navigation packets show as a data stream of their own; only media streams count.
    std::vector<nlohmann::json> streams;
    for (const auto& stream : probe["streams"])
        if (stream["codec_type"] != "data")
            streams.push_back(stream);
    // This has to be an ASSERT, because the checks below index both entries.
    ASSERT_EQ(streams.size(), 2u);
    // SWF declares its sound stream in the file header, ahead of the video's definition.
    if (!c.bVideoListedFirst)
        std::swap(streams[0], streams[1]);
    EXPECT_EQ(streams[0]["codec_type"], "video");
    EXPECT_EQ(streams[0]["codec_name"], c.szVideoCodec);
    EXPECT_EQ(streams[0]["width"], c.params.iWidth);
    EXPECT_EQ(streams[0]["height"], c.params.iHeight);
    // The probe gives the rate as a fraction such as "25/1". The 3gp and 3g2 rows stay at or below
    // 15 fps, since a higher rate would be capped and no longer match the record.
    EXPECT_EQ(streams[0]["r_frame_rate"], std::to_string(c.params.iFps) + "/1");
    EXPECT_EQ(streams[1]["codec_type"], "audio");
    EXPECT_EQ(streams[1]["codec_name"], c.szAudioCodec);
    EXPECT_EQ(streams[1]["sample_rate"], std::to_string(c.params.iAudioSampleRate));
    EXPECT_EQ(streams[1]["channels"], c.params.iAudioChannels);

    EXPECT_EQ(DecodeErrors(path), "");
    const std::vector<std::string> boxes = TopLevelBoxes(path);
    if (IsIndexFirstKind(c.params.eOutputCodec)) {
        // Phones start playing before the whole file is read: the index comes before the media.
        ASSERT_GE(boxes.size(), 3u);
        EXPECT_EQ(boxes.front(), "ftyp");
        const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
        // If moov is absent, the left side is end() and the comparison fails, so a missing index
        // is caught here as well.
        EXPECT_LT(moov, std::find(boxes.begin(), boxes.end(), "mdat"));
        EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "moov"), 1);
        EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "(cut)"), 0);
    }
    if (c.szGStreamer) {
        EXPECT_TRUE(GStreamerPlays(path, c.szGStreamer));
    }
    EXPECT_EQ(CountFrames(path, "v:0"), static_cast<size_t>(clip.iPictures));
    // Two bytes per 16-bit sample: AAC stereo gives 2 * 1024 * 2 = 4096 bytes, AMR mono 2 * 160 *
    // 1 = 320. One frame of difference is allowed because an incomplete last frame is not written.
    const long long llFrameBytes = 2LL * c.iAudioFrameSamples * c.params.iAudioChannels;
    const long long llDecoded = DecodedAudioBytes(path);
    EXPECT_LE(std::llabs(llDecoded - clip.llAudioBytes), llFrameBytes);
}

// Each branch needs its own queue: it gives the branch a thread, so the demuxer does not block on
// one sink while the other still waits for data. fakesink discards the output, which leaves
// demuxing and decoding as the things tested.
const char* const GST_QT_MPEG4_AAC =
    "qtdemux name=d d.video_0 ! queue ! avdec_mpeg4 ! fakesink d.audio_0 ! queue ! avdec_aac ! fakesink";
const char* const GST_QT_H263_AMR =
    "qtdemux name=d d.video_0 ! queue ! avdec_h263 ! fakesink d.audio_0 ! queue ! amrnbdec ! fakesink";
const char* const GST_FLV =
    "flvdemux name=d d.video ! queue ! avdec_flv ! fakesink d.audio ! queue ! mpegaudioparse ! avdec_mp3 ! fakesink";

// The lambda names each test after its row, so a single kind can be picked with a filter on, say,
// "vob" instead of an index.
INSTANTIATE_TEST_SUITE_P(
    OutputStream, EachKind,
    testing::Values(
        tKindCase{"mp4", Record(OUTPUT_MP4, 320, 240, 25, 44100, 2, 128000), "mpeg4", "aac", 1024, GST_QT_MPEG4_AAC},
        tKindCase{"3gp", Record(OUTPUT_3GP, 176, 144, 15, 8000, 1, 12200), "h263", "amr_nb", 160, GST_QT_H263_AMR},
        tKindCase{"3g2", Record(OUTPUT_3G2, 128, 96, 10, 8000, 1, 4750), "h263", "amr_nb", 160, GST_QT_H263_AMR},
        tKindCase{"mpg", Record(OUTPUT_MPG, 352, 288, 25, 44100, 2, 192000), "mpeg1video", "mp2", 1152, nullptr},
        tKindCase{"m2v", Record(OUTPUT_M2V, 352, 288, 25, 48000, 2, 192000), "mpeg2video", "mp2", 1152, nullptr},
        tKindCase{"vob", Record(OUTPUT_VOB, 720, 576, 25, 48000, 2, 192000), "mpeg2video", "mp2", 1152, nullptr},
        tKindCase{"psp", Record(OUTPUT_PSP, 320, 240, 30, 48000, 2, 96000), "mpeg4", "aac", 1024, GST_QT_MPEG4_AAC},
        tKindCase{"mov", Record(OUTPUT_MOV, 320, 240, 25, 44100, 1, 64000), "mpeg4", "aac", 1024, GST_QT_MPEG4_AAC},
        tKindCase{"swf", Record(OUTPUT_SWF, 320, 240, 25, 22050, 1, 64000), "flv1", "mp3", 1152, nullptr, false},
        tKindCase{"flv", Record(OUTPUT_FLV, 320, 240, 25, 44100, 2, 128000), "flv1", "mp3", 1152, GST_FLV}),
    [](const testing::TestParamInfo<tKindCase>& info) { return std::string(info.param.szName); });

TEST(OutputStream, RefusesWhatCannotBecomeAnOpenOutput)
{
    // The same values convert successfully in the table of kinds, so in the rows that use this
    // record only the path can be the cause of the refusal.
    const tCodecParams qcif3gp = Record(OUTPUT_3GP, 176, 144, 15, 8000, 1, 12200);
    const std::string dir = TempOutputDir();
    // /dev/full can be opened but fails each write with "no space left", so those two rows require
    // the constructor to write to the file itself and to notice the error. The other rows carry a
    // kind, size, bitrate, frame rate or sample rate that the chosen output does not take.
    const struct {
        const char* szWhat;
        std::string path;
        tCodecParams params;
    } cases[] = {
        {"missing folder", dir + "/no/such/folder/out.3gp", qcif3gp},
        {"folder nobody may create files in", "/proc/out.3gp", qcif3gp},
        {"full disk", "/dev/full", qcif3gp},
        {"full disk, mp4", "/dev/full", Record(OUTPUT_MP4, 320, 240, 25, 44100, 2, 128000)},
        {"kind above 9", dir + "/kind10.out", Record(static_cast<enumOutputCodec>(10), 320, 240, 25, 44100, 2, 128000)},
        {"negative kind", dir + "/kind-1.out",
         Record(static_cast<enumOutputCodec>(-1), 320, 240, 25, 44100, 2, 128000)},
        {"size H.263 has not", dir + "/qvga.3gp", Record(OUTPUT_3GP, 320, 240, 15, 8000, 1, 12200)},
        {"width and height of two sizes", dir + "/mixed.3g2", Record(OUTPUT_3G2, 176, 288, 15, 8000, 1, 12200)},
        {"AMR rate outside the eight", dir + "/rate.3gp", Record(OUTPUT_3GP, 176, 144, 15, 8000, 1, 64000)},
        {"AMR rate checked without audio", dir + "/rate-na.3gp",
         Record(OUTPUT_3GP, 176, 144, 15, 8000, 1, 64000, false)},
        {"MPEG-1 at 15 fps", dir + "/fps.mpg", Record(OUTPUT_MPG, 352, 288, 15, 44100, 2, 192000)},
        {"MPEG-2 at 15 fps in TS", dir + "/fps.m2v", Record(OUTPUT_M2V, 352, 288, 15, 48000, 2, 192000)},
        {"MPEG-2 at 15 fps in VOB", dir + "/fps.vob", Record(OUTPUT_VOB, 352, 288, 15, 48000, 2, 192000)},
        {"sample rate FLV cannot carry", dir + "/rate.flv", Record(OUTPUT_FLV, 320, 240, 25, 32000, 2, 128000)},
    };
    for (const auto& c : cases) {
        // C++ does not run the destructor of an object whose constructor threw, so the constructor
        // must close what it had opened. The count is taken anew for each case, which ties a
        // leaked descriptor to the row that caused it.
        const int iOpenBefore = OpenFileDescriptors();
        EXPECT_EQ(ThrownBy(c.path, c.params), CANT_CREATE) << c.szWhat;
        EXPECT_EQ(OpenFileDescriptors(), iOpenBefore) << c.szWhat;
    }
}

TEST(OutputStream, RefusesAFolderWithoutWritePermission)
{
    // Permission bits do not stop root, so the folder below would accept the file and the test
    // would prove nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write into any folder; /proc stands in for it in the test above";
    const std::string dir = OutPath("read-only");
    // Mode 0555 allows listing and entering the folder but not creating files in it. mkdir also
    // fails if the folder already exists, hence the ASSERT.
    ASSERT_EQ(mkdir(dir.c_str(), 0555), 0);
    EXPECT_EQ(ThrownBy(dir + "/out.3gp", Record(OUTPUT_3GP, 176, 144, 15, 8000, 1, 12200)), CANT_CREATE);
}

TEST(OutputStream, MpegKindsWriteAtAStandardFrameRate)
{
    // The same three kinds are refused at 15 fps in the table of refusals; here they get 25, which
    // they take.
    for (const enumOutputCodec eKind : {OUTPUT_MPG, OUTPUT_M2V, OUTPUT_VOB}) {
        const std::string path = OutPath("fps25." + GetFileExtFromCodecID(eKind));
        Convert(path, Record(eKind, 352, 288, 25, 48000, 2, 192000), 0.5);
        EXPECT_EQ(DecodeErrors(path), "") << path;
        // Half a second at 25 fps is 12.5 pictures, and the fraction is not written.
        EXPECT_EQ(CountFrames(path, "v:0"), 12u) << path;
    }
}

TEST(OutputStream, ThreeGPFrameRateIsCappedAtFifteen)
{
    for (const enumOutputCodec eKind : {OUTPUT_3GP, OUTPUT_3G2}) {
        // Both rates lie above the cap, and they differ so that the result cannot depend on one
        // particular input rate.
        const tCodecParams params = Record(eKind, 176, 144, eKind == OUTPUT_3GP ? 30 : 25, 8000, 1, 12200);
        const std::string path = OutPath("capped." + GetFileExtFromCodecID(eKind));
        Convert(path, params, 1.0);
        const auto probe = ProbeFile(path);
        ASSERT_FALSE(probe.is_null());
        EXPECT_EQ(probe["streams"][0]["r_frame_rate"], "15/1");
        // The cap applies to the stream in the file; the caller's record keeps the rate it asked
        // for.
        EXPECT_EQ(params.iFps, eKind == OUTPUT_3GP ? 30 : 25);
    }
}

TEST(OutputStream, WithoutAudioTheFileHasOnlyVideo)
{
    // The AMR rate of a video-only 3GP record must still be one of the eight.
    const tCodecParams records[] = {Record(OUTPUT_3GP, 176, 144, 15, 8000, 1, 12200, false),
                                    Record(OUTPUT_MP4, 320, 240, 25, 44100, 2, 128000, false)};
    for (const auto& params : records) {
        const std::string path = OutPath("video-only." + GetFileExtFromCodecID(params.eOutputCodec));
        {
            OutputStream output(path.c_str(), params);
            WriteClip(output, params, params.iWidth, params.iHeight, params.iFps, 1.0);
            // 4096 samples of two bytes make the 8192 bytes passed below. A stream opened without
            // audio has to accept the call and write nothing from it.
            const std::vector<int16_t> ignored(4096);
            output.WriteNextAudioFrame(ignored.data(), 8192);
        }
        const auto probe = ProbeFile(path);
        ASSERT_FALSE(probe.is_null());
        // Exactly one stream shows that neither the clip nor the extra audio call created a sound
        // track.
        ASSERT_EQ(probe["streams"].size(), 1u);
        EXPECT_EQ(probe["streams"][0]["codec_type"], "video");
        EXPECT_EQ(DecodeErrors(path), "");
    }
}

TEST(OutputStream, AudioIsCutIntoWholeEncoderFrames)
{
    // AAC stereo takes 1024 samples, 4096 bytes, per frame.
    const tCodecParams params = Record(OUTPUT_MP4, 320, 240, 25, 44100, 2, 128000);
    // One second of 16-bit stereo is 44100 * 2 * 2 = 176400 bytes, far more than the 16384 read
    // from it below.
    const std::vector<int16_t> tone = MakeTone(44100, 2, 1.0);
    const uint8_t* pBytes = reinterpret_cast<const uint8_t*>(tone.data());
    FramePtr picture = CreateFrame(320, 240, AV_PIX_FMT_YUV420P);
    PaintPicture(picture.get(), 0);

    const std::string wholePath = OutPath("chunks-whole.mp4");
    {
        OutputStream output(wholePath.c_str(), params);
        output.WriteNextVideoFrame(picture.get());
        output.WriteNextAudioFrame(pBytes, 8192);
        // 100 bytes do not fill a frame, so the stream has to keep them until the next call. With
        // the 8092 bytes that follow they make 8192, two whole frames, after the two from the
        // first call. The total of 16384 bytes comes out only if nothing is lost or padded between
        // calls.
        output.WriteNextAudioFrame(pBytes + 8192, 100);
        output.WriteNextAudioFrame(pBytes + 8292, 8092);
    }
    // Held-back frames are written at the end too: all four frames are in the file.
    EXPECT_EQ(DecodedAudioBytes(wholePath), 16384);
    EXPECT_EQ(DecodeErrors(wholePath), "");

    const std::string partPath = OutPath("chunks-part.mp4");
    {
        OutputStream output(partPath.c_str(), params);
        output.WriteNextVideoFrame(picture.get());
        // 5096 bytes hold one frame of 4096 and 1000 bytes that never become a second one.
        output.WriteNextAudioFrame(pBytes, 4096 + 1000);
    }
    // The partial frame at the end is dropped, not padded.
    EXPECT_EQ(DecodedAudioBytes(partPath), 4096);
}

TEST(OutputStream, APictureOfAnotherSizeIsRefusedAndTheFileStillFinishes)
{
    const tCodecParams params = Record(OUTPUT_3GP, 176, 144, 15, 8000, 1, 12200);
    const std::string path = OutPath("wrong-size.3gp");
    {
        OutputStream output(path.c_str(), params);
        // Valid pictures go in first, so the refusals hit a stream that is already in use: 0.5 s
        // at 15 fps gives 7.5, hence 7 pictures.
        WriteClip(output, params, 176, 144, 15, 0.5);
        FramePtr small = CreateFrame(128, 96, AV_PIX_FMT_YUV420P);
        FramePtr rgb = CreateFrame(176, 144, AV_PIX_FMT_RGB24);
        // A newly allocated frame has no size, format or buffers, which makes it a different case
        // from a null pointer.
        FramePtr empty(av_frame_alloc());
        // Each of the four differs from the record in its own way: size, pixel format, no content,
        // no frame at all. The stream stays open throughout, so a refusal must leave it able to
        // take the next call.
        for (AVFrame* wrong : {small.get(), rgb.get(), empty.get(), static_cast<AVFrame*>(nullptr)}) {
            try {
                output.WriteNextVideoFrame(wrong);
                ADD_FAILURE() << "nothing thrown";
            } catch (const MediaError& error) {
                EXPECT_STREQ(error.what(), "Can't write next video frame.");
            }
        }
    }
    EXPECT_EQ(DecodeErrors(path), "");
    // The count is still that of the valid clip, so none of the four refused frames left a picture
    // behind.
    EXPECT_EQ(CountFrames(path, "v:0"), 7u);
}

TEST(OutputStream, AFullDiskShowsOnTheFirstPictureThatReachesIt)
{
    // An MPEG program stream has no header of its own: the failure comes with the writing.
    const tCodecParams params = Record(OUTPUT_MPG, 352, 288, 25, 44100, 2, 192000, false);
    // Unlike the 3GP and MP4 rows on the same device, this constructor must succeed; a throw here
    // would fail the test. The stream is also destroyed while the device is still full, and an
    // exception leaving a destructor would end the process.
    OutputStream output("/dev/full", params);
    FramePtr picture = CreateFrame(352, 288, AV_PIX_FMT_YUV420P);
    std::string thrown;
    // Output may sit in buffers before it reaches the device, so the error can come many pictures
    // late. The limit of 2500 pictures, 100 seconds at 25 fps, keeps the loop finite if no error
    // ever comes; thrown then stays empty and the comparison fails.
    for (int i = 0; i < 2500 && thrown.empty(); ++i) {
        PaintPicture(picture.get(), i);
        try {
            output.WriteNextVideoFrame(picture.get());
        } catch (const MediaError& error) {
            thrown = error.what();
        }
    }
    EXPECT_EQ(thrown, "Can't write next video frame.");
}
