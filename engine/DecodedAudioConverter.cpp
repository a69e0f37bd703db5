/*
 * Converts decoded frames through a resampler context that is built on the first usable frame and
 * kept while the input's rate, format and layout stay the same. Convert and Flush share Run, which
 * sizes the buffer, converts and reports the bytes produced. SetOutput has to come first, since
 * the context is built from its values.
 */
#include "engine/DecodedAudioConverter.h"

#include "engine/ChannelMix.h"
#include "engine/MediaError.h"

extern "C" {
#include <libavutil/opt.h>
}

void DecodedAudioConverter::SetOutput(int iSampleRate, int iChannels)
{
    m_iOutputRate = iSampleRate;
    m_iOutputChannels = iChannels;
    // The old context was built for the previous output, so the next frame must build another.
    Reset();
}

bool DecodedAudioConverter::Configure(const AVFrame& frame)
{
    AVChannelLayout inputLayout = {};
    // A missing or invalid layout is replaced by the default for its channel count; a count
    // without a default stays unspecified, the case MixUnplacedChannels handles.
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&frame.ch_layout) == 0)
        av_channel_layout_default(&inputLayout, frame.ch_layout.nb_channels);
    else if (av_channel_layout_copy(&inputLayout, &frame.ch_layout) < 0)
        return false;

    const bool bSame = m_pContext && m_iInputRate == frame.sample_rate && m_iInputFormat == frame.format &&
        av_channel_layout_compare(&m_InputLayout, &inputLayout) == 0;
    if (bSame) {
        av_channel_layout_uninit(&inputLayout);
        return true;
    }

    // The same number of channels keeps its layout: no remixing, only interleaving.
    AVChannelLayout outputLayout = {};
    if (inputLayout.nb_channels == m_iOutputChannels)
        av_channel_layout_copy(&outputLayout, &inputLayout);
    else
        av_channel_layout_default(&outputLayout, m_iOutputChannels);

    SwrContext* pContext = nullptr;
    int iResult = swr_alloc_set_opts2(&pContext, &outputLayout, AV_SAMPLE_FMT_S16, m_iOutputRate, &inputLayout,
                                      static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
    // Owned from here on, so the failure path below can free it; this also frees the previous
    // context.
    m_pContext.reset(pContext);
    // The matrix has to be set before swr_init, which fixes the mixing.
    if (iResult >= 0)
        iResult = MixUnplacedChannels(pContext, inputLayout, outputLayout);
    if (iResult >= 0)
        iResult = swr_init(m_pContext.get());
    av_channel_layout_uninit(&outputLayout);
    av_channel_layout_uninit(&m_InputLayout);
    if (iResult < 0) {
        av_channel_layout_uninit(&inputLayout);
        // With no context left, bSame is false for the next frame and the setup is tried again.
        m_pContext.reset();
        return false;
    }
    // A plain assignment hands over whatever the layout owns, so inputLayout is not uninitialised
    // here.
    m_InputLayout = inputLayout;
    m_iInputRate = frame.sample_rate;
    m_iInputFormat = frame.format;
    return true;
}

std::unique_ptr<char[]> DecodedAudioConverter::Convert(const AVFrame& frame, long& bytes)
{
    bytes = 0;
    if (frame.nb_samples <= 0 || frame.sample_rate <= 0 || frame.ch_layout.nb_channels <= 0)
        return nullptr;
    if (!Configure(frame))
        throw MediaError("Can't write to queue audio data.");
    return Run(const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples, bytes);
}

std::unique_ptr<char[]> DecodedAudioConverter::Flush(long& bytes)
{
    bytes = 0;
    if (!m_pContext)
        return nullptr;
    return Run(nullptr, 0, bytes);
}

void DecodedAudioConverter::Reset()
{
    m_pContext.reset();
    av_channel_layout_uninit(&m_InputLayout);
    m_iInputRate = 0;
    m_iInputFormat = -1;
}

std::unique_ptr<char[]> DecodedAudioConverter::Run(const uint8_t** ppInput, int iInputSamples, long& bytes)
{
    bytes = 0;
    // An upper bound that includes samples still delayed inside, so the array may be longer than
    // the bytes reported.
    const int iCapacity = swr_get_out_samples(m_pContext.get(), iInputSamples);
    if (iCapacity <= 0)
        return nullptr;
    // Two bytes for each channel's sample: 1024 stereo samples take 4096 bytes.
    const long iFrameBytes = 2L * m_iOutputChannels;
    std::unique_ptr<char[]> output(new char[iCapacity * iFrameBytes]);
    uint8_t* pOutput = reinterpret_cast<uint8_t*>(output.get());
    // Null input, as Flush passes, makes swr_convert drain what it holds.
    const int iSamples = swr_convert(m_pContext.get(), &pOutput, iCapacity, ppInput, iInputSamples);
    if (iSamples <= 0)
        return nullptr;
    bytes = iSamples * iFrameBytes;
    return output;
}
