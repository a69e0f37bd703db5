/*
 * Feeds pictures and sound to an encoder opened for the chosen output kind. The constructor opens
 * it and, with audio enabled, allocates a buffer of exactly one encoder frame. Pictures are passed
 * straight on, while sound first loses its leading bytes where the file plays the priming, then
 * gathers in the buffer, which is handed over each time it fills. Close writes what is left in the
 * buffer before it gives the encoder up, so it has to come last.
 */
#include "engine/OutputStream.h"

#include "engine/MediaError.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
FFMpegEncoderPtr Open3GP(const char* path, enum3GPVersion eVersion, tAudioParamsMP4 audio, tVideoParamsMP4 video,
                         bool videoOnly, const tOutputTags& tags, int* pError)
{
    // The AMR-NB rate must be valid even for a video-only file.
    enumAudioBitrate3GP eAudio = AMR_475;
    tVideoParams3GP video3gp{};
    if (!ConvertAndPrepareAudioParams3GP(audio, eAudio) || !ConvertAndPrepareVideoParams3GP(video, video3gp)) {
        *pError = AVERROR(EINVAL);
        return nullptr;
    }
    return OpenOutput3GP(path, eVersion, eAudio, video3gp, videoOnly, tags, pError);
}

FFMpegEncoderPtr OpenOutputOfKind(const char* path, const tCodecParams& params, const tOutputTags& tags, int* pError)
{
    *pError = AVERROR(EINVAL);
    const tAudioParamsMP4 audio{params.iAudioBitrate, params.iAudioSampleRate, params.iAudioChannels};
    const tVideoParamsMP4 video{params.iVideoBitrate, params.iWidth, params.iHeight, params.iFps, params.iGopSize};
    const bool bVideoOnly = !params.bAudioEnabled;
    switch (params.eOutputCodec) {
    case OUTPUT_MP4:
        return OpenOutputMP4(path, audio, video, bVideoOnly, tags, pError);
    case OUTPUT_PSP:
        return OpenOutputPSP(path, audio, video, bVideoOnly, tags, pError);
    case OUTPUT_MOV:
        return OpenOutputMOV(path, audio, video, bVideoOnly, tags, pError);
    case OUTPUT_SWF:
        return OpenOutputSWF(path, audio, video, bVideoOnly, tags, pError);
    case OUTPUT_FLV:
        return OpenOutputFLV(path, audio, video, bVideoOnly, tags, pError);
    case OUTPUT_MPG:
        return OpenOutputMPG(path, MPEG_FORMAT_PS, audio, video, bVideoOnly, tags, pError);
    case OUTPUT_M2V:
        return OpenOutputMPG(path, MPEG_FORMAT_TS, audio, video, bVideoOnly, tags, pError);
    case OUTPUT_VOB:
        return OpenOutputMPG(path, MPEG_FORMAT_DVD, audio, video, bVideoOnly, tags, pError);
    case OUTPUT_3GP:
        return Open3GP(path, VERSION_3GP, audio, video, bVideoOnly, tags, pError);
    case OUTPUT_3G2:
        return Open3GP(path, VERSION_3G2, audio, video, bVideoOnly, tags, pError);
    }
    // Reached only by a value outside the cases above; *pError still holds the EINVAL set at the
    // top.
    return nullptr;
}
} // namespace

OutputStream::OutputStream(const char* path, const tCodecParams& params, const tOutputTags& tags)
    : m_path(path ? path : "")
{
    int iError = 0;
    m_pEncoder = OpenOutputOfKind(path, params, tags, &iError);
    if (!m_pEncoder)
        throw MediaError("Can't create output stream with this parameters.", iError, m_path);
    if (params.bAudioEnabled) {
        // The encoder's sizes count 16-bit samples while the members count bytes, hence the factor
        // 2 here and the division by 2 in Close.
        m_iAudioBufferSize = 2 * GetAudioFrameSize(m_pEncoder.get());
        m_pAudioBuffer = std::make_unique<uint8_t[]>(m_iAudioBufferSize);
        m_iAudioBytesToLeaveOut = 2 * GetPlayedPrimingSize(m_pEncoder.get());
    }
}

OutputStream::~OutputStream() = default;

void OutputStream::WriteNextVideoFrame(AVFrame* picture)
{
    if (!m_pEncoder)
        throw MediaError("Can't write to nonopened codec.");
    if (!WriteVideoFrame(m_pEncoder.get(), picture))
        throw MediaError("Can't write next video frame.", m_pEncoder->iError, m_path);
}

void OutputStream::Close()
{
    if (!m_pEncoder)
        throw MediaError("Can't write to nonopened codec.");
    // The sound's last part, shorter than a frame, is heard too.
    if (m_iAudioBufferFill > 0) {
        // Has to run before CloseOutput takes the encoder. The length is passed because the rest
        // of the buffer still holds older sound.
        WriteLastAudioFrame(m_pEncoder.get(), reinterpret_cast<const short*>(m_pAudioBuffer.get()),
                            m_iAudioBufferFill / 2);
        m_iAudioBufferFill = 0;
    }
    int iError = 0;
    if (!CloseOutput(std::move(m_pEncoder), &iError, &m_bIndexLeftAtEnd))
        throw MediaError("Can't finish the output file.", iError, m_path);
}

void OutputStream::WriteNextAudioFrame(const void* data, int bytes)
{
    if (!m_pAudioBuffer || !data)
        return;
    const uint8_t* pSource = static_cast<const uint8_t*>(data);
    // The part left out may span several calls: with 2000 bytes to drop, a first chunk of 1500
    // goes whole and the next loses 500.
    const int iLeftOut = std::min(m_iAudioBytesToLeaveOut, bytes);
    m_iAudioBytesToLeaveOut -= iLeftOut;
    pSource += iLeftOut;
    bytes -= iLeftOut;
    while (bytes > 0) {
        // Takes what fits: with 1000 of 4096 bytes filled, a chunk of 5000 gives 3096 to complete
        // the frame, and the other 1904 wait for the next call or Close.
        const int iTake = std::min(m_iAudioBufferSize - m_iAudioBufferFill, bytes);
        std::memcpy(m_pAudioBuffer.get() + m_iAudioBufferFill, pSource, iTake);
        m_iAudioBufferFill += iTake;
        pSource += iTake;
        bytes -= iTake;
        if (m_iAudioBufferFill == m_iAudioBufferSize) {
            // A lost audio frame must not stop the conversion; pictures carry the errors.
            WriteAudioFrame(m_pEncoder.get(), reinterpret_cast<const short*>(m_pAudioBuffer.get()));
            // Emptied whether or not the write succeeded: with a full buffer iTake would be 0 and
            // the loop would not end.
            m_iAudioBufferFill = 0;
        }
    }
}
