/*
 * Opens MP4, 3GP and MPEG outputs, writes painted pictures and tones to some of them, and checks
 * the open handle, the finished file or the reported error. Destroying or closing the handle
 * finishes the file, so tests that probe a file let the handle go out of scope first. Picture
 * times and stream positions come from the writer's own counting, which several tests confirm by
 * giving it misleading frames.
 */
#include "engine/FFMpegEncoder.h"
#include "tests/engine/SyntheticClip.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Oracle.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TopLevelBoxes.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/imgutils.h>
}

#include <cerrno>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>

namespace {
// The fields are bit rate, sample rate and channels.
const tAudioParamsMP4 AAC_STEREO{128000, 44100, 2};
const tAudioParamsMP4 MP2_STEREO{192000, 48000, 2};
// The fields are bit rate, width, height, frames per second and GOP size.
const tVideoParamsMP4 QVGA_25{256000, 320, 240, 25, 12};
const tVideoParamsMP4 CIF_25{256000, 352, 288, 25, 12};

std::string OutPath(const std::string& name)
{
    return TempOutputDir() + "/" + name;
}
} // namespace

TEST(FFMpegEncoder, NullHandleAnswersWithoutTouchingAnything)
{
    // Numeric queries answer -1 rather than 0, which a valid handle can also return for a
    // position.
    EXPECT_EQ(GetAudioFrameSize(nullptr), -1);
    EXPECT_EQ(CalcStreamPosition(nullptr, STREAM_VIDEO), -1.0);
    EXPECT_EQ(OutputFileSize(nullptr), -1);
    EXPECT_EQ(CreateFrame(nullptr), nullptr);
    EXPECT_FALSE(WriteVideoFrame(nullptr, nullptr));
    EXPECT_FALSE(WriteAudioFrame(nullptr, nullptr));
    EXPECT_FALSE(InitBuffers(nullptr, true));
    CloseOutput(nullptr);
}

TEST(FFMpegEncoder, FrameHasOnePictureBufferWithThePlanesLaidOverIt)
{
    // 4:2:0 keeps two quarter-size chroma planes: 25344 + 2 * 6336 = 38016 bytes.
    EXPECT_EQ(FrameDataSize(176, 144, AV_PIX_FMT_YUV420P), 176 * 144 * 3 / 2);
    // Odd sizes show that rows are not padded: 175 * 3 = 525 bytes each.
    EXPECT_EQ(FrameDataSize(175, 143, AV_PIX_FMT_RGB24), 175 * 143 * 3);
    FramePtr frame = CreateFrame(176, 144, AV_PIX_FMT_YUV420P);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, 176);
    EXPECT_EQ(frame->height, 144);
    EXPECT_EQ(frame->linesize[0], 176);
    // The planes follow each other without gaps: the second starts at byte 25344 and the third at
    // 31680, so one pointer reaches the whole picture.
    EXPECT_EQ(frame->data[1], frame->data[0] + 176 * 144);
    EXPECT_EQ(frame->data[2], frame->data[1] + 88 * 72);
    EXPECT_EQ(CreateFrame(0, 144, AV_PIX_FMT_YUV420P), nullptr);
    EXPECT_EQ(CreateFrame(176, 144, AV_PIX_FMT_NONE), nullptr);
}

