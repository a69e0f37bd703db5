#pragma once
// The decoder of one stream: its codec context, the packets demuxed for it and not yet sent,
// and whether it has given out all it held at the end. Every frame it decodes goes to its output.

#include "engine/AVPacketQueue.h"
#include "engine/FFmpegPtr.h"

#include <functional>

// What a decoder's failures say, in the words of the stream it decodes.
struct tDecoderMessages {
    const char* szNoDecoder; // FFmpeg has no decoder for the stream's codec
    const char* szCantOpen; // the decoder refuses the stream
    const char* szNoFrame; // no memory for a frame to receive into
};

class StreamDecoder {
public:
    using Output = std::function<void(FramePtr)>;

    // Opens a decoder for `stream`, when `bThreaded` in the threads that suit its picture size
    // and the budget of the opening thread; throws the messages given.
    StreamDecoder(const AVStream& stream, bool bThreaded, const tDecoderMessages& messages, Output output);
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // Its parameters, and the settings it takes with each packet (skip_frame...).
    AVCodecContext& Codec() { return *m_pCodec; }
    const AVCodecContext& Codec() const { return *m_pCodec; }
    AVPacketQueue& Packets() { return m_Packets; }

    // Sends the packet and passes on every frame that is ready; false when the decoder refused
    // the packet or a frame failed.
    bool Decode(const AVPacket& packet);
    // Tells the decoder the stream ends and passes on what it still holds: a frame that fails
    // there does not stop the rest from coming out. Once until the next Flush.
    void Drain();
    bool IsDrained() const { return m_bDrained; }
    // Every packet sent and the decoder drained.
    bool HasGivenAll() const { return m_bDrained && m_Packets.Size() == 0; }
    // Forgets what was queued and what the decoder holds, as after a seek.
    void Flush();

private:
    bool Send(const AVPacket* pPacket);
    bool ReceiveFrames();

    // A decoder that keeps failing at the end has nothing more to give.
    static constexpr int kMaxDrainErrors = 64;

    CodecContextPtr m_pCodec;
    AVPacketQueue m_Packets;
    bool m_bDrained = false;
    const char* m_szNoFrame;
    FramePtr m_pFrame; // what the next frame is received into; never null
    Output m_Output;
};
