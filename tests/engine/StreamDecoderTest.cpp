#include "engine/StreamDecoder.h"

#include "engine/DecoderPictureBudget.h"
#include "engine/LocalFile.h"

#include "tests/support/Fixtures.h"
#include "tests/support/StreamOracle.h"

extern "C" {
#include <libavutil/cpu.h>
}

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace {
const tDecoderMessages kMessages = {"no decoder", "can't open", "no frame"};

// H.264 with B-frames: the decoder holds pictures back until it is drained.
struct BframesStream {
    std::string path = FixturePath("h264_gops.mp4");
    int iStream = LastStreamIndex(path, "video");
    InputFormatContextPtr pInput = OpenLocalInput(path.c_str());

    // Sends the stream's packets from the start on, at most `iPackets`, and drains the
    // decoder once all are sent. Where the decoder's output throws, the next packet follows.
    void Decode(StreamDecoder& decoder, int& iThrown, int iPackets = std::numeric_limits<int>::max())
    {
        ASSERT_GE(av_seek_frame(pInput.get(), iStream, 0, AVSEEK_FLAG_BACKWARD), 0);
        PacketPtr packet(av_packet_alloc());
        int iSent = 0;
        for (; iSent < iPackets && av_read_frame(pInput.get(), packet.get()) >= 0; av_packet_unref(packet.get()))
            if (packet->stream_index == iStream) {
                ++iSent;
                try {
                    decoder.Decode(*packet);
                } catch (const std::runtime_error&) {
                    ++iThrown;
                }
            }
        if (iSent < iPackets)
            decoder.Drain();
    }
};

// The threads a decoder of a HEVC stream opens with: 4K 10-bit (25 MB a picture) by default.
int DecoderThreads(int iWidth = 3840, int iHeight = 2160)
{
    InputFormatContextPtr pFormat(avformat_alloc_context());
    AVStream* pStream = avformat_new_stream(pFormat.get(), nullptr);
    pStream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    pStream->codecpar->codec_id = AV_CODEC_ID_HEVC;
    pStream->codecpar->width = iWidth;
    pStream->codecpar->height = iHeight;
    pStream->codecpar->format = AV_PIX_FMT_YUV420P10LE;
    pStream->time_base = AVRational{1, 30};
    StreamDecoder decoder(*pStream, true, kMessages, [](FramePtr) {});
    return decoder.Codec().thread_count;
}
} // namespace

TEST(StreamDecoder, GivesEveryPictureOnceDrainedAndAgainAfterAFlush)
{
    BframesStream stream;
    ASSERT_TRUE(stream.pInput);
    ASSERT_EQ(0, avformat_find_stream_info(stream.pInput.get(), nullptr));
    const long long iExpected = CountedFrames(stream.path, stream.iStream);
    ASSERT_GT(iExpected, 0);
    long long iFrames = 0;
    StreamDecoder decoder(*stream.pInput->streams[stream.iStream], true, kMessages, [&](FramePtr frame) {
        ASSERT_TRUE(frame && frame->width > 0);
        ++iFrames;
    });
    int iThrown = 0;
    // Stopped midway, as by a seek: the pictures the decoder held back are forgotten.
    stream.Decode(decoder, iThrown, 40);
    EXPECT_FALSE(decoder.IsDrained());
    decoder.Flush();
    iFrames = 0;
    stream.Decode(decoder, iThrown);
    EXPECT_EQ(iExpected, iFrames);
    EXPECT_TRUE(decoder.IsDrained());

    // After the end, a flush lets the next end drain anew.
    decoder.Flush();
    EXPECT_FALSE(decoder.IsDrained());
    iFrames = 0;
    stream.Decode(decoder, iThrown);
    EXPECT_EQ(iExpected, iFrames);
    EXPECT_TRUE(decoder.IsDrained());
    EXPECT_EQ(0, iThrown);
}

