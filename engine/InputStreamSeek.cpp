// Positioning an InputStream: coarse, accurate and synchronised seeks.
#include "engine/InputContainer.h"
#include "engine/InputStream.h"
#include "engine/LocalFile.h"
#include "engine/MediaError.h"
#include "engine/MediaExtent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {
constexpr double kAudioPreroll = 0.2;
// How far back a seek steps, at most, to find an earlier first picture.
constexpr double kLongestStepBack = 32.0;

// A time in a stream's time base, as the demuxer's seek takes it; false when out of range.
bool ToStreamTimestamp(double dTime, AVRational timeBase, int64_t& iTarget)
{
    const double dTarget = dTime * timeBase.den / timeBase.num;
    if (!std::isfinite(dTarget) || std::fabs(dTarget) >= 9.0e18)
        return false;
    iTarget = static_cast<int64_t>(dTarget);
    return true;
}

enum class SeekLanding { Nowhere, NearTime, AtBeginning };

// A seek by another stream than the one decoded, or by any stream, which goes by the demuxer's
// choice, the picture where it reads one. Demuxers find times by reading on (Matroska where its
// index ends, ASF without one), and a stream left out of the reading adds none: an input that
// decodes only the sound would seek by the picture and find nothing. Every stream is read while
// seeking.
bool SeekReadingEveryStream(AVFormatContext* pContext, int iStream, int64_t iTarget)
{
    std::vector<AVDiscard> discards;
    for (unsigned i = 0; i < pContext->nb_streams; ++i) {
        discards.push_back(pContext->streams[i]->discard);
        pContext->streams[i]->discard = AVDISCARD_DEFAULT;
    }
    const bool bSeeked = av_seek_frame(pContext, iStream, iTarget, AVSEEK_FLAG_BACKWARD) >= 0;
    for (unsigned i = 0; i < pContext->nb_streams; ++i)
        pContext->streams[i]->discard = discards[i];
    return bSeeked;
}

// The demuxer read from the first byte: decoding forward finds any time.
SeekLanding SeekToFirstByte(AVFormatContext* pContext)
{
    return av_seek_frame(pContext, -1, 0, AVSEEK_FLAG_BYTE) >= 0 ? SeekLanding::AtBeginning : SeekLanding::Nowhere;
}

// The key frame at or before the target; before a stream's first key frame (a stream that
// starts later than the file) that first key frame. Some demuxers cannot seek by a given
// stream (raw elementary streams, PCM in some AVI files): then by any stream, else back to the
// first byte; decoding forward finds the time.
SeekLanding SeekStream(AVFormatContext* pContext, int iStream, double dTime, const StreamShifts& shifts)
{
    int64_t iTarget = 0;
    int64_t iAnyTarget = 0;
    if (shifts.Of(iStream) != 0) {
        // Moved to start with the others: its own times match neither the index nor the order of
        // the file's packets, which follow theirs.
        const int iAnchor = shifts.Anchor();
        if (ToStreamTimestamp(dTime, pContext->streams[iAnchor]->time_base, iTarget) &&
            SeekReadingEveryStream(pContext, iAnchor, iTarget))
            return SeekLanding::NearTime;
        return SeekToFirstByte(pContext);
    }
    if (!ToStreamTimestamp(dTime, pContext->streams[iStream]->time_base, iTarget) ||
        !ToStreamTimestamp(dTime, AV_TIME_BASE_Q, iAnyTarget))
        return SeekLanding::Nowhere;
    // Matroska indexes the picture's key frames alone where it has a picture: a seek by the sound
    // finds nothing there, or lands at the end once a seek has read some of it.
    const bool bIndexedByThePicture = ContainerOf(*pContext) == InputContainer::Matroska;
    if (bIndexedByThePicture && SeekReadingEveryStream(pContext, -1, iAnyTarget))
        return SeekLanding::NearTime;
    if (av_seek_frame(pContext, iStream, iTarget, AVSEEK_FLAG_BACKWARD) >= 0)
        return SeekLanding::NearTime;
    const int64_t iStart = pContext->streams[iStream]->start_time;
    if ((iStart == AV_NOPTS_VALUE || iTarget <= iStart) && av_seek_frame(pContext, iStream, iTarget, 0) >= 0)
        return SeekLanding::NearTime;
    if (!bIndexedByThePicture && SeekReadingEveryStream(pContext, -1, iAnyTarget))
        return SeekLanding::NearTime;
    // HLS refuses any time past the length it counts from its first packet, which falls short of
    // the end of the last picture: from a second before that length, decoding forward gets there.
    if (pContext->duration > 0 && pContext->start_time != AV_NOPTS_VALUE) {
        const double dLastSecond = (pContext->start_time + pContext->duration) / double(AV_TIME_BASE) - 1.0;
        int64_t iLastSecond = 0;
        if (dTime > dLastSecond && ToStreamTimestamp(dLastSecond, pContext->streams[iStream]->time_base, iLastSecond) &&
            av_seek_frame(pContext, iStream, iLastSecond, AVSEEK_FLAG_BACKWARD) >= 0)
            return SeekLanding::NearTime;
    }
    return SeekToFirstByte(pContext);
}
} // namespace

