#include "StreamEncoder.h"

#include "AudioResampler.h"
#include "CropEngine.h"
#include "InputStream.h"
#include "OutputStream.h"

#include <algorithm>
#include <cmath>

namespace {
// A gap between two frames longer than this is a jump in the timestamps, not a long frame.
constexpr double dMaxFrameGap = 1.0;
// Frame rates outside this range are not believed when frames must be counted.
constexpr double dMinSaneFps = 1.0;
constexpr double dMaxSaneFps = 240.0;
constexpr double dDefaultFps = 25.0;
} // namespace

StreamEncoder::StreamEncoder(const char* inputPath, const char* outputPath, tCodecParams params,
                             const wxRect& cropRect, double startTime, double endTime, int audioTrack)
    : m_dStartTime(startTime), m_dEndTime(endTime)
{
    if (params.bAudioEnabled) {
        try {
            m_pAudioInput = std::make_unique<InputStream>(inputPath, false, true, audioTrack);
        } catch (...) {
            // No usable audio: the output simply gets none.
            m_pAudioInput.reset();
            params.bAudioEnabled = false;
        }
    }
    m_pVideoInput = std::make_unique<InputStream>(inputPath, true, false);
    if (!m_pVideoInput->IsVideoPresent()) {
        m_pAudioInput.reset();
        m_pVideoInput.reset();
        throw "Input stream not contain video.";
    }
    const tMediaInfo videoInfo = m_pVideoInput->GetInfo();

    ApplyOutputLimits(params);
    m_pOutput = std::make_unique<OutputStream>(outputPath, params);

    const ConvertParams convertParams{videoInfo.iWidth, videoInfo.iHeight, videoInfo.ePixelFormat,
                                      params.iWidth, params.iHeight, AV_PIX_FMT_YUV420P};

    m_dInputFps = videoInfo.dFps;
    m_dOutputFps = params.iFps;
    m_pEngine = std::make_unique<CropEngine>(convertParams, cropRect);

    if (m_pAudioInput) {
        const tMediaInfo audioInfo = m_pAudioInput->GetInfo();
        if (audioInfo.iChannels != params.iAudioChannels || audioInfo.iSampleRate != params.iAudioSampleRate)
            m_pResampler = std::make_unique<AudioResampler>(audioInfo.iChannels, audioInfo.iSampleRate,
                                                            params.iAudioChannels, params.iAudioSampleRate);
    }

    if (m_dStartTime > m_dEndTime)
        m_dStartTime = m_dEndTime;
    if (m_dStartTime < 0)
        m_dStartTime = 0;
    if (m_dEndTime > m_pVideoInput->GetDuration() || m_dEndTime <= 0)
        m_dEndTime = m_pVideoInput->GetDuration();

    if (m_pAudioInput)
        m_llAudioBytesLimit = static_cast<int64_t>(std::llround((m_dEndTime - m_dStartTime) * params.iAudioSampleRate)) *
                              params.iAudioChannels * 2;

    // Freshly opened inputs already stand at the start of the media. A seek there could only
    // land late: the accurate seek passes over the frame it lands on, and containers without
    // an index may land on a later key frame.
    if (m_dStartTime <= 0.0)
        return;
    const double dTarget = m_dStartTime + m_pVideoInput->GetStartTime();
    if (m_pAudioInput) {
        if (!InputStream::SeekStreamsSync(*m_pVideoInput, *m_pAudioInput, dTarget))
            throw "Can't seek to begin in audio or video stream.";
    } else if (!m_pVideoInput->Seek(dTarget)) {
        throw "Can't seek to begin in video stream.";
    }
}

// Members go in the order the output file needs: the inputs first, then the output
// (its destruction writes the trailer), then the engine and the resampler.
StreamEncoder::~StreamEncoder()
{
    m_pAudioInput.reset();
    m_pVideoInput.reset();
    m_pOutput.reset();
    m_pEngine.reset();
    m_pResampler.reset();
}

bool StreamEncoder::IsEnded() const
{
    if (!m_pVideoInput)
        throw "Input media not opened.";
    if (IsVideoAtRangeEnd())
        return IsAudioAtRangeEnd();
    if (!m_pAudioInput)
        return m_pVideoInput->IsAllMediaEnded();
    return m_pVideoInput->IsAllMediaEnded() && m_pAudioInput->IsAllMediaEnded();
}

bool StreamEncoder::IsVideoAtRangeEnd() const
{
    return m_pVideoInput->GetPosition() - m_pVideoInput->GetStartTime() >= m_dEndTime;
}

// Audio is read in chunks behind the pictures; once the video has reached the range end the
// audio still runs on to it, so that both streams of the output end together. The range end
// is on the file's clock; the byte count stops the audio exactly when that clock runs evenly.
bool StreamEncoder::IsAudioAtRangeEnd() const
{
    return !m_pAudioInput || m_pAudioInput->IsAllMediaEnded() || m_llAudioBytesWritten >= m_llAudioBytesLimit ||
           m_pAudioInput->GetAudioPosition() - m_pVideoInput->GetStartTime() >= m_dEndTime;
}

// The output stream of a 3GP kind encodes at most 15 pictures a second and 8000 Hz mono
// whatever the record asks for; pictures and samples must be made for what it encodes.
void StreamEncoder::ApplyOutputLimits(tCodecParams& params)
{
    if (params.eOutputCodec != OUTPUT_3GP && params.eOutputCodec != OUTPUT_3G2)
        return;
    tVideoParamsMP4 video{params.iVideoBitrate, params.iWidth, params.iHeight, params.iFps, params.iGopSize};
    tVideoParams3GP video3gp{};
    if (ConvertAndPrepareVideoParams3GP(video, video3gp))
        params.iFps = video.iFps;
    tAudioParamsMP4 audio{params.iAudioBitrate, params.iAudioSampleRate, params.iAudioChannels};
    enumAudioBitrate3GP eAudio3gp{};
    if (ConvertAndPrepareAudioParams3GP(audio, eAudio3gp)) {
        params.iAudioSampleRate = audio.iSampleRate;
        params.iAudioChannels = audio.iChannels;
    }
}