TEST(FFMpegEncoder, VideoOnlyHandleHasOneStreamAndNoAudio)
{
    const std::string path = OutPath("writer-video-only.mp4");
    {
        // The last argument asks for video only, so the audio parameters are passed but make no
        // stream.
        FFMpegEncoderPtr pEncoder = OpenOutputMP4(path.c_str(), AAC_STEREO, QVGA_25, true);
        ASSERT_NE(pEncoder, nullptr);
        EXPECT_EQ(pEncoder->pVideoStream->index, 0);
        EXPECT_EQ(pEncoder->pAudioStream, nullptr);
        EXPECT_EQ(pEncoder->pAudioFrame, nullptr);
        EXPECT_EQ(GetAudioFrameSize(pEncoder.get()), -1);
        // WriteAudioFrame takes no length, so the buffer must hold at least one full frame; 4096
        // samples are twice the stereo AAC frame.
        const std::vector<int16_t> samples(4096);
        EXPECT_FALSE(WriteAudioFrame(pEncoder.get(), samples.data()));
        // A missing stream on a valid handle is at 0.0, whereas a null handle gives -1.0.
        EXPECT_EQ(CalcStreamPosition(pEncoder.get(), STREAM_AUDIO), 0.0);
        // Opening alone has already put bytes into the output, before the first picture.
        EXPECT_GT(OutputFileSize(pEncoder.get()), 0);
        FramePtr picture = CreateFrame(pEncoder.get());
        PaintPicture(picture.get(), 0);
        EXPECT_TRUE(WriteVideoFrame(pEncoder.get(), picture.get()));
    }
    const auto probe = ProbeFile(path);
    ASSERT_FALSE(probe.is_null());
    EXPECT_EQ(probe["streams"].size(), 1u);
}

TEST(FFMpegEncoder, StreamPositionsFollowWhatWasWritten)
{
    FFMpegEncoderPtr pEncoder = OpenOutputMP4(OutPath("writer-positions.mp4").c_str(), AAC_STEREO, QVGA_25, false);
    ASSERT_NE(pEncoder, nullptr);
    EXPECT_EQ(pEncoder->pVideoStream->index, 0);
    EXPECT_EQ(pEncoder->pAudioStream->index, 1);
    // Counted over both channels: AAC takes 1024 samples per channel, so 2048 in all.
    EXPECT_EQ(GetAudioFrameSize(pEncoder.get()), 2048);
    EXPECT_EQ(CalcStreamPosition(pEncoder.get(), STREAM_VIDEO), 0.0);

    FramePtr picture = CreateFrame(pEncoder.get());
    for (int i = 0; i < 25; ++i) {
        PaintPicture(picture.get(), i);
        picture->pts = 1000; // ignored: the writer numbers pictures itself
        ASSERT_TRUE(WriteVideoFrame(pEncoder.get(), picture.get()));
    }
    // The caller's frame keeps its own timestamp; the writer's numbering does not leak into it.
    EXPECT_EQ(picture->pts, 1000);
    // 25 pictures at 25 per second.
    EXPECT_DOUBLE_EQ(CalcStreamPosition(pEncoder.get(), STREAM_VIDEO), 1.0);
    // A stream type outside the enum is answered as video.
    EXPECT_DOUBLE_EQ(CalcStreamPosition(pEncoder.get(), static_cast<enumFFMpegStreamType>(7)), 1.0);

    const std::vector<int16_t> tone = MakeTone(44100, 2, 1.0);
    // Only whole frames are sent, because each call reads 2048 samples. A second of stereo, 88200
    // samples, gives 43 calls and leaves 136 samples unused, so the position cannot pass 1.0.
    for (size_t i = 0; i + 2048 <= tone.size(); i += 2048)
        ASSERT_TRUE(WriteAudioFrame(pEncoder.get(), tone.data() + i));
    // AAC holds a frame or two back until the end; what came out is written up to its end.
    const double dAudio = CalcStreamPosition(pEncoder.get(), STREAM_AUDIO);
    EXPECT_GT(dAudio, 0.9);
    EXPECT_LE(dAudio, 1.0);
}