bool InputStream::ReopenAt(PlaylistStart* pStart)
{
    InputFormatContextPtr pFresh = OpenLocalInput(m_Path.c_str(), nullptr, pStart);
    if (!pFresh || avformat_find_stream_info(pFresh.get(), nullptr) < 0 ||
        pFresh->nb_streams != m_pFormatContext->nb_streams)
        return false;
    // The same file, read as at the first opening: what was learnt of it then still holds.
    pFresh->start_time = m_pFormatContext->start_time;
    pFresh->duration = m_pFormatContext->duration;
    for (unsigned i = 0; i < pFresh->nb_streams; ++i)
        pFresh->streams[i]->discard = m_pFormatContext->streams[i]->discard;
    m_pFormatContext = std::move(pFresh);
    return true;
}

size_t InputStream::SegmentAt(double time) const
{
    return m_Segments ? m_Segments->IndexAt(time - GetStartTime()) : 0;
}

std::optional<double> InputStream::FirstPacketsTime(bool skipAudio, bool skipVideo)
{
    bool bAudioSeen = skipAudio || !IsAudioPresent();
    bool bVideoSeen = skipVideo || !IsVideoPresent();
    double dLatest = -std::numeric_limits<double>::infinity();
    // A segment has its first packet of each stream well within this many.
    constexpr int kPacketsToLook = 1000;
    const PacketPtr pPacket(av_packet_alloc());
    for (int i = 0; pPacket && i < kPacketsToLook && !(bAudioSeen && bVideoSeen); ++i) {
        if (av_read_frame(m_pFormatContext.get(), pPacket.get()) < 0)
            break;
        const int iStream = pPacket->stream_index;
        const int64_t iStamp = pPacket->pts != AV_NOPTS_VALUE ? pPacket->pts : pPacket->dts;
        av_packet_unref(pPacket.get());
        bool& bSeen = iStream == m_iAudioStream ? bAudioSeen : bVideoSeen;
        if ((iStream != m_iAudioStream && iStream != m_iVideoStream) || bSeen || iStamp == AV_NOPTS_VALUE)
            continue;
        dLatest = std::max(dLatest, StreamTime(iStream, iStamp));
        bSeen = true;
    }
    return bAudioSeen && bVideoSeen ? std::optional<double>(dLatest) : std::nullopt;
}

bool InputStream::ReopenNotAfter(double time, bool skipAudio, bool skipVideo)
{
    // Where the playlist said the segment starts the packets may start later: a few tries back.
    constexpr int kTries = 8;
    // A segment's first picture may carry a time that only the pictures before it put right
    // (the ffmpeg CLI's HLS of HEVC with open GOPs times it four pictures early): a time this
    // close after it is read from the segment before.
    constexpr double kPictureTimeSettles = 0.25;
    const double dLeadIn = !skipVideo && IsVideoPresent() ? kPictureTimeSettles : 0.0;
    PlaylistStart start{time - GetStartTime()};
    for (int i = 0; m_bSeekToSegment && i < kTries && start.dFrom > 0.0; ++i) {
        // Looked at, then opened again to be read from the segment's first packet.
        if (!ReopenAt(&start))
            return false;
        if (start.dCutAt <= 0.0)
            return true;
        const std::optional<double> first = FirstPacketsTime(skipAudio, skipVideo);
        if (first && *first + dLeadIn <= time)
            return ReopenAt(&start);
        // Before the segment, and back by as much as its packets came after the time.
        constexpr double kBefore = 1e-3;
        start.dFrom = std::min(start.dCutAt - kBefore, start.dFrom - (first ? *first + dLeadIn - time : 0.0));
    }
    return ReopenAt(nullptr);
}

