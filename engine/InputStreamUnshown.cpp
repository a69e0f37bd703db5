// Leaving out what the caller never shows: pictures on screen at none of the times it takes
// pictures at or gone before the time sought, and the filtering a much smaller picture cannot
// show.
#include "engine/InputStream.h"

#include "engine/FrameRate.h"

#include <algorithm>
#include <cmath>

namespace {
// Times computed two ways differ by rounding far less than the margin taken for it.
constexpr double kRounding = 1e-9;
// Packets between a picture and the next one in presentation order at most (twice the deepest
// reordering H.264 and HEVC allow), where packets carry no decoding times to tell.
constexpr int kReorderPackets = 33;
// A picture this many times smaller each way shows nothing of the deblocking. B-pictures
// only: few pictures refer to them, so what is left out does not add up over a key-frame
// interval (all pictures unfiltered lose 0.005 of SSIM by the end of a 10 s interval).
constexpr double kLoopFilterReduction = 4.0;
// This much smaller, what leaving out the filter of all pictures adds up to stays below 0.003
// of SSIM by the end of a 10 s interval (4K to QCIF); the references then decode a fifth faster.
constexpr double kNoLoopFilterReduction = 12.0;
} // namespace

void InputStream::ShowOnlyAt(double first, double step)
{
    m_dSampleFirst = first;
    m_dSampleStep = std::isfinite(step) && step > 0.0 ? step : 0.0;
}

void InputStream::ShowReducedBy(double factor)
{
    if (!IsVideoPresent())
        return;
    AVDiscard eSkip = AVDISCARD_DEFAULT;
    if (factor >= kNoLoopFilterReduction)
        eSkip = AVDISCARD_ALL;
    else if (factor >= kLoopFilterReduction)
        eSkip = AVDISCARD_BIDIR;
    m_VideoDecoder->Codec().skip_loop_filter = eSkip;
}

bool InputStream::IsSampledWithin(double from, double to) const
{
    if (m_dSampleStep <= 0.0)
        return true;
    const double dFirstAfter = std::max(0.0, std::ceil((from - m_dSampleFirst) / m_dSampleStep));
    return m_dSampleFirst + dFirstAfter * m_dSampleStep <= to;
}

bool InputStream::FindNextPresentation(int64_t iPts, int64_t& iNext, bool& bEarlier)
{
    while (true) {
        iNext = INT64_MAX;
        bEarlier = false;
        const auto consider = [&](int64_t iOther) {
            bEarlier = bEarlier || iOther < iPts;
            if (iOther > iPts && iOther < iNext)
                iNext = iOther;
        };
        for (const int64_t iSent : m_SentPts)
            consider(iSent);
        int64_t iLastDts = AV_NOPTS_VALUE;
        m_VideoDecoder->Packets().ForEach([&](const AVPacket& packet) {
            m_bUntimedVideo = m_bUntimedVideo || packet.pts == AV_NOPTS_VALUE;
            consider(packet.pts);
            iLastDts = packet.dts;
        });
        if (m_bUntimedVideo)
            return false;
        // Packets still to come decode after the last one read, and none shows before it decodes.
        if (iNext != INT64_MAX && iLastDts != AV_NOPTS_VALUE && iLastDts >= iNext)
            return true;
        if (m_bAllDataRead || m_VideoDecoder->Packets().Size() >= kReorderPackets)
            return iNext != INT64_MAX;
        ReadPacket();
    }
}

bool InputStream::FindTimeOnScreen(const AVPacket& packet, double& dStart, double& dEnd)
{
    if (m_bUntimedVideo || packet.pts == AV_NOPTS_VALUE || !IsPlausibleFps(m_Info.dFps) || IsDiscontinuousFormat() ||
        m_dVideoOffset != 0.0)
        return false;
    int64_t iNext = 0;
    bool bEarlier = false;
    // The first picture also stands for the time before it.
    if (!FindNextPresentation(packet.pts, iNext, bEarlier) || !bEarlier)
        return false;
    // On screen from its time until the next picture's, or for as long as it says when longer.
    dStart = StreamTime(m_iVideoStream, packet.pts);
    const double dLength =
        std::max(packet.duration > 0 ? StreamTime(m_iVideoStream, packet.duration) : 0.0, 1.0 / m_Info.dFps);
    dEnd = std::max(StreamTime(m_iVideoStream, iNext), dStart + dLength);
    return true;
}

bool InputStream::IsNeverShown(const AVPacket& packet)
{
    double dStart = 0.0;
    double dEnd = 0.0;
    return m_dSampleStep > 0.0 && FindTimeOnScreen(packet, dStart, dEnd) &&
        !IsSampledWithin(dStart - GetVideoSameTime() - kRounding, dEnd - GetVideoSameTime() + kRounding);
}

bool InputStream::IsOffScreenBefore(const AVPacket& packet, double& dStart)
{
    double dEnd = 0.0;
    if (FindTimeOnScreen(packet, dStart, dEnd))
        return dEnd < m_dLeaveOutBefore + GetVideoSameTime() - kRounding;
    if (packet.pts == AV_NOPTS_VALUE || StreamTime(m_iVideoStream, packet.pts) >= m_dLeaveOutMarginStart)
        return false;
    // Whatever is left out here, the picture found must come after the margin's start.
    dStart = m_dLeaveOutMarginStart;
    return true;
}

void InputStream::RememberSentPicture(const AVPacket& packet)
{
    m_bUntimedVideo = m_bUntimedVideo || packet.pts == AV_NOPTS_VALUE;
    m_SentPts.push_back(packet.pts);
    m_iLastSentTime = packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
    if (m_SentPts.size() > kReorderPackets)
        m_SentPts.pop_front();
    if (!(packet.flags & AV_PKT_FLAG_KEY) || packet.pts == AV_NOPTS_VALUE || packet.dts == AV_NOPTS_VALUE ||
        packet.pts <= packet.dts)
        return;
    // The index holds decoding times when this key frame's entry is found under its own.
    const AVIndexEntry* pEntry = avformat_index_get_entry_from_timestamp(m_pFormatContext->streams[m_iVideoStream],
                                                                         packet.dts, AVSEEK_FLAG_BACKWARD);
    if (pEntry && pEntry->pos == packet.pos && pEntry->timestamp == packet.dts)
        m_iKeyShownAfterIndex = std::max(m_iKeyShownAfterIndex, packet.pts - packet.dts);
}