TEST(FFMpegEncoder, PicturesGetConsecutiveTimestampsWhateverTheirOwn)
{
    const std::string path = OutPath("writer-pts.3gp");
    {
        // The 3GP video fields are bit rate, index of the picture size, frames per second and GOP
        // size.
        FFMpegEncoderPtr pEncoder = OpenOutput3GP(path.c_str(), VERSION_3GP, AMR_1220, {64000, 1, 10, 5}, true);
        ASSERT_NE(pEncoder, nullptr);
        FramePtr picture = CreateFrame(pEncoder.get());
        // No timestamp, a repeat, a step back and a jump: any of these would upset the muxer or
        // the timing if passed on.
        const int64_t pts[] = {AV_NOPTS_VALUE, 7, 7, 3, 100, 0};
        for (int i = 0; i < 6; ++i) {
            PaintPicture(picture.get(), i);
            picture->pts = pts[i];
            // Asks for a key frame every time, which the writer must disregard.
            picture->pict_type = AV_PICTURE_TYPE_I;
            ASSERT_TRUE(WriteVideoFrame(pEncoder.get(), picture.get()));
        }
    }
    const auto frames = ProbeFrames(path, "v:0");
    ASSERT_EQ(frames["frames"].size(), 6u);
    for (int i = 0; i < 6; ++i) {
        // At 10 pictures per second, picture 3 belongs at 0.3 s whatever its own timestamp of 3
        // said.
        EXPECT_NEAR(std::stod(frames["frames"][i]["pts_time"].get<std::string>()), i / 10.0, 1e-3);
        // Key frames come from the GOP size (5), not from the caller's picture type.
        EXPECT_EQ(frames["frames"][i]["key_frame"], i % 5 == 0 ? 1 : 0) << i;
    }
}

TEST(FFMpegEncoder, ABareFrameOverABufferIsTakenInTheEncodersFormat)
{
    const std::string path = OutPath("writer-bare.3gp");
    {
        // Size index 0 is 128x96, the same as the painted picture below.
        FFMpegEncoderPtr pEncoder = OpenOutput3GP(path.c_str(), VERSION_3GP, AMR_1220, {64000, 0, 15, 12}, true);
        ASSERT_NE(pEncoder, nullptr);
        FramePtr painted = CreateFrame(128, 96, AV_PIX_FMT_YUV420P);
        PaintPicture(painted.get(), 0);
        FramePtr bare(av_frame_alloc());
        // This only points the bare frame at the painted picture's memory, without owning it, so
        // the painted frame must outlive the write. Width, height and format stay unset, which
        // leaves the encoder to supply them.
        ASSERT_GE(av_image_fill_arrays(bare->data, bare->linesize, painted->data[0], AV_PIX_FMT_YUV420P, 128, 96, 1),
                  0);
        ASSERT_EQ(bare->width, 0);
        EXPECT_TRUE(WriteVideoFrame(pEncoder.get(), bare.get()));
        // A fully described frame follows, to show that both kinds can be mixed in one file.
        EXPECT_TRUE(WriteVideoFrame(pEncoder.get(), painted.get()));
    }
    EXPECT_EQ(DecodeErrors(path), "");
    EXPECT_EQ(ProbeFrames(path, "v:0")["frames"].size(), 2u);
}

