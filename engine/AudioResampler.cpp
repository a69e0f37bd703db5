/*
 * Converts chunks of interleaved 16-bit audio to another rate and channel count through one
 * resampler context. Resample completes the sample frame left in m_PartialFrame, converts the
 * whole frames that follow, and stores the remaining bytes for the next call. ReserveOutput has to
 * run before ConvertInto, because it sizes m_Buffer and sets the capacity that ConvertInto counts
 * against. Flush drains the context through the same two helpers.
 */
#include "engine/AudioResampler.h"

#include "engine/ChannelMix.h"
#include "engine/MediaError.h"

#include <algorithm>
#include <climits>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace {
const int BYTES_PER_SAMPLE = 2; // signed 16-bit
}

AudioResampler::AudioResampler(int inChannels, int inRate, int outChannels, int outRate)
    : m_iInChannels(inChannels), m_iOutChannels(outChannels)
{
    if (inChannels < 1 || inRate < 1 || outChannels < 1 || outRate < 1)
        throw MediaError("Can't init resampler.");
    AVChannelLayout inLayout;
    AVChannelLayout outLayout;
    av_channel_layout_default(&inLayout, inChannels);
    av_channel_layout_default(&outLayout, outChannels);
    SwrContext* pContext = nullptr;
    int iError = swr_alloc_set_opts2(&pContext, &outLayout, AV_SAMPLE_FMT_S16, outRate, &inLayout, AV_SAMPLE_FMT_S16,
                                     inRate, 0, nullptr);
    // Owned before any error is checked, so the throw below frees the context too.
    m_pContext.reset(pContext);
    if (iError >= 0)
        iError = MixUnplacedChannels(pContext, inLayout, outLayout);
    // Released ahead of the throw, so success and failure both free the layouts.
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (iError < 0 || swr_init(m_pContext.get()) < 0)
        throw MediaError("Can't init resampler.");
}

const short* AudioResampler::Resample(const void* samples, int bytes)
{
    if (bytes < 0 || (bytes > 0 && !samples))
        throw MediaError("Can't resample audio data.");
    const auto* pInput = static_cast<const uint8_t*>(samples);
    const int iFrameBytes = m_iInChannels * BYTES_PER_SAMPLE;

    // Complete the sample frame the previous chunk ended in.
    const uint8_t* pFirstFrame = nullptr;
    if (!m_PartialFrame.empty()) {
        // With stereo input a sample frame is 4 bytes: if 3 are held and 10 arrive, 1 is taken
        // here, the other 9 give 2 whole frames, and 1 byte is kept. A chunk too short to complete
        // the frame is used up entirely.
        const int iTake = std::min(iFrameBytes - static_cast<int>(m_PartialFrame.size()), bytes);
        m_PartialFrame.insert(m_PartialFrame.end(), pInput, pInput + iTake);
        pInput += iTake;
        bytes -= iTake;
        if (static_cast<int>(m_PartialFrame.size()) == iFrameBytes)
            pFirstFrame = m_PartialFrame.data();
    }
    const int iSamples = bytes / iFrameBytes;

    // One reservation covers both conversions, as the second appends behind the output of the
    // first.
    ReserveOutput((pFirstFrame ? 1 : 0) + iSamples);
    int iProduced = 0;
    if (pFirstFrame) {
        iProduced = ConvertInto(iProduced, pFirstFrame, 1);
        // Cleared only after the conversion, since pFirstFrame points into this vector, and before
        // the new remainder is appended.
        m_PartialFrame.clear();
    }
    if (iSamples > 0)
        iProduced = ConvertInto(iProduced, pInput, iSamples);
    m_iLastSamples = iProduced;

    const uint8_t* pRest = pInput + static_cast<size_t>(iSamples) * iFrameBytes;
    m_PartialFrame.insert(m_PartialFrame.end(), pRest, pInput + bytes);
    return m_Buffer.data();
}

const short* AudioResampler::Flush()
{
    m_PartialFrame.clear(); // less than one sample frame: nothing to play
    ReserveOutput(0);
    m_iLastSamples = ConvertInto(0, nullptr, 0);
    return m_Buffer.data();
}

int AudioResampler::LastResampleBufferSize() const
{
    return m_iLastSamples * m_iOutChannels * BYTES_PER_SAMPLE;
}

// Makes room for all the output that iInputSamples more input can release, so that the
// resampler never has to hold finished samples back.
void AudioResampler::ReserveOutput(int iInputSamples)
{
    const int iMaxSamples = swr_get_out_samples(m_pContext.get(), iInputSamples);
    // Multiplied as long long, and limited so that the byte count from LastResampleBufferSize fits
    // an int.
    if (iMaxSamples < 0 || static_cast<long long>(iMaxSamples) * m_iOutChannels * BYTES_PER_SAMPLE > INT_MAX)
        throw MediaError("Can't resample audio data.");
    // At least one sample frame keeps m_Buffer from being empty, so callers get a real pointer
    // even when nothing was produced.
    m_iCapacitySamples = std::max(iMaxSamples, 1);
    const size_t need = static_cast<size_t>(m_iCapacitySamples) * m_iOutChannels;
    if (m_Buffer.size() < need)
        m_Buffer.resize(need);
}

// Converts iSamples input sample frames (null input: drains the resampler) to the output
// buffer from sample frame iOffset on; returns the new end of the output.
int AudioResampler::ConvertInto(int iOffset, const uint8_t* pInput, int iSamples)
{
    auto* pOutput = reinterpret_cast<uint8_t*>(m_Buffer.data() + static_cast<size_t>(iOffset) * m_iOutChannels);
    // The room left shrinks by what this call has already written.
    const int iConverted =
        swr_convert(m_pContext.get(), &pOutput, m_iCapacitySamples - iOffset, pInput ? &pInput : nullptr, iSamples);
    if (iConverted < 0)
        throw MediaError("Can't resample audio data.");
    return iOffset + iConverted;
}