bool InputStream::Seek(double time, bool skipAudio, bool skipVideo)
{
    // Opened again, the file is read from its start, or from the segment of a playlist the
    // time is in: decoding forward finds the time.
    if (m_bReopenToSeek) {
        if (!ReopenNotAfter(time, skipAudio, skipVideo))
            return false;
        const double dRestart = m_bSeekToSegment ? time : GetStartTime();
        if (IsAudioPresent() && !skipAudio)
            RestartAudioAt(dRestart);
        if (IsVideoPresent() && !skipVideo)
            RestartVideoAt(dRestart);
        RestartReading();
        return true;
    }
    if (IsAudioPresent() && !skipAudio) {
        if (m_bTimesCounted && !m_bAudioClockMeasured) {
            m_bAudioClockMeasured = true;
            const AVCodecParameters& par = *m_pFormatContext->streams[m_iAudioStream]->codecpar;
            m_CountedAudioClock =
                CountedAudioClock::Measure(*m_pFormatContext, m_iAudioStream,
                                           par.frame_size > 0 ? par.frame_size : m_AudioDecoder->Codec().frame_size);
        }
        // To the chunk the sound at the time is in, by its counted time; any chunk will do
        // (the demuxer takes only those marked as key frames otherwise, and none are).
        const SeekLanding landing = m_CountedAudioClock &&
                av_seek_frame(m_pFormatContext.get(), m_iAudioStream, m_CountedAudioClock->StampAt(time),
                              AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) >= 0
            ? SeekLanding::NearTime
            : SeekStream(m_pFormatContext.get(), m_iAudioStream, time, m_StreamShifts);
        if (landing == SeekLanding::Nowhere)
            return false;
        RestartAudioAt(landing == SeekLanding::AtBeginning ? GetStartTime() : time);
    }
    if (IsVideoPresent() && !skipVideo) {
        // Untimed pictures count from where the stream landed.
        const SeekLanding landing = SeekStream(m_pFormatContext.get(), m_iVideoStream, time, m_StreamShifts);
        if (landing == SeekLanding::Nowhere)
            return false;
        RestartVideoAt(landing == SeekLanding::AtBeginning ? GetStartTime() : time);
    }
    RestartReading();
    return true;
}

bool InputStream::SeekVideoToFirstByte()
{
    // MPEG program and transport streams are read packet by packet from any byte; other
    // demuxers keep a state that a move by bytes would not set.
    if (ContainerOf(*m_pFormatContext) != InputContainer::MpegStream ||
        av_seek_frame(m_pFormatContext.get(), -1, 0, AVSEEK_FLAG_BYTE) < 0)
        return false;
    RestartVideoAt(GetStartTime());
    RestartReading();
    return true;
}

void InputStream::RestartAudioAt(double dPosition)
{
    m_AudioDecoder->Flush();
    m_AudioData.Flush();
    m_UndatedAudio.clear();
    m_AudioConverter.Reset();
    m_dAudioPosition = dPosition;
    m_dAudioDataEnd = m_dAudioAlignTo = m_dAudioLandedAt = std::numeric_limits<double>::quiet_NaN();
    m_lAudioDropBytes = 0;
    m_eAudioStart = AudioStart::FirstPacket;
    m_dAudioOffset = 0.0;
}

void InputStream::RestartVideoAt(double dPosition)
{
    m_VideoDecoder->Flush();
    m_VideoFrames.Flush();
    m_SentPts.clear();
    m_iLastSentTime = AV_NOPTS_VALUE;
    m_dVideoPosition = dPosition;
    m_dVideoOffset = 0.0;
    m_bVideoTimeKnown = false;
    m_iPacketsBeforeKey = m_bVideoKeysMarked ? 0 : -1;
}

void InputStream::RestartReading()
{
    // The demuxer has moved: packet times before and after are no jump.
    m_AudioJumps.Reset();
    m_VideoJumps.Reset();
    m_AudioSuccession.Reset();
    m_bAllDataRead = false;
}

bool InputStream::CorrectVideoAfterSeek(double time)
{
    if (!IsVideoPresent())
        return false;
    try {
        // The picture on screen at the time is the last one not after it: a picture is passed
        // over only once the next one is known not to be after the time either.
        // A picture without a timestamp follows the one before it; the first stands where the
        // seek put the stream.
        FramePtr shown;
        double dShown = m_dVideoPosition;
        while (true) {
            while (m_VideoFrames.Size() == 0 && !IsVideoEnded())
                DecodeIntoFrameQueue();
            if (m_VideoFrames.Size() == 0)
                break;
            double dNext = 0.0;
            double dJump = 0.0;
            if (!PictureTime(*m_VideoFrames.Front(), dNext))
                dNext = shown ? dShown + 1.0 / m_Info.dFps : dShown;
            else if (shown && m_bClockBreaks) {
                dJump = ClockJumpBetween(dShown, dNext);
                dNext -= dJump;
            }
            if (shown && dNext > time + GetVideoSameTime())
                break;
            // Past the jump: the pictures from here on are on the clock before it.
            m_dVideoOffset += dJump;
            shown = m_VideoFrames.Get();
            dShown = dNext;
            if (IsNextPictureAfter(*shown, time))
                break;
        }
        if (shown) {
            m_VideoFrames.PutFront(std::move(shown));
            m_dVideoPosition = dShown;
        }
        return true;
    } catch (const MediaError&) {
        return false;
    }
}

