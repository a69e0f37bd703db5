#include "engine/DisposablePictures.h"

#include "engine/FFmpegPtr.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Oracle.h"

extern "C" {
#include <libavutil/adler32.h>
#include <libavutil/pixdesc.h>
}

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Pictures ffmpeg decodes from the first video stream, optionally leaving out non-reference ones.
long CountDecodedPictures(const std::string& path, bool bSkipNonReference)
{
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error"};
    if (bSkipNonReference)
        argv.insert(argv.end(), {"-skip_frame", "noref"});
    argv.insert(argv.end(), {"-i", path, "-map", "0:v:0", "-fps_mode", "passthrough", "-f", "framemd5", "-"});
    std::istringstream lines(RunCommand(argv).output);
    long lCount = 0;
    for (std::string line; std::getline(lines, line);)
        lCount += !line.empty() && line[0] != '#';
    return lCount;
}

struct tDecodedStream {
    std::map<int64_t, unsigned long> pictures; // checksum of each picture by its time
    long lDisposable = 0; // packets found disposable
    int iNalLengthSize = -1;
    AVCodecID eCodec = AV_CODEC_ID_NONE;
};

unsigned long PictureChecksum(const AVFrame& frame)
{
    const AVPixFmtDescriptor* pDesc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    const int iBytes = pDesc->comp[0].depth > 8 ? 2 : 1;
    unsigned long ulSum = 1;
    for (int iPlane = 0; iPlane < 3 && frame.data[iPlane]; ++iPlane) {
        const int iShift = iPlane ? pDesc->log2_chroma_w : 0;
        const int iRows = iPlane ? AV_CEIL_RSHIFT(frame.height, pDesc->log2_chroma_h) : frame.height;
        for (int y = 0; y < iRows; ++y)
            ulSum = av_adler32_update(ulSum, frame.data[iPlane] + y * frame.linesize[iPlane],
                                      AV_CEIL_RSHIFT(frame.width, iShift) * iBytes);
    }
    return ulSum;
}

enum class tLeaveOut { Nothing, Disposable, EveryOtherDisposable };