TEST(FFMpegEncoder, OpenersPickTheContainerByVersionAndFormat)
{
    // The last row is a version outside the enum, which falls to 3G2.
    const struct {
        enum3GPVersion eVersion;
        const char* szName;
        const char* szBrand;
    } versions[] = {
        {VERSION_3GP, "3gp", "3gp"}, {VERSION_3G2, "3g2", "3g2"}, {static_cast<enum3GPVersion>(5), "3g2", "3g2"}};
    for (const auto& v : versions) {
        // The version number ends the name, so the two 3G2 rows write separate files.
        const std::string path = OutPath(std::string("writer-version.") + v.szName + std::to_string(v.eVersion));
        {
            FFMpegEncoderPtr pEncoder = OpenOutput3GP(path.c_str(), v.eVersion, AMR_795, {64000, 1, 15, 12}, false);
            ASSERT_NE(pEncoder, nullptr);
            EXPECT_STREQ(pEncoder->pFormat->name, v.szName);
            EXPECT_EQ(pEncoder->pVideoCodec->width, 176);
            EXPECT_EQ(pEncoder->pAudioCodec->bit_rate, 7950);
            // AMR frames last 20 ms: 160 mono samples at 8 kHz.
            EXPECT_EQ(GetAudioFrameSize(pEncoder.get()), 160);
        }
        const auto probe = ProbeFile(path);
        ASSERT_FALSE(probe.is_null());
        // Only the first three characters are compared, since the fourth varies with the release
        // of the brand.
        EXPECT_EQ(probe["format"]["tags"]["major_brand"].get<std::string>().substr(0, 3), v.szBrand);
    }

    // Only the program stream gets MPEG-1 video and rate-distortion macroblock decisions; the
    // unknown format 9 is treated as DVD.
    const struct {
        enumMpegFormat eFormat;
        const char* szName;
        AVCodecID eVideo;
        int iMbDecision;
    } formats[] = {{MPEG_FORMAT_PS, "mpeg", AV_CODEC_ID_MPEG1VIDEO, FF_MB_DECISION_RD},
                   {MPEG_FORMAT_TS, "mpegts", AV_CODEC_ID_MPEG2VIDEO, FF_MB_DECISION_SIMPLE},
                   {MPEG_FORMAT_DVD, "dvd", AV_CODEC_ID_MPEG2VIDEO, FF_MB_DECISION_SIMPLE},
                   {static_cast<enumMpegFormat>(9), "dvd", AV_CODEC_ID_MPEG2VIDEO, FF_MB_DECISION_SIMPLE}};
    for (const auto& f : formats) {
        // The same path can serve every round because the handle is closed at the end of each.
        FFMpegEncoderPtr pEncoder =
            OpenOutputMPG(OutPath("writer-format.mpg").c_str(), f.eFormat, MP2_STEREO, CIF_25, false);
        ASSERT_NE(pEncoder, nullptr);
        EXPECT_STREQ(pEncoder->pFormat->name, f.szName);
        EXPECT_EQ(pEncoder->pVideoCodec->codec_id, f.eVideo);
        EXPECT_EQ(pEncoder->pVideoCodec->mb_decision, f.iMbDecision);
        EXPECT_EQ(pEncoder->pAudioCodec->codec_id, AV_CODEC_ID_MP2);
        // With this flag the codec headers would go to the extradata instead of into the stream
        // itself, where these formats need them.
        EXPECT_FALSE(pEncoder->pVideoCodec->flags & AV_CODEC_FLAG_GLOBAL_HEADER);
    }
}

TEST(FFMpegEncoder, BadIndicesAndUnknownContainersOpenNothing)
{
    const std::string path = OutPath("writer-bad.3gp");
    // AMR has eight modes, 0 to 7, so 8 is the first index past the end.
    EXPECT_EQ(OpenOutput3GP(path.c_str(), VERSION_3GP, static_cast<enumAudioBitrate3GP>(8), {64000, 1, 15, 12}, false),
              nullptr);
    // Picture sizes run from 0 to 4; the indices on both sides of that range are refused.
    EXPECT_EQ(OpenOutput3GP(path.c_str(), VERSION_3GP, AMR_1220, {64000, 5, 15, 12}, true), nullptr);
    EXPECT_EQ(OpenOutput3GP(path.c_str(), VERSION_3GP, AMR_1220, {64000, -1, 15, 12}, true), nullptr);
    EXPECT_EQ(OpenOutput(path.c_str(), "no-such-format", BindStreamCreator(CreateAudioStreamMP4, AAC_STEREO),
                         BindStreamCreator(CreateVideoStreamMP4, QVGA_25), false),
              nullptr);
    EXPECT_EQ(OpenOutputMP4(nullptr, AAC_STEREO, QVGA_25, false), nullptr);
}

