#include "pipeline/StreamEncoder.h"

#include "engine/AudioResampler.h"
#include "engine/InputStream.h"
#include "engine/MediaError.h"
#include "engine/OutputKindRules.h"
#include "engine/OutputStream.h"
#include "engine/PartFile.h"
#include "pipeline/CropEngine.h"
#include "pipeline/QueuedOutput.h"

#include <algorithm>
#include <cmath>

namespace {
// Frame rates outside this range are not believed when frames must be counted.
constexpr double dMinSaneFps = 1.0;
constexpr double dMaxSaneFps = 240.0;
constexpr double dDefaultFps = 25.0;
// Past the input's end by more than this and more than its own length, a picture's time is an
// encoder's unset time written as one (GStreamer's MPEG-4 encoder gives every picture the same).
constexpr double dImplausibleOvershoot = 3600.0;
// Pictures written in one step at most: a long still (a slide, a gap) is written over many.
constexpr int iMaxPicturesPerStep = 16;
// Each step takes a packet, a picture or a chunk: this many in a row without any means the
// input gives nothing more, whatever it claims.
constexpr int iMaxStepsWithoutProgress = 100000;

// The input's date and title go to the output; nothing else does (never where it was made).
// Phones put the date on the video stream.
tOutputTags KeptTags(const InputStream& input)
{
    std::string date = input.GetTag("creation_time");
    if (date.empty())
        date = input.GetVideoTag("creation_time");
    return {{"creation_time", date}, {"title", input.GetTag("title")}};
}
} // namespace

StreamEncoder::StreamEncoder(const char* inputPath, const char* outputPath, tCodecParams params,
                             const tPictureRect& cropRect, double startTime, double endTime, int audioTrack)
    : m_dStartTime(startTime), m_dEndTime(endTime)
{
    // Nothing converted yet: on a failure the members take the .part file with them.
    Open(inputPath, outputPath, params, cropRect, audioTrack);
    PositionInputs();
}

void StreamEncoder::Open(const char* inputPath, const char* outputPath, tCodecParams params,
                         const tPictureRect& cropRect, int audioTrack)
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
    m_bSoundNeeded = IsSoundNeeded(params.eOutputCodec);
    if (IsSilenceWritten())
        params = WithSilentTrack(params);
    m_pVideoInput = std::make_unique<InputStream>(inputPath, true, false);
    if (!m_pVideoInput->IsVideoPresent()) {
        const std::string problem = m_pVideoInput->GetVideoProblem();
        m_pAudioInput.reset();
        m_pVideoInput.reset();
        throw MediaError("Input stream not contain video.", problem, inputPath);
    }

    // The range, before anything is created: a start past the end converts nothing.
    const double dDuration = m_pVideoInput->GetDuration();
    m_dStartTime = std::max(m_dStartTime, 0.0);
    m_bToMediaEnd = m_dEndTime <= 0.0 || m_dEndTime >= dDuration;
    if (m_bToMediaEnd)
        m_dEndTime = dDuration;
    else
        m_dStartTime = std::min(m_dStartTime, m_dEndTime);
    if (m_dStartTime > 0.0 && m_dStartTime >= dDuration)
        throw MediaError("The range starts past the end of the input.");
    m_dOrigin = m_dStartTime + m_pVideoInput->GetStartTime();

    const tMediaInfo videoInfo = m_pVideoInput->GetInfo();
    ApplyOutputLimits(params);
    m_pPart = std::make_unique<PartFile>(outputPath ? outputPath : "");
    m_pOutput = std::make_unique<OutputStream>(m_pPart->PartPath().c_str(), params, KeptTags(*m_pVideoInput));

    m_dInputFps = videoInfo.dFps;
    m_dOutputFps = params.iFps;
    m_dSameTime = m_pVideoInput->GetVideoSameTime();
    // H.263's picture formats have pixels of 12:11; the other kinds write square ones.
    const bool bH263 = params.eOutputCodec == OUTPUT_3GP || params.eOutputCodec == OUTPUT_3G2;
    m_pEngine = std::make_unique<CropEngine>(videoInfo, cropRect, params.iWidth, params.iHeight,
                                             bH263 ? 12.0 / 11.0 : 1.0, params.ePictureFit);
    // The output takes the picture on screen at each of its frame times, at its own size:
    // the decoder need not make what it never shows.
    m_pVideoInput->ShowOnlyAt(m_dOrigin, 1.0 / m_dOutputFps);
    if (params.iWidth > 0 && params.iHeight > 0) {
        const double dStoredPixel = std::max(videoInfo.dSampleAspect, 1.0 / videoInfo.dSampleAspect);
        m_pVideoInput->ShowReducedBy(
            std::min(double(cropRect.width) / params.iWidth, double(cropRect.height) / params.iHeight) / dStoredPixel);
    }

    m_iAudioSampleRate = params.iAudioSampleRate;
    m_iAudioFrameBytes = params.iAudioChannels * 2;
    if (m_pAudioInput) {
        const tMediaInfo audioInfo = m_pAudioInput->GetInfo();
        if (audioInfo.iChannels != params.iAudioChannels || audioInfo.iSampleRate != params.iAudioSampleRate)
            m_pResampler = std::make_unique<AudioResampler>(audioInfo.iChannels, audioInfo.iSampleRate,
                                                            params.iAudioChannels, params.iAudioSampleRate);
        m_llAudioBytesLimit = m_bToMediaEnd
            ? INT64_MAX
            : static_cast<int64_t>(std::llround((m_dEndTime - m_dStartTime) * m_iAudioSampleRate)) * m_iAudioFrameBytes;
    }
    // Scaling and encoding go on while the next frames decode.
    m_pQueue = std::make_unique<QueuedOutput>(*m_pOutput, *m_pEngine);
}