bool InputStream::IsNextPictureAfter(const AVFrame& picture, double time)
{
    // The packets tell without decoding it (a decoder holding pictures back for its threads
    // would need several more packets to give it out). Only where their times are all there is.
    if (m_bUntimedVideo || IsDiscontinuousFormat() || m_dVideoOffset != 0.0 ||
        picture.best_effort_timestamp == AV_NOPTS_VALUE || picture.best_effort_timestamp != picture.pts)
        return false;
    int64_t iNext = 0;
    bool bEarlier = false;
    return FindNextPresentation(picture.pts, iNext, bEarlier) &&
        StreamTime(m_iVideoStream, iNext) > time + GetVideoSameTime();
}

bool InputStream::CorrectAudioAfterSeek(double time)
{
    if (!IsAudioPresent())
        return false;
    try {
        AlignAudioTo(time);
        while ((m_AudioData.Size() == 0 || m_lAudioDropBytes > 0) && !IsAudioDecoded())
            DecodeAudioStep();
        return true;
    } catch (const MediaError&) {
        return false;
    }
}

bool InputStream::SeekAccurate(double time)
{
    if (!Seek(time, false, false))
        return false;
    if (IsVideoPresent() && !CorrectVideoLeavingOutUnseen(time, true))
        return false;
    if (IsAudioPresent()) {
        // Audio decoders build each frame on the one before: start a little early.
        Seek(time - kAudioPreroll, false, true);
        if (!CorrectAudioAfterSeek(time))
            return false;
        // An index that does not follow the sound's times lands after the time where the sound
        // runs (GStreamer's ASF, which writes all its sound first): read from the sound's start.
        if (IsAudioLandingLate(time))
            return Seek(AudioStreamStart(), false, true) && CorrectAudioAfterSeek(time);
    }
    return true;
}

double InputStream::AudioStreamStart() const
{
    const AVStream& stream = *m_pFormatContext->streams[m_iAudioStream];
    return stream.start_time != AV_NOPTS_VALUE ? StreamTime(m_iAudioStream, stream.start_time) : GetStartTime();
}

bool InputStream::IsAudioLandingLate(double time) const
{
    // Broadcasts and AVI seek by rules of their own, and a short hole in the sound is no landing.
    constexpr double kLateLandingSeconds = 1.0;
    if (IsDiscontinuousFormat() || m_bTimesCounted || AudioStreamStart() >= time)
        return false;
    // Where a stream runs on a clock of its own, the index follows neither well: any landing
    // after the time is late.
    if (!std::isnan(m_dAudioLandedAt))
        return m_dAudioLandedAt > time + (m_StreamShifts.Anchor() >= 0 ? 0.0 : kLateLandingSeconds);
    // The seek landed past the last of the sound (where the pictures are indexed).
    const std::optional<tSpan> span = ToldSpan(*m_pFormatContext->streams[m_iAudioStream]);
    return span && span->dEnd > time;
}

bool InputStream::CorrectVideoLeavingOutUnseen(double time, bool bSeekFirst)
{
    // Pictures passed over before the time are discarded anyway: those no other picture refers
    // to need not be decoded at all, from the first after the seek on. Where the packets cannot
    // tell how long a picture stays, only those well before; the margin covers timestamps the
    // decoder corrects.
    const auto correct = [&] { return (!bSeekFirst || SeekVideoNotAfter(time)) && CorrectVideoAfterSeek(time); };
    // Packet times after a break in the clock tell nothing of where the pictures are shown.
    if (!std::isfinite(time) || m_bClockBreaks)
        return correct();
    // Whatever leaves the correction, later decoding gets every picture.
    struct LeaveOutScope {
        double& dBefore;
        ~LeaveOutScope() { dBefore = std::numeric_limits<double>::quiet_NaN(); }
    };
    bool bCorrected = false;
    {
        m_dLeaveOutBefore = time;
        m_dLeaveOutMarginStart = time - std::max(0.25, m_Info.dFps > 0.0 ? 4.0 / m_Info.dFps : 0.0);
        m_dLeftOutUntil = -std::numeric_limits<double>::infinity();
        LeaveOutScope scope{m_dLeaveOutBefore};
        bCorrected = correct();
    }
    // A picture left out was to show after the one found: it may have been the right one.
    if (!bCorrected || m_dVideoPosition >= m_dLeftOutUntil)
        return bCorrected;
    return SeekVideoNotAfter(time) && CorrectVideoAfterSeek(time);
}