// A refusal says why: the kind's parameters, the muxer, or the file that cannot be created.
TEST(FFMpegEncoder, AnOpenerThatFailsGivesItsReason)
{
    const std::string path = OutPath("writer-reason.mp4");
    int iError = 0;
    // The audio mode is valid and the file is video only, so the size index 5 is what gets
    // refused.
    EXPECT_EQ(OpenOutput3GP(path.c_str(), VERSION_3GP, AMR_1220, {64000, 5, 15, 12}, true, {}, &iError), nullptr);
    EXPECT_EQ(iError, AVERROR(EINVAL));
    // A stream without a creator is refused before anything is made.
    EXPECT_EQ(OpenOutput(path.c_str(), "mp4", {}, BindStreamCreator(CreateVideoStreamMP4, QVGA_25), false, {}, &iError),
              nullptr);
    EXPECT_EQ(iError, AVERROR(EINVAL));
    EXPECT_EQ(OpenOutput(path.c_str(), "no-such-format", BindStreamCreator(CreateAudioStreamMP4, AAC_STEREO),
                         BindStreamCreator(CreateVideoStreamMP4, QVGA_25), false, {}, &iError),
              nullptr);
    EXPECT_EQ(iError, AVERROR_MUXER_NOT_FOUND);
    // The parameters are good here; the folder is missing, and the system's own error comes
    // through.
    EXPECT_EQ(OpenOutputMP4(OutPath("no-such-folder/x.mp4").c_str(), AAC_STEREO, QVGA_25, false, {}, &iError), nullptr);
    EXPECT_EQ(iError, AVERROR(ENOENT));
    FFMpegEncoderPtr pOpened = OpenOutputMP4(path.c_str(), AAC_STEREO, QVGA_25, true, {}, &iError);
    EXPECT_NE(pOpened, nullptr);
    // The variable still held ENOENT from the call before, so this shows that success resets it.
    EXPECT_EQ(iError, 0);
}

TEST(FFMpegEncoder, NameIsAlwaysALocalFile)
{
    // A name that looks like another FFmpeg protocol is still just a file name.
    const std::string dir = TempOutputDir();
    const std::string relative = "pipe:writer-protocol.mp4";
    const std::string cwd = std::filesystem::current_path().string();
    // The name must start with "pipe:" to look like a protocol, so a folder cannot be put in front
    // of it; the working directory is changed instead. It applies to the whole process, hence the
    // return to the old one below.
    std::filesystem::current_path(dir);
    {
        FFMpegEncoderPtr pEncoder = OpenOutputMP4(relative.c_str(), AAC_STEREO, QVGA_25, true);
        ASSERT_NE(pEncoder, nullptr);
    }
    std::filesystem::current_path(cwd);
    // Had the name been taken as a protocol, no such file would exist.
    EXPECT_TRUE(std::filesystem::exists(dir + "/" + relative));
}

// The index is moved ahead of the media when the file is closed: the file grows by the size of
// the index then. On a disk without that room the file gets no index (as it would get none at
// its end either), and closing says so.
TEST(FFMpegEncoder, AFullDiskWhenTheIndexMovesIsReportedOnClosing)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    SmallDisk disk(OutPath("small-disk"));
    ASSERT_TRUE(disk.bMounted);
    const std::string path = disk.dir + "/full.mp4";
    // A still picture: tiny packets, and 3000 of them make an index of about 12 KB.
    FFMpegEncoderPtr pEncoder = OpenOutputMP4(path.c_str(), AAC_STEREO, {64000, 128, 96, 30, 600}, true);
    ASSERT_NE(pEncoder, nullptr);
    FramePtr picture = CreateFrame(pEncoder.get());
    PaintPicture(picture.get(), 0);
    // The table of sample sizes alone takes 4 bytes a picture, 12000 bytes for 3000.
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(WriteVideoFrame(pEncoder.get(), picture.get()));
    // Pushes out what is still buffered before the disk is filled. Otherwise the media itself
    // could run out of room, and the error on closing would not be about the index.
    avio_flush(pEncoder->pContext->pb);
    ASSERT_EQ(pEncoder->pContext->pb->error, 0);
    FillDisk(disk.dir, 4096);
    int iError = 0;
    // The handle is moved in, so closing takes ownership and the file is finished with when its
    // boxes are read. The reason comes back through the second argument, as with the openers.
    EXPECT_FALSE(CloseOutput(std::move(pEncoder), &iError));
    EXPECT_EQ(iError, AVERROR(ENOSPC));
    // The index was not moved: the media before it is whole, where it was written.
    const std::vector<std::string> boxes = TopLevelBoxes(path);
    // ASSERT, because the next line reads the first element.
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "ftyp");
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "mdat"), boxes.end()) << testing::PrintToString(boxes);
}
