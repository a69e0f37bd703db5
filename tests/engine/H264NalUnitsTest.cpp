/*
 * Compares the packets IsDisposableH264Packet marks with the pictures ffmpeg leaves out when told
 * to skip non-reference ones, then tries it on short hand-made packets. The length size read from
 * a stream's extradata is passed along with each packet, and 0 selects start codes. ffmpeg runs as
 * a separate program, so the expected count does not come from the code under test.
 */
#include "engine/H264NalUnits.h"

#include "engine/FFmpegPtr.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Oracle.h"

#include <gtest/gtest.h>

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
    // With passthrough ffmpeg neither repeats nor drops pictures to hold a steady rate, so the
    // checksum lines match the decoded pictures one to one.
    argv.insert(argv.end(), {"-i", path, "-map", "0:v:0", "-fps_mode", "passthrough", "-f", "framemd5", "-"});
    std::istringstream lines(RunCommand(argv).output);
    long lCount = 0;
    for (std::string line; std::getline(lines, line);)
        lCount += !line.empty() && line[0] != '#';
    return lCount;
}
} // namespace

TEST(H264NalUnits, DisposablePacketsAreThePicturesTheDecoderLeavesOut)
{
    // Length-prefixed units (MP4, Matroska) and start codes (MPEG-TS).
    for (const char* szName : {"h264_aac_25.mp4", "h264_gops.mp4", "h264_vorbis.mkv", "size_change.ts"}) {
        const std::string path = FixturePath(szName);
        AVFormatContext* pRaw = nullptr;
        ASSERT_EQ(0, avformat_open_input(&pRaw, path.c_str(), nullptr, nullptr)) << szName;
        // Ownership starts only after a successful open, because avformat_open_input frees the
        // context itself on failure. pRaw stays usable as a plain pointer.
        InputFormatContextPtr pContext(pRaw);
        ASSERT_GE(avformat_find_stream_info(pRaw, nullptr), 0) << szName;
        const int iVideo = av_find_best_stream(pRaw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        ASSERT_GE(iVideo, 0) << szName;
        const AVCodecParameters& params = *pRaw->streams[iVideo]->codecpar;
        const int iLengthSize = H264NalLengthSize(params.extradata, params.extradata_size);
        EXPECT_EQ(std::string(szName).find(".ts") == std::string::npos ? 4 : 0, iLengthSize) << szName;

        PacketPtr packet(av_packet_alloc());
        long lDisposable = 0;
        while (av_read_frame(pRaw, packet.get()) == 0) {
            if (packet->stream_index == iVideo)
                lDisposable += IsDisposableH264Packet(packet->data, packet->size, iLengthSize);
            // Packets of the other streams need this too: av_read_frame hands over a new reference
            // each time.
            av_packet_unref(packet.get());
        }
        const long lLeftOut = CountDecodedPictures(path, false) - CountDecodedPictures(path, true);
        // Without a picture left out, the comparison below could pass as 0 equal to 0.
        EXPECT_GT(lLeftOut, 0) << szName;
        EXPECT_EQ(lLeftOut, lDisposable) << szName;
    }
}

TEST(H264NalUnits, MalformedPacketsAreNeverDisposable)
{
    // A non-reference slice header (0x01), then a length running past the end.
    const uint8_t whole[] = {0, 0, 0, 2, 0x01, 0x88};
    // The second length claims 9 bytes where one is left, so the disposable slice before it must
    // not decide the answer.
    const uint8_t overlong[] = {0, 0, 0, 2, 0x01, 0x88, 0, 0, 0, 9, 0x01};
    const uint8_t cutLength[] = {0, 0, 0, 2, 0x01, 0x88, 0, 0};
    // The two bits under the mask 0x60 tell whether other pictures refer to the unit: 0x41 has 2
    // there, 0x01 has 0.
    const uint8_t referenced[] = {0, 0, 0, 2, 0x41, 0x88};
    EXPECT_TRUE(IsDisposableH264Packet(whole, sizeof whole, 4));
    EXPECT_FALSE(IsDisposableH264Packet(overlong, sizeof overlong, 4));
    EXPECT_FALSE(IsDisposableH264Packet(cutLength, sizeof cutLength, 4));
    EXPECT_FALSE(IsDisposableH264Packet(referenced, sizeof referenced, 4));
    EXPECT_FALSE(IsDisposableH264Packet(nullptr, 0, 4));
    // Start codes: a parameter set beside the slice keeps the packet.
    const uint8_t annexB[] = {0, 0, 0, 1, 0x09, 0xF0, 0, 0, 1, 0x01, 0x88};
    const uint8_t withPps[] = {0, 0, 1, 0x68, 0xCE, 0, 0, 1, 0x01, 0x88};
    EXPECT_TRUE(IsDisposableH264Packet(annexB, sizeof annexB, 0));
    EXPECT_FALSE(IsDisposableH264Packet(withPps, sizeof withPps, 0));
}