AVDiscard InputStream::VideoDiscardFor(const AVPacket& packet)
{
    if (!std::isnan(m_dLeaveOutBefore)) {
        double dStart = 0.0;
        if (IsOffScreenBefore(packet, dStart)) {
            m_dLeftOutUntil = std::max(m_dLeftOutUntil, dStart);
            return AVDISCARD_NONREF;
        }
    }
    return IsNeverShown(packet) ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
}

bool InputStream::SeekVideoNotAfter(double time)
{
    // Demuxers without an index (MPEG-TS, MPEG-PS, raw streams) may land after the time, or where
    // decoding only starts at a later key frame, or at none when the last one lies before: step
    // back until the first picture is not too late, at the worst from the beginning.
    // A little before the start: a seek to the start itself may land just after it.
    const double dBeginning = GetStartTime() - 1.0;
    double dTarget = time;
    bool bFromFirstByte = false;
    Seek(dTarget, true, false);
    for (double dBack = 1.0;; dBack *= 2.0) {
        try {
            while (m_VideoFrames.Size() == 0 && !IsVideoEnded())
                DecodeIntoFrameQueue();
        } catch (const MediaError&) {
            return false;
        }
        double dFirst = 0.0;
        const AVFrame* pFirst = m_VideoFrames.Front();
        // Done when early enough. The same late picture again says nothing: a seek a little
        // further back may still land after the key frame before the time.
        if (pFirst && (!PictureTime(*pFirst, dFirst) || dFirst <= time))
            return true;
        // A late picture is taken after half a minute back; no picture at all never is.
        if (pFirst && dBack > kLongestStepBack)
            return true;
        if (dTarget <= dBeginning) {
            // A seek by time can land after the first key frame when that one carries no
            // decoding time (GStreamer's MPEG-TS of a stream with B-frames): the first byte
            // cannot.
            if (bFromFirstByte || !SeekVideoToFirstByte())
                return true;
            bFromFirstByte = true;
            continue;
        }
        dTarget = std::max(time - dBack, dBeginning);
        if (!Seek(dTarget, true, false))
            return true;
    }
}

bool InputStream::MoveVideoAccurate(double time, FramePtr shown)
{
    // A playlist read from a segment on is opened there where the time lies beyond the next one.
    const bool bSeekFaster =
        m_bReopenToSeek ? SegmentAt(time) > SegmentAt(m_dVideoPosition) + 1 : IsKeyFrameBefore(time);
    if (!shown || !IsVideoPresent() || time < m_dVideoPosition || bSeekFaster)
        return SeekAccurate(time);
    // The picture on screen so far competes with those after it, as after a seek.
    m_VideoFrames.PutFront(std::move(shown));
    return CorrectVideoLeavingOutUnseen(time, false);
}

bool InputStream::IsKeyFrameBefore(double time) const
{
    // Where the demuxer knows no key frames, or not on the picture's clock, a seek finds out.
    const AVStream* pStream = m_pFormatContext->streams[m_iVideoStream];
    int64_t iTarget = 0;
    if (m_iLastSentTime == AV_NOPTS_VALUE || m_dVideoOffset != 0.0 || m_StreamShifts.Of(m_iVideoStream) != 0 ||
        !ToStreamTimestamp(time, pStream->time_base, iTarget))
        return true;
    // Only a key frame shown by the time helps. One decoded earlier but shown later (an open
    // GOP's, whose leading pictures belong to the interval before) would be seeked to, found
    // too late, and stepped back from: decoding on is what reaches the picture.
    const AVIndexEntry* pKey = avformat_index_get_entry_from_timestamp(
        const_cast<AVStream*>(pStream), iTarget - m_iKeyShownAfterIndex, AVSEEK_FLAG_BACKWARD);
    return !pKey || pKey->timestamp > m_iLastSentTime;
}

bool InputStream::SeekStreamsSync(InputStream& videoInput, InputStream& audioInput, double time)
{
    // Both on the file's own clock: the picture on screen at the time, the sound from it.
    return videoInput.SeekAccurate(time) && audioInput.SeekAccurate(time);
}
