#pragma once
// Sample-rate and channel-count conversion of interleaved signed 16-bit audio.

#include "engine/FFmpegPtr.h"

#include <cstdint>
#include <vector>

class AudioResampler {
public:
    // Throws "Can't init resampler." when the resampler refuses the rates or channel counts.
    AudioResampler(int inChannels, int inRate, int outChannels, int outRate);
    AudioResampler(const AudioResampler&) = delete;
    AudioResampler& operator=(const AudioResampler&) = delete;

    // Converts bytes of interleaved input; any chunking gives the same output stream (a partial
    // sample frame at the end of a chunk is kept for the next call). Returns the resampler's
    // buffer holding LastResampleBufferSize() bytes, possibly none; it stays valid until the
    // next call. Throws "Can't resample audio data." on failure.
    const short* Resample(const void* samples, int bytes);
    // At the end of the stream: returns what the resampler still holds back, like Resample.
    const short* Flush();
    // Bytes in the buffer returned last.
    int LastResampleBufferSize() const;

private:
    void ReserveOutput(int iInputSamples);
    int ConvertInto(int iOffset, const uint8_t* pInput, int iSamples);

    SwrContextPtr m_pContext;
    int32_t m_iInChannels;
    int32_t m_iOutChannels;
    std::vector<short> m_Buffer; // output of the last call; only grows
    int32_t m_iCapacitySamples = 0; // sample frames the current call may write
    int32_t m_iLastSamples = 0; // sample frames in m_Buffer
    std::vector<uint8_t> m_PartialFrame; // bytes of a sample frame cut by the chunking
};