TEST(StreamDecoder, AnOutputThatThrowsLeavesTheDecoderWorking)
{
    BframesStream stream;
    ASSERT_TRUE(stream.pInput);
    ASSERT_EQ(0, avformat_find_stream_info(stream.pInput.get(), nullptr));
    // One thread: each packet's pictures come out before the next packet goes in, so the
    // packet whose picture the output refuses has been decoded all the same.
    long long iOffered = 0;
    StreamDecoder decoder(*stream.pInput->streams[stream.iStream], false, kMessages, [&](FramePtr frame) {
        ++iOffered;
        if (iOffered <= 100 && iOffered % 10 == 1) // none at the end, where draining gives the rest
            throw std::runtime_error("queue full");
        EXPECT_GT(frame->width, 0);
    });
    int iThrown = 0;
    stream.Decode(decoder, iThrown);
    EXPECT_EQ(10, iThrown);
    EXPECT_EQ(CountedFrames(stream.path, stream.iStream), iOffered);
    EXPECT_TRUE(decoder.IsDrained());
}

TEST(StreamDecoder, ThreadsOfBigPicturesFollowTheBudgetOfTheOpeningThreadOnly)
{
    const int iCores = std::max(av_cpu_count(), 1);
    const int iConversion = DecoderThreads();
    EXPECT_EQ(std::min(9, iCores), iConversion);
    {
        const DecoderPictureBudget preview(150.0e6);
        EXPECT_EQ(std::min(6, iCores), DecoderThreads());
        int iOtherThread = 0;
        std::thread([&] { iOtherThread = DecoderThreads(); }).join();
        EXPECT_EQ(iConversion, iOtherThread);
        {
            // Less than one picture still decodes, in one thread.
            const DecoderPictureBudget tiny(1.0e6);
            EXPECT_EQ(1, DecoderThreads());
        }
        EXPECT_EQ(std::min(6, iCores), DecoderThreads());
    }
    EXPECT_EQ(iConversion, DecoderThreads());
}

TEST(StreamDecoder, APreviewDecodesAPictureCodedInRowsOnThreadsOfItsOwn)
{
    const int iCores = std::max(av_cpu_count(), 1);
    if (iCores < 2)
        GTEST_SKIP() << "one processor: every decoder has one thread";
    // The threads each decoder works with once open, for a preview and for a conversion.
    const auto threading = [](const char* szFixture, bool bPreview) {
        const std::string path = FixturePath(szFixture);
        InputFormatContextPtr pInput = OpenLocalInput(path.c_str());
        EXPECT_TRUE(pInput && avformat_find_stream_info(pInput.get(), nullptr) >= 0) << szFixture;
        const DecoderPictureBudget budget(150.0e6, bPreview);
        StreamDecoder decoder(*pInput->streams[LastStreamIndex(path, "video")], true, kMessages, [](FramePtr) {});
        return std::make_pair(decoder.Codec().active_thread_type, decoder.Codec().thread_count);
    };
    EXPECT_EQ(std::make_pair(FF_THREAD_SLICE, std::min(6, iCores)), threading("hevc_10bit.mp4", true));
    EXPECT_EQ(FF_THREAD_SLICE, threading("gst_hdr_hlg.mkv", true).first);
    // Rows coded one after the other, or a conversion waiting on many pictures: side by side.
    EXPECT_EQ(FF_THREAD_FRAME, threading("hevc_rows_in_turn.mkv", true).first);
    EXPECT_EQ(FF_THREAD_FRAME, threading("hevc_10bit.mp4", false).first);
    EXPECT_EQ(FF_THREAD_FRAME, threading("h264_gops.mp4", true).first);
}

TEST(StreamDecoder, ThreadsFollowTheProcessorsThisThreadMayRunOn)
{
    // Pinned to one processor, as a CPU set or a container may leave a process.
    std::thread([] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        ASSERT_EQ(0, sched_setaffinity(0, sizeof one, &one));
        EXPECT_EQ(1, DecoderThreads());
        // Smaller pictures: two threads a processor, as they wait on one another.
        EXPECT_EQ(2, DecoderThreads(1920, 1080));
    }).join();
}
