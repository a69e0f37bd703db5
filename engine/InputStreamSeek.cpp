// Positioning an InputStream: coarse, accurate and synchronised seeks.
#include "InputStream.h"

#include <algorithm>
#include <cmath>

namespace {
// A time in a stream's time base, as the demuxer's seek takes it; false when out of range.
bool ToStreamTimestamp(double dTime, AVRational timeBase, int64_t& iTarget)
{
    const double dTarget = dTime * timeBase.den / timeBase.num;
    if (!std::isfinite(dTarget) || std::fabs(dTarget) >= 9.0e18)
        return false;
    iTarget = static_cast<int64_t>(dTarget);
    return true;
}
} // namespace

bool InputStream::Seek(double time, bool skipAudio, bool skipVideo)
{
    if (IsAudioPresent() && !skipAudio) {
        int64_t iTarget = 0;
        if (!ToStreamTimestamp(time, m_pFormatContext->streams[m_iAudioStream]->time_base, iTarget) ||
            av_seek_frame(m_pFormatContext.get(), m_iAudioStream, iTarget, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        avcodec_flush_buffers(m_pAudioCodec.get());
        m_AudioPackets.Flush();
        m_AudioData.Flush();
        m_AudioConverter.Reset();
        m_bAudioDrained = false;
        m_dAudioPosition = time;
    }
    if (IsVideoPresent() && !skipVideo) {
        int64_t iTarget = 0;
        if (!ToStreamTimestamp(time, m_pFormatContext->streams[m_iVideoStream]->time_base, iTarget) ||
            av_seek_frame(m_pFormatContext.get(), m_iVideoStream, iTarget, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        avcodec_flush_buffers(m_pVideoCodec.get());
        m_VideoPackets.Flush();
        m_VideoFrames.Flush();
        m_pDecodedFrame.reset();
        m_pHandedOutFrame.reset();
        m_bVideoDrained = false;
        m_dVideoPosition = time;
    }
    m_bAllDataRead = false;
    return true;
}

bool InputStream::CorrectVideoAfterSeek(double time)
{
    if (!IsVideoPresent())
        return false;
    try {
        while (true) {
            AVFrame* pFrame = nullptr;
            while (!(pFrame = DecodeNextVideoFrame()) && !IsVideoEnded()) {
            }
            if (IsVideoEnded()) {
                if (pFrame) {
                    // The last picture stays the next one handed out.
                    av_free(pFrame);
                    m_VideoFrames.Put(std::move(m_pHandedOutFrame));
                }
                return true;
            }
            av_free(pFrame);
            if (m_dVideoPosition >= time)
                return true;
        }
    } catch (const char*) {
        return false;
    }
}

bool InputStream::CorrectAudioAfterSeek(double time)
{
    if (!IsAudioPresent())
        return false;
    // Whole sample frames only, about 32 bytes: anything else would shift the channels.
    const int iFrameBytes = 2 * m_Info.iChannels;
    const int iScratchBytes = iFrameBytes * std::max(1, 32 / iFrameBytes);
    std::unique_ptr<char[]> scratch(new char[iScratchBytes]);
    try {
        do {
            DecodeNextAudioFrame(scratch.get(), iScratchBytes);
        } while (!IsAudioEnded() && m_dAudioPosition < time);
        return true;
    } catch (const char*) {
        return false;
    }
}

bool InputStream::SeekAccurate(double time)
{
    if (!Seek(time, false, false))
        return false;
    if (IsVideoPresent()) {
        Seek(time, true, false);
        if (!CorrectVideoAfterSeek(time))
            return false;
        time = m_dVideoPosition;
    }
    if (IsAudioPresent()) {
        Seek(time, false, true);
        return CorrectAudioAfterSeek(time);
    }
    return true;
}

bool InputStream::SeekStreamsSync(InputStream& videoInput, InputStream& audioInput, double time)
{
    double dTime = time;
    for (int iPass = 0; iPass < 2; ++iPass) {
        if (!videoInput.SeekAccurate(dTime))
            return false;
        dTime = videoInput.GetPosition();
        if (!audioInput.SeekAccurate(dTime))
            return false;
        dTime = audioInput.GetPosition();
    }
    return true;
}