void StreamEncoder::PositionInputs()
{
    // Freshly opened inputs already stand at the start of the media: the sound is only lined
    // up with it (a stream that starts late begins with silence). A seek there could only
    // land late on containers without an index.
    if (m_dStartTime <= 0.0) {
        if (m_pAudioInput)
            m_pAudioInput->AlignAudioTo(m_dOrigin);
        return;
    }
    if (m_pAudioInput) {
        if (!InputStream::SeekStreamsSync(*m_pVideoInput, *m_pAudioInput, m_dOrigin))
            throw MediaError("Can't seek to begin in audio or video stream.");
    } else if (!m_pVideoInput->SeekAccurate(m_dOrigin)) {
        throw MediaError("Can't seek to begin in video stream.");
    }
}

// Members go in the order the output file needs: the queue that writes it first, then the
// inputs, then the output, then its .part file, then the engine and the resampler.
StreamEncoder::~StreamEncoder()
{
    if (m_pOutput && !m_bStepFailed) {
        try {
            Finish();
        } catch (const MediaError&) {
            // Nobody to tell: the .part file goes with the members.
        }
    }
    m_pQueue.reset();
    m_pHeldFrame.reset();
    m_pAudioInput.reset();
    m_pVideoInput.reset();
    m_pOutput.reset();
    m_pPart.reset();
    m_pEngine.reset();
    m_pResampler.reset();
}

void StreamEncoder::Finish()
{
    if (!m_pOutput)
        throw MediaError("Output codec not created.");
    const std::unique_ptr<OutputStream> pOutput = std::move(m_pOutput);
    std::unique_ptr<QueuedOutput> pQueue = std::move(m_pQueue); // stops before the output goes
    // A file without a single picture plays nowhere: it goes with the session.
    if (m_iOutputFrames == 0)
        return;
    try {
        pQueue->Flush();
        pQueue.reset();
        pOutput->Close();
        m_bIndexLeftAtEnd = pOutput->IsIndexLeftAtEnd();
        m_pPart->Commit();
    } catch (const MediaError&) {
        // An incomplete file is of no use to anyone.
        m_pPart.reset();
        throw;
    }
}

double StreamEncoder::RangeEnd() const
{
    return m_bToMediaEnd ? HUGE_VAL : m_dEndTime - m_dStartTime;
}

double StreamEncoder::OutputClock() const
{
    return m_iOutputFrames / m_dOutputFps;
}

bool StreamEncoder::IsEnded() const
{
    if (!m_pVideoInput)
        throw MediaError("Input media not opened.");
    return IsVideoDone() && IsAudioDone();
}

bool StreamEncoder::IsVideoDone() const
{
    if (OutputClock() >= RangeEnd() - m_dSameTime)
        return true;
    const bool bPicturesLeft = m_bHavePicture && OutputClock() < m_dPictureEnd - m_dSameTime;
    return m_bVideoInputEnded && !m_bHolding && !bPicturesLeft;
}

bool StreamEncoder::IsAudioDone() const
{
    if (IsSilenceWritten())
        return IsVideoDone() && !IsSilenceBehind();
    return !m_pAudioInput || m_bAudioInputEnded || m_llAudioBytesWritten >= m_llAudioBytesLimit;
}

// Sound that ends before the pictures, or a range after its end, goes on as silence.
bool StreamEncoder::IsSilenceWritten() const
{
    return m_bSoundNeeded && (!m_pAudioInput || m_bAudioInputEnded);
}

// Silence follows the pictures written, and ends with them.
bool StreamEncoder::IsSilenceBehind() const
{
    return m_llAudioBytesWritten < SilenceBytesUntilOutputClock();
}

