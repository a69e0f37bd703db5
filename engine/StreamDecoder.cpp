#include "engine/StreamDecoder.h"

#include "engine/DecoderPictureBudget.h"
#include "engine/HevcWavefront.h"
#include "engine/MediaError.h"

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <utility>

namespace {
// Up to 1080p (and for a size not known), eight threads decode faster than the rest of a
// conversion goes: more only cost memory. A conversion keeps its threads busy with one more
// than the processors (on two or four, 1080p converts as fast as with two a core, in 10 to
// 24 MiB less); a preview waits on one picture after another, and there two a core still pay
// (1080p H.264 on two processors: jumps 7 % sooner). Pictures above this many bytes take one
// thread a core.
constexpr int kManyThreadsPicture = 6 * 1024 * 1024;
constexpr int kFewThreads = 8;
// Threads sharing one picture's rows: more wait on one another more than they help (4K HEVC:
// a jump of the preview to a key frame shows in 80 ms with six, 120 ms with eight or twelve).
constexpr int kRowThreads = 6;

// Threads by how the decoder is waited on and by picture size, as long as their pictures fit the
// budget (4K 10-bit, a conversion's budget: nine).
void SetThreads(AVCodecContext& context, const AVCodecParameters& par)
{
    // The processors this process may run on (a CPU set or a container may give fewer than the machine has).
    const int iCores = std::max(av_cpu_count(), 1);
    // Waited on for one picture at a time, a picture coded in rows decodes soonest on threads of
    // its own: side by side, each picture takes one thread, and the first comes out only once
    // every thread has one (4K HEVC preview: a jump to a key frame 80 ms instead of 150, to the
    // middle of a key-frame interval 160 instead of 250; on two processors 140 instead of 200).
    if (DecoderPictureBudget::IsOnePictureAtATime() && par.codec_id == AV_CODEC_ID_HEVC &&
        IsHevcWavefront(par.extradata, par.extradata_size)) {
        context.thread_type = FF_THREAD_SLICE;
        context.thread_count = std::min(iCores, kRowThreads);
        return;
    }
    const int iPicture = av_image_get_buffer_size(static_cast<AVPixelFormat>(par.format), par.width, par.height, 1);
    if (iPicture <= kManyThreadsPicture) {
        const int iThreads = DecoderPictureBudget::IsOnePictureAtATime() ? 2 * iCores : iCores + 1;
        context.thread_count = std::min(iThreads, kFewThreads);
    } else {
        context.thread_count = std::clamp(static_cast<int>(DecoderPictureBudget::Current() / iPicture), 1, iCores);
    }
}

CodecContextPtr OpenDecoder(const AVStream& stream, bool bThreaded, const tDecoderMessages& messages)
{
    const AVCodec* pCodec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!pCodec)
        throw MediaError(messages.szNoDecoder);
    CodecContextPtr pContext(avcodec_alloc_context3(pCodec));
    if (!pContext || avcodec_parameters_to_context(pContext.get(), stream.codecpar) < 0)
        throw MediaError(messages.szCantOpen);
    pContext->pkt_timebase = stream.time_base;
    if (bThreaded)
        SetThreads(*pContext, *stream.codecpar);
    if (avcodec_open2(pContext.get(), pCodec, nullptr) < 0)
        throw MediaError(messages.szCantOpen);
    return pContext;
}

FramePtr NewFrame(const char* szNoFrame)
{
    FramePtr frame(av_frame_alloc());
    if (!frame)
        throw MediaError(szNoFrame);
    return frame;
}
} // namespace

StreamDecoder::StreamDecoder(const AVStream& stream, bool bThreaded, const tDecoderMessages& messages, Output output)
    : m_pCodec(OpenDecoder(stream, bThreaded, messages)), m_szNoFrame(messages.szNoFrame),
      m_pFrame(NewFrame(messages.szNoFrame)), m_Output(std::move(output))
{
}

bool StreamDecoder::Decode(const AVPacket& packet)
{
    return Send(&packet) && ReceiveFrames();
}

void StreamDecoder::Drain()
{
    if (m_bDrained)
        return;
    Send(nullptr);
    for (int iErrors = 0; !m_bDrained && iErrors < kMaxDrainErrors;)
        if (!ReceiveFrames())
            ++iErrors;
        else if (!m_bDrained)
            break; // the decoder wants no more: it has given all it had
    m_bDrained = true;
}

void StreamDecoder::Flush()
{
    avcodec_flush_buffers(m_pCodec.get());
    m_Packets.Flush();
    m_bDrained = false;
}

bool StreamDecoder::Send(const AVPacket* pPacket)
{
    // A decoder that holds too much output takes the packet once that is out.
    int iResult = avcodec_send_packet(m_pCodec.get(), pPacket);
    if (iResult == AVERROR(EAGAIN)) {
        ReceiveFrames();
        iResult = avcodec_send_packet(m_pCodec.get(), pPacket);
    }
    return iResult >= 0 || iResult == AVERROR_EOF;
}

bool StreamDecoder::ReceiveFrames()
{
    while (true) {
        const int iResult = avcodec_receive_frame(m_pCodec.get(), m_pFrame.get());
        if (iResult == AVERROR_EOF)
            m_bDrained = true;
        if (iResult == AVERROR(EAGAIN) || iResult == AVERROR_EOF)
            return true;
        if (iResult < 0)
            return false;
        // The next frame to receive into is there before the output runs, which may throw.
        FramePtr frame = std::exchange(m_pFrame, NewFrame(m_szNoFrame));
        m_Output(std::move(frame));
    }
}