void StreamEncoder::Encode()
{
    if (!m_pVideoInput)
        throw "Input media not opened.";
    if (!m_pOutput)
        throw "Output codec not created.";
    if (IsEnded())
        return;

    if (!IsAudioAtRangeEnd() &&
        (IsVideoAtRangeEnd() || m_pAudioInput->GetAudioPosition() <= m_pVideoInput->GetVideoPosition())) {
        EncodeAudio();
        return;
    }
    AVFrame* pFrame = m_pVideoInput->DecodeNextVideoFrame();
    if (!pFrame) {
        // Nothing from the video this time: the audio runs on, also after the video ended,
        // but an ended audio adds no silence.
        if (!IsAudioAtRangeEnd())
            EncodeAudio();
        return;
    }
    EncodeVideo(pFrame);
}

void StreamEncoder::EncodeAudio()
{
    m_pAudioInput->DecodeNextAudioFrame(m_audioChunk, AUDIO_CHUNK_BYTES);
    const void* pData = m_audioChunk;
    int iBytes = AUDIO_CHUNK_BYTES;
    if (m_pResampler) {
        pData = m_pResampler->Resample(m_audioChunk, AUDIO_CHUNK_BYTES);
        iBytes = m_pResampler->LastResampleBufferSize();
    }
    // A chunk is a large step (half a second at 8000 Hz mono): the audio is cut at the range end.
    iBytes = static_cast<int>(std::min<int64_t>(iBytes, m_llAudioBytesLimit - m_llAudioBytesWritten));
    if (iBytes <= 0)
        return;
    m_pOutput->WriteNextAudioFrame(pData, iBytes);
    m_llAudioBytesWritten += iBytes;
}

void StreamEncoder::EncodeVideo(AVFrame* pFrame)
{
    FramePtr frame(pFrame);
    ++m_iInputFrames;
    // The picture that reaches the range end stands for no time after it.
    const double dInputClock = std::min(AdvanceInputClock(), m_dEndTime - m_dStartTime);

    // Pictures this frame stands for on the output's time line; a frame that stands for
    // none is dropped unconverted. One frame never stands for more than a second.
    int64_t iRepeats = 0;
    for (double dOut = OutputClock(); dInputClock > dOut && iRepeats < m_dOutputFps; ++iRepeats)
        dOut = (m_iOutputFrames + iRepeats + 1) / m_dOutputFps;
    if (iRepeats == 0)
        return;

    FramePtr picture = m_pEngine->ProcessFrame(pFrame);
    frame.reset();
    picture->pts = AV_NOPTS_VALUE;
    for (int64_t i = 0; i < iRepeats; ++i) {
        m_pOutput->WriteNextVideoFrame(picture.get());
        ++m_iOutputFrames;
    }
}

double StreamEncoder::AdvanceInputClock()
{
    const double dNominalLength =
        (m_dInputFps >= dMinSaneFps && m_dInputFps <= dMaxSaneFps) ? 1.0 / m_dInputFps : 1.0 / dDefaultFps;
    // The input's video position is the time of the picture it handed out last; a picture
    // without a timestamp leaves it where it was.
    const double dTimestamp = m_pVideoInput->GetVideoPosition();
    const bool bNew = std::isfinite(dTimestamp) && (!m_bHaveTimestamp || dTimestamp != m_dLastTimestamp);
    ++m_iFramesSinceTimestamp;

    if (m_iInputFrames == 1) {
        m_dFrameStart = 0.0;
        m_dFrameLength = dNominalLength;
    } else if (bNew && m_bHaveTimestamp && dTimestamp > m_dLastTimestamp &&
               dTimestamp - m_dLastTimestamp <= dMaxFrameGap) {
        // The time since the last timestamped frame is the real length of it and of the frames
        // counted after it, and their length the best guess for this one's.
        const double dSince = dTimestamp - m_dLastTimestamp;
        m_dFrameStart = m_dLastTimestampStart + dSince;
        m_dFrameLength = dSince / m_iFramesSinceTimestamp;
    } else {
        // Missing, repeated, backwards or jumping timestamps: count the frame as one more of
        // the last known length.
        m_dFrameStart += m_dFrameLength;
    }
    if (bNew) {
        m_bHaveTimestamp = true;
        m_dLastTimestamp = dTimestamp;
        m_dLastTimestampStart = m_dFrameStart;
        m_iFramesSinceTimestamp = 0;
    }
    return m_dFrameStart + m_dFrameLength;
}

double StreamEncoder::OutputClock() const
{
    return m_iOutputFrames / m_dOutputFps;
}

double StreamEncoder::GetPosition() const
{
    if (!m_pVideoInput)
        throw "Input media not opened.";
    if (!m_pOutput)
        throw "Output codec not created.";
    double dPosition = m_pVideoInput->GetPosition();
    if (m_pAudioInput && dPosition > m_pAudioInput->GetPosition())
        dPosition = m_pAudioInput->GetPosition();
    return dPosition - m_pVideoInput->GetStartTime() - m_dStartTime;
}

double StreamEncoder::GetDuration() const
{
    if (!m_pVideoInput)
        throw "Input media not opened.";
    if (!m_pOutput)
        throw "Output codec not created.";
    return m_dEndTime - m_dStartTime;
}

int StreamEncoder::GetProgress() const
{
    return static_cast<int>(GetPosition() / GetDuration() * 1000.0);
}