int64_t StreamEncoder::SilenceBytesUntilOutputClock() const
{
    return std::llround(OutputClock() * m_iAudioSampleRate) * m_iAudioFrameBytes;
}

// The stream behind on the output's time line goes next; ties go to the audio.
bool StreamEncoder::IsAudioTurn() const
{
    if (IsSilenceWritten())
        return IsSilenceBehind();
    if (IsAudioDone())
        return false;
    return IsVideoDone() || GetAudioSeconds() <= OutputClock();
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
    try {
        Step();
    } catch (...) {
        m_bStepFailed = true;
        throw;
    }
}

void StreamEncoder::Step()
{
    if (!m_pVideoInput)
        throw MediaError("Input media not opened.");
    if (!m_pOutput)
        throw MediaError("Output codec not created.");
    if (IsEnded())
        return;
    const int64_t iBefore = m_iInputFrames + m_iOutputFrames + m_llAudioBytesWritten;

    if (IsAudioTurn()) {
        EncodeAudio();
    } else if (m_bHavePicture && PicturesToWrite() > 0) {
        WritePictures();
    } else if (FramePtr frame = m_pVideoInput->DecodeNextVideoFrame()) {
        TakeVideoFrame(std::move(frame));
    } else if (m_pVideoInput->IsVideoEnded()) {
        // The last picture stays for as long as it lasts, or to where the container says the
        // pictures end.
        if (m_bHolding)
            StartHeldPicture(std::max(m_dHeldEnd, m_pVideoInput->GetVideoEnd() - m_dOrigin));
        m_bVideoInputEnded = true;
    } else if (!IsAudioDone()) {
        // Nothing from the video this time (a decoder filling up): the audio moves meanwhile.
        EncodeAudio();
    }

    const bool bProgress = m_iInputFrames + m_iOutputFrames + m_llAudioBytesWritten != iBefore;
    m_iStepsWithoutProgress = bProgress ? 0 : m_iStepsWithoutProgress + 1;
    if (m_iStepsWithoutProgress > iMaxStepsWithoutProgress)
        throw MediaError("The conversion makes no progress.");
}

void StreamEncoder::EncodeSilence()
{
    static const unsigned char silence[AUDIO_CHUNK_BYTES] = {};
    const int iBytes =
        static_cast<int>(std::min<int64_t>(AUDIO_CHUNK_BYTES, SilenceBytesUntilOutputClock() - m_llAudioBytesWritten));
    if (iBytes <= 0)
        return;
    m_pQueue->WriteAudio(silence, iBytes);
    m_llAudioBytesWritten += iBytes;
}

void StreamEncoder::EncodeAudio()
{
    if (IsSilenceWritten()) {
        EncodeSilence();
        return;
    }
    // A chunk is a large step (half a second at 8000 Hz mono): the audio is cut at the range end.
    const auto write = [this](const void* pData, int iBytes) {
        iBytes = static_cast<int>(std::min<int64_t>(iBytes, m_llAudioBytesLimit - m_llAudioBytesWritten));
        if (iBytes <= 0)
            return;
        m_pQueue->WriteAudio(pData, iBytes);
        m_llAudioBytesWritten += iBytes;
    };
    const int iRead = m_pAudioInput->ReadAudio(m_audioChunk, AUDIO_CHUNK_BYTES);
    m_bAudioInputEnded = iRead < AUDIO_CHUNK_BYTES;
    if (!m_pResampler) {
        write(m_audioChunk, iRead);
        return;
    }
    // The size is read only after the call that sets it.
    if (iRead > 0) {
        const short* pResampled = m_pResampler->Resample(m_audioChunk, iRead);
        write(pResampled, m_pResampler->LastResampleBufferSize());
    }
    // After the last samples, what the resampler still holds back.
    if (m_bAudioInputEnded) {
        const short* pRest = m_pResampler->Flush();
        write(pRest, m_pResampler->LastResampleBufferSize());
    }
}

void StreamEncoder::TakeVideoFrame(FramePtr frame)
{
    ++m_iInputFrames;
    double dStart = 0.0;
    double dEnd = 0.0;
    PlaceFrame(*frame, dStart, dEnd);
    // The picture before stays on screen until this one starts, sooner than it would last or
    // after a gap.
    if (m_bHolding)
        StartHeldPicture(dStart);
    if (dStart >= RangeEnd() - m_dSameTime) {
        // Past the range: nothing more of the video is wanted.
        m_bVideoInputEnded = true;
        return;
    }
    m_bHolding = true;
    m_dHeldStart = dStart;
    m_dHeldEnd = dEnd;
    // A frame that an output time falls in before its own end is made into its picture at once,
    // so that the decoder gets the frame back sooner; should the next frame come before that
    // time after all, the picture is dropped. The others wait whole for the next frame.
    const double dFirstTime = std::max(OutputClock(), std::ceil((dStart - m_dSameTime) * m_dOutputFps) / m_dOutputFps);
    if (IsShownFrom(dFirstTime, dEnd))
        m_pQueue->MakePicture(std::move(frame));
    else
        m_pHeldFrame = std::move(frame);
}

