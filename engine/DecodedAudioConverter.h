#pragma once
// Turns decoded audio frames of any sample format and layout into interleaved signed 16-bit
// samples at a fixed rate and channel count.

#include "engine/FFmpegPtr.h"

#include <memory>

class DecodedAudioConverter {
public:
    DecodedAudioConverter() = default;
    DecodedAudioConverter(const DecodedAudioConverter&) = delete;
    DecodedAudioConverter& operator=(const DecodedAudioConverter&) = delete;
    ~DecodedAudioConverter() { av_channel_layout_uninit(&m_InputLayout); }

    void SetOutput(int iSampleRate, int iChannels);
    // The frame's samples converted; the caller owns the returned new[] array of `bytes` bytes.
    // Null with bytes 0 when nothing came out. Throws when the converter cannot be set up.
    std::unique_ptr<char[]> Convert(const AVFrame& frame, long& bytes);
    // What the converter still holds (resampling delay), at the end of the stream.
    std::unique_ptr<char[]> Flush(long& bytes);
    // Forgets buffered samples, after a seek.
    void Reset();

private:
    bool Configure(const AVFrame& frame);
    std::unique_ptr<char[]> Run(const uint8_t** ppInput, int iInputSamples, long& bytes);

    SwrContextPtr m_pContext;
    int m_iOutputRate = 0;
    int m_iOutputChannels = 0;
    // What the context was set up for.
    int m_iInputRate = 0;
    int m_iInputFormat = -1;
    AVChannelLayout m_InputLayout = {};
};