// Decodes the first video stream on one thread, sending every packet or leaving out (every other
// one of) those found disposable.
tDecodedStream DecodeStream(const std::string& path, tLeaveOut eLeaveOut)
{
    tDecodedStream result;
    AVFormatContext* pRaw = nullptr;
    if (avformat_open_input(&pRaw, path.c_str(), nullptr, nullptr) != 0)
        return result;
    InputFormatContextPtr pFormat(pRaw);
    avformat_find_stream_info(pRaw, nullptr);
    const int iVideo = av_find_best_stream(pRaw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (iVideo < 0)
        return result;
    const AVCodecParameters& params = *pRaw->streams[iVideo]->codecpar;
    const DisposablePictures disposable(params.codec_id, params.extradata, params.extradata_size);
    result.iNalLengthSize = disposable.NalLengthSize();
    result.eCodec = params.codec_id;
    CodecContextPtr pCodec(avcodec_alloc_context3(avcodec_find_decoder(params.codec_id)));
    avcodec_parameters_to_context(pCodec.get(), &params);
    pCodec->thread_count = 1;
    if (avcodec_open2(pCodec.get(), pCodec->codec, nullptr) < 0)
        return result;
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    const auto receive = [&] {
        while (avcodec_receive_frame(pCodec.get(), frame.get()) == 0)
            result.pictures[frame->best_effort_timestamp] = PictureChecksum(*frame);
    };
    while (av_read_frame(pRaw, packet.get()) == 0) {
        if (packet->stream_index == iVideo) {
            const bool bDisposable = disposable.IsDisposable(*packet);
            result.lDisposable += bDisposable;
            const bool bLeftOut = bDisposable &&
                (eLeaveOut == tLeaveOut::Disposable ||
                 (eLeaveOut == tLeaveOut::EveryOtherDisposable && result.lDisposable % 2));
            if (!bLeftOut) {
                avcodec_send_packet(pCodec.get(), packet.get());
                receive();
            }
        }
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(pCodec.get(), nullptr);
    receive();
    return result;
}
} // namespace

TEST(DisposablePictures, LeavingThemOutChangesNoOtherPicture)
{
    // H.264 and HEVC; length-prefixed units (MP4, Matroska) and start codes (MPEG-TS); from the
    // ffmpeg CLI and from GStreamer; HEVC in one and in two temporal sub-layers.
    const std::vector<std::pair<const char*, int>> fixtures = {
        {"h264_aac_25.mp4", 4},  {"h264_gops.mp4", 4},  {"h264_vorbis.mkv", 4}, {"size_change.ts", 0},
        {"gst_h264_aac.mp4", 4}, {"hevc_10bit.mp4", 4}, {"gst_hdr_hlg.mkv", 4}, {"hevc_sublayers.ts", 0}};
    for (const auto& [szName, iLengthSize] : fixtures) {
        const std::string path = FixturePath(szName);
        const tDecodedStream all = DecodeStream(path, tLeaveOut::Nothing);
        const tDecodedStream kept = DecodeStream(path, tLeaveOut::Disposable);
        EXPECT_EQ(iLengthSize, all.iNalLengthSize) << szName;
        EXPECT_GT(all.lDisposable, all.pictures.size() / 4) << szName;
        EXPECT_EQ(all.pictures.size() - all.lDisposable, kept.pictures.size()) << szName;
        for (const auto& [iTime, ulSum] : kept.pictures) {
            ASSERT_TRUE(all.pictures.count(iTime)) << szName << " at " << iTime;
            EXPECT_EQ(all.pictures.at(iTime), ulSum) << szName << " at " << iTime;
        }
        // H.264: the very pictures its decoder leaves out when told to.
        if (all.eCodec == AV_CODEC_ID_H264) {
            EXPECT_EQ(CountDecodedPictures(path, false) - CountDecodedPictures(path, true), all.lDisposable) << szName;
        }
    }
}

TEST(DisposablePictures, MalformedOrReferencedPacketsAreNever)
{
    // H.264, length-prefixed: a non-reference slice header (0x01), then a length past the end.
    const uint8_t avcc[] = {1, 0x64, 0, 0x1E, 0xFF, 0xE0, 0};
    const DisposablePictures h264(AV_CODEC_ID_H264, avcc, sizeof avcc);
    const uint8_t whole[] = {0, 0, 0, 2, 0x01, 0x88};
    const uint8_t overlong[] = {0, 0, 0, 2, 0x01, 0x88, 0, 0, 0, 9, 0x01};
    const uint8_t cutLength[] = {0, 0, 0, 2, 0x01, 0x88, 0, 0};
    const uint8_t referenced[] = {0, 0, 0, 2, 0x41, 0x88};
    EXPECT_TRUE(h264.IsDisposable(whole, sizeof whole));
    EXPECT_FALSE(h264.IsDisposable(overlong, sizeof overlong));
    EXPECT_FALSE(h264.IsDisposable(cutLength, sizeof cutLength));
    EXPECT_FALSE(h264.IsDisposable(referenced, sizeof referenced));
    EXPECT_FALSE(h264.IsDisposable(nullptr, 0));
    // Start codes: a parameter set beside the slice keeps the packet.
    const DisposablePictures h264AnnexB(AV_CODEC_ID_H264, nullptr, 0);
    const uint8_t annexB[] = {0, 0, 0, 1, 0x09, 0xF0, 0, 0, 1, 0x01, 0x88};
    const uint8_t withPps[] = {0, 0, 1, 0x68, 0xCE, 0, 0, 1, 0x01, 0x88};
    EXPECT_TRUE(h264AnnexB.IsDisposable(annexB, sizeof annexB));
    EXPECT_FALSE(h264AnnexB.IsDisposable(withPps, sizeof withPps));

    // HEVC, SPS of two sub-layers: only the upper layer's non-reference pictures (TSA_N at 1);
    // a TRAIL_N of the lower layer may serve the upper one. A prefix SEI keeps the packet; what
    // decoders ignore (Dolby Vision's type 62) does not.
    const uint8_t twoLayers[] = {0, 0, 1, 0x42, 0x01, 0x02, 0x01};
    const DisposablePictures hevc(AV_CODEC_ID_HEVC, twoLayers, sizeof twoLayers);
    const uint8_t upperTsaN[] = {0, 0, 1, 0x04, 0x02, 0xAF};
    const uint8_t lowerTrailN[] = {0, 0, 1, 0x00, 0x01, 0xAF};
    const uint8_t lowerTrailR[] = {0, 0, 1, 0x02, 0x01, 0xAF};
    const uint8_t withPrefixSei[] = {0, 0, 1, 0x4E, 0x01, 0x05, 0, 0, 1, 0x04, 0x02, 0xAF};
    const uint8_t withSuffixSei[] = {0, 0, 1, 0x04, 0x02, 0xAF, 0, 0, 1, 0x50, 0x01, 0x84};
    const uint8_t withDolbyVisionRpu[] = {0, 0, 1, 0x04, 0x02, 0xAF, 0, 0, 1, 0x7C, 0x01, 0x08};
    EXPECT_TRUE(hevc.IsDisposable(upperTsaN, sizeof upperTsaN));
    EXPECT_FALSE(hevc.IsDisposable(lowerTrailN, sizeof lowerTrailN));
    EXPECT_FALSE(hevc.IsDisposable(lowerTrailR, sizeof lowerTrailR));
    EXPECT_FALSE(hevc.IsDisposable(withPrefixSei, sizeof withPrefixSei));
    EXPECT_TRUE(hevc.IsDisposable(withSuffixSei, sizeof withSuffixSei));
    EXPECT_TRUE(hevc.IsDisposable(withDolbyVisionRpu, sizeof withDolbyVisionRpu));
    // Without a parameter set to tell the layers, nothing is.
    const DisposablePictures hevcUnknown(AV_CODEC_ID_HEVC, nullptr, 0);
    EXPECT_FALSE(hevcUnknown.IsDisposable(upperTsaN, sizeof upperTsaN));
}

// Motion JPEG (the ffmpeg CLI's Matroska, GStreamer's QuickTime) and ProRes code each picture on
// its own: every packet may be left out, and leaving out every other one changes no other
// picture. What a packet carries beside its pictures for later ones keeps it.
TEST(DisposablePictures, EveryPictureCodedOnItsOwnIs)
{
    for (const char* szName : {"clock_mjpeg_uneven.mkv", "clock_gst_mjpeg_uneven.mov", "prores_odd_transfer.mov"}) {
        const std::string path = FixturePath(szName);
        const tDecodedStream all = DecodeStream(path, tLeaveOut::Nothing);
        const tDecodedStream kept = DecodeStream(path, tLeaveOut::EveryOtherDisposable);
        ASSERT_GT(all.pictures.size(), 20u) << szName;
        EXPECT_EQ(static_cast<long>(all.pictures.size()), all.lDisposable) << szName;
        EXPECT_EQ(all.pictures.size() - (all.lDisposable + 1) / 2, kept.pictures.size()) << szName;
        for (const auto& [iTime, ulSum] : kept.pictures) {
            ASSERT_TRUE(all.pictures.count(iTime)) << szName << " at " << iTime;
            EXPECT_EQ(all.pictures.at(iTime), ulSum) << szName << " at " << iTime;
        }
    }

    const DisposablePictures mjpeg(AV_CODEC_ID_MJPEG, nullptr, 0);
    PacketPtr packet(av_packet_alloc());
    ASSERT_EQ(0, av_new_packet(packet.get(), 16));
    EXPECT_TRUE(mjpeg.IsDisposable(*packet));
    ASSERT_TRUE(av_packet_new_side_data(packet.get(), AV_PKT_DATA_PALETTE, AVPALETTE_SIZE));
    EXPECT_FALSE(mjpeg.IsDisposable(*packet));
    // A codec whose pictures refer to others: none by default.
    EXPECT_FALSE(DisposablePictures(AV_CODEC_ID_MPEG4, nullptr, 0).IsDisposable(packet->data, packet->size));
}