void StreamEncoder::StartHeldPicture(double dEnd)
{
    m_bHolding = false;
    FramePtr frame = std::move(m_pHeldFrame);
    // A frame that no output picture shows is dropped.
    int iCount = 0;
    if (IsShownFrom(OutputClock(), dEnd)) {
        m_dPictureEnd = std::max(dEnd, m_dHeldStart);
        iCount = PicturesToWrite();
        m_bHavePicture = true;
    }
    if (!frame)
        m_pQueue->WriteMadePicture(iCount);
    else if (iCount > 0)
        m_pQueue->WritePicture(std::move(frame), iCount);
    m_iOutputFrames += iCount;
}

bool StreamEncoder::IsShownFrom(double dOutputTime, double dEnd) const
{
    return dOutputTime < std::min(dEnd, RangeEnd()) - m_dSameTime;
}

void StreamEncoder::WritePictures()
{
    const int iCount = PicturesToWrite();
    m_pQueue->RepeatPicture(iCount);
    m_iOutputFrames += iCount;
}

int StreamEncoder::PicturesToWrite() const
{
    const double dUntil = std::min(m_dPictureEnd, RangeEnd()) - m_dSameTime;
    int iCount = 0;
    while (iCount < iMaxPicturesPerStep && (m_iOutputFrames + iCount) / m_dOutputFps < dUntil)
        ++iCount;
    return iCount;
}

void StreamEncoder::PlaceFrame(const AVFrame& frame, double& dStart, double& dEnd)
{
    const double dNominalLength =
        (m_dInputFps >= dMinSaneFps && m_dInputFps <= dMaxSaneFps) ? 1.0 / m_dInputFps : 1.0 / dDefaultFps;
    // Timestamps are believed; a frame without one, or whose time repeats or runs back, follows
    // the frame before it.
    const bool bTimed = frame.best_effort_timestamp != AV_NOPTS_VALUE || frame.pkt_dts != AV_NOPTS_VALUE;
    const double dTimestamp = m_pVideoInput->GetVideoPosition() - m_dOrigin;
    const double dInputLength = m_pVideoInput->GetDuration();
    const bool bPlausible = dTimestamp - (dInputLength - m_dStartTime) <= std::max(dImplausibleOvershoot, dInputLength);
    if (bTimed && bPlausible && std::isfinite(dTimestamp) && (!m_bHaveTimestamp || dTimestamp > m_dLastTimestamp)) {
        dStart = dTimestamp;
        m_bHaveTimestamp = true;
        m_dLastTimestamp = dTimestamp;
    } else {
        dStart = m_iInputFrames == 1 ? 0.0 : m_dLastStart + m_dLastLength;
    }
    const double dLength = m_pVideoInput->GetVideoFrameLength();
    m_dLastStart = dStart;
    m_dLastLength = dLength > 0.0 ? dLength : dNominalLength;
    dEnd = dStart + m_dLastLength;
}

double StreamEncoder::GetVideoSeconds() const
{
    return OutputClock();
}

double StreamEncoder::GetAudioSeconds() const
{
    const int64_t llBytesPerSecond = int64_t{m_iAudioSampleRate} * m_iAudioFrameBytes;
    return llBytesPerSecond > 0 ? double(m_llAudioBytesWritten) / llBytesPerSecond : 0.0;
}

double StreamEncoder::GetPosition() const
{
    if (!m_pVideoInput)
        throw MediaError("Input media not opened.");
    if (!m_pOutput)
        throw MediaError("Output codec not created.");
    // The stream behind on the output's time line; one that is done no longer counts.
    double dPosition = HUGE_VAL;
    if (!IsVideoDone())
        dPosition = OutputClock();
    if (m_pAudioInput && !IsAudioDone())
        dPosition = std::min(dPosition, GetAudioSeconds());
    return std::isfinite(dPosition) ? dPosition : GetDuration();
}

double StreamEncoder::GetDuration() const
{
    if (!m_pVideoInput)
        throw MediaError("Input media not opened.");
    if (!m_pOutput)
        throw MediaError("Output codec not created.");
    return m_dEndTime - m_dStartTime;
}

int StreamEncoder::GetProgress() const
{
    const double dDuration = GetDuration();
    if (dDuration <= 0.0)
        return IsEnded() ? 1000 : 0;
    return static_cast<int>(std::min(GetPosition() / dDuration * 1000.0, 1.0e6));
}
