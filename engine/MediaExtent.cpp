#include "engine/MediaExtent.h"

#include "engine/FileOutline.h"
#include "engine/InputContainer.h"
#include "engine/LocalFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <vector>

bool IsMediaStream(const AVStream& stream)
{
    const AVMediaType eType = stream.codecpar->codec_type;
    return (eType == AVMEDIA_TYPE_AUDIO || eType == AVMEDIA_TYPE_VIDEO) &&
        !(stream.disposition & AV_DISPOSITION_ATTACHED_PIC);
}

namespace {
double StartOf(const AVFormatContext& context)
{
    return context.start_time != AV_NOPTS_VALUE ? context.start_time / double(AV_TIME_BASE) : 0.0;
}

// Where an index lists frames past the end of the file (a cut download or copy), the media
// held ends at the first frame missing; -1 when every listed frame is there.
double HeldEndByIndex(AVFormatContext& context)
{
    const int64_t iFileSize = context.pb ? avio_size(context.pb) : -1;
    if (iFileSize <= 0)
        return -1.0;
    double dHeld = -1.0;
    bool bMissing = false;
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        AVStream* pStream = context.streams[i];
        const int iCount = IsMediaStream(*pStream) ? avformat_index_get_entries_count(pStream) : 0;
        if (iCount <= 0)
            continue;
        // Entries are in timestamp order, and so, in practice, in file order.
        int iFirstMissing = iCount;
        while (iFirstMissing > 0) {
            const AVIndexEntry* pEntry = avformat_index_get_entry(pStream, iFirstMissing - 1);
            if (pEntry->pos + std::max(pEntry->size, 0) <= iFileSize)
                break;
            --iFirstMissing;
        }
        const int iLastHeld = iFirstMissing - 1;
        double dStreamEnd = 0.0;
        if (iFirstMissing < iCount) {
            bMissing = true;
            dStreamEnd = avformat_index_get_entry(pStream, iFirstMissing)->timestamp * av_q2d(pStream->time_base);
        } else if (iLastHeld >= 0) {
            const AVIndexEntry* pLast = avformat_index_get_entry(pStream, iLastHeld);
            const int64_t iEnd = pStream->duration != AV_NOPTS_VALUE && pStream->start_time != AV_NOPTS_VALUE
                ? pStream->start_time + pStream->duration
                : pLast->timestamp;
            dStreamEnd = iEnd * av_q2d(pStream->time_base);
        }
        dHeld = std::max(dHeld, dStreamEnd);
    }
    return bMissing ? dHeld - StartOf(context) : -1.0;
}

// What the container announces. Of an AVI cut short the demuxer tells the announced length
// scaled down to the share of its bytes held, which a varying bit rate makes neither: its
// header's count of pictures, one tick of their time base each, tells it.
double AnnouncedLength(const AVFormatContext& context)
{
    double dAnnounced = context.duration / double(AV_TIME_BASE);
    if (ContainerOf(context) != InputContainer::Avi)
        return dAnnounced;
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        const AVStream& stream = *context.streams[i];
        if (stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO && IsMediaStream(stream) && stream.nb_frames > 0)
            dAnnounced = std::max(dAnnounced, stream.nb_frames * av_q2d(stream.time_base));
    }
    return dAnnounced;
}

// The length the scan measured; a huge file, read in part, estimated by its size.
double MeasuredLength(const tScannedSpans& scanned)
{
    const std::optional<tSpan> all = OverallSpan(scanned.spans);
    const double dMeasured = all ? std::max(0.0, all->dEnd - all->dStart) : 0.0;
    if (!scanned.bComplete && scanned.iLastPos > 0 && scanned.iSize > scanned.iLastPos)
        return dMeasured * static_cast<double>(scanned.iSize) / static_cast<double>(scanned.iLastPos);
    return dMeasured;
}
} // namespace

std::optional<tSpan> ToldSpan(const AVStream& stream)
{
    if (!IsMediaStream(stream) || stream.start_time == AV_NOPTS_VALUE || stream.duration == AV_NOPTS_VALUE ||
        stream.duration < 0)
        return std::nullopt;
    const double dBase = av_q2d(stream.time_base);
    return tSpan{stream.start_time * dBase, (stream.start_time + stream.duration) * dBase};
}

std::optional<tSpan> OverallSpan(const std::vector<std::optional<tSpan>>& spans)
{
    std::optional<tSpan> all;
    for (const std::optional<tSpan>& span : spans)
        if (span)
            all = all ? tSpan{std::min(all->dStart, span->dStart), std::max(all->dEnd, span->dEnd)} : *span;
    return all;
}

bool RunsPastTheFileEnd(const AVFormatContext& context, const char* path)
{
    const InputContainer eContainer = ContainerOf(context);
    const int64_t iFileSize = context.pb ? avio_size(context.pb) : -1;
    if (iFileSize <= 0)
        return false;
    if (eContainer == InputContainer::Matroska)
        return MatroskaSegmentEnd(path) > iFileSize;
    if (eContainer == InputContainer::Avi)
        return RiffChunksEnd(path, iFileSize) > iFileSize;
    if (eContainer == InputContainer::Mxf)
        return MxfFooterStart(path) >= iFileSize;
    return false;
}

bool IsLengthTold(const AVFormatContext& context)
{
    return context.duration != AV_NOPTS_VALUE && context.duration > 0;
}

bool MayCountTheLengthFromZero(const AVFormatContext& context)
{
    // Far enough in that a length counted from the start cannot end where the media does; TS
    // and FLV count from the start.
    constexpr double kLateStartSeconds = 10.0;
    const InputContainer eContainer = ContainerOf(context);
    const bool bCountsFromZero = eContainer == InputContainer::QuickTime || eContainer == InputContainer::Matroska;
    const double dStart = StartOf(context);
    return bCountsFromZero && IsLengthTold(context) && dStart >= kLateStartSeconds &&
        context.duration / double(AV_TIME_BASE) > dStart;
}

void MendLengthCountedFromZero(AVFormatContext& context, const tScannedSpans& scanned)
{
    // Within a frame or two of rounding.
    constexpr double kSameEndSeconds = 0.5;
    const std::optional<tSpan> all = OverallSpan(scanned.spans);
    if (!MayCountTheLengthFromZero(context) || !scanned.bComplete || !all)
        return;
    const double dTold = context.duration / double(AV_TIME_BASE);
    if (std::fabs(all->dEnd - dTold) <= kSameEndSeconds)
        context.duration = std::llround((dTold - StartOf(context)) * AV_TIME_BASE);
}

tScannedSpans ScanStreamSpans(const char* path)
{
    tScannedSpans scanned;
    const InputFormatContextPtr pContext = OpenLocalInput(path);
    AVFormatContext* pRaw = pContext.get();
    if (!pRaw || avformat_find_stream_info(pRaw, nullptr) < 0)
        return scanned;
    PacketPtr pPacket(av_packet_alloc());
    if (!pPacket)
        return scanned;

    using Clock = std::chrono::steady_clock;
    // A huge file is read for three seconds at most.
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    const unsigned iStreams = pRaw->nb_streams;
    scanned.spans.resize(iStreams);
    scanned.bComplete = true;
    for (int iPackets = 0; av_read_frame(pRaw, pPacket.get()) == 0; ++iPackets) {
        const unsigned iStream = static_cast<unsigned>(pPacket->stream_index);
        const AVStream* pStream = iStream < iStreams ? pRaw->streams[iStream] : nullptr;
        if (pStream && IsMediaStream(*pStream)) {
            const double dBase = av_q2d(pStream->time_base);
            const int64_t iTime = pPacket->pts != AV_NOPTS_VALUE ? pPacket->pts : pPacket->dts;
            const double dLength = pPacket->duration > 0 ? pPacket->duration * dBase : 0.0;
            std::optional<tSpan>& span = scanned.spans[iStream];
            // The end of the stream's latest frame, counted on where timestamps are missing.
            if (iTime != AV_NOPTS_VALUE) {
                const double dStart = iTime * dBase;
                span = span ? tSpan{std::min(span->dStart, dStart), std::max(span->dEnd, dStart + dLength)}
                            : tSpan{dStart, dStart + dLength};
            } else {
                span = span ? tSpan{span->dStart, span->dEnd + dLength} : tSpan{0.0, dLength};
            }
        }
        if (pPacket->pos > 0)
            scanned.iLastPos = pPacket->pos;
        av_packet_unref(pPacket.get());
        if (iPackets % 256 == 255 && Clock::now() > deadline) {
            scanned.bComplete = false;
            break;
        }
    }
    scanned.iSize = pRaw->pb ? avio_size(pRaw->pb) : -1;
    return scanned;
}

tMediaExtent FindMediaExtent(AVFormatContext& context, const tScannedSpans* pScanned, bool bRunsPastTheFile)
{
    // A measure ends at the last frame's start where the container keeps no frame lengths.
    constexpr double kLastFrameSeconds = 0.5;
    tMediaExtent extent;
    if (IsLengthTold(context)) {
        extent.dClaimed = context.duration / double(AV_TIME_BASE);
        extent.dDuration = extent.dClaimed;
        double dHeld = -1.0;
        if (bRunsPastTheFile && pScanned) {
            // The packets tell where the data stops; an index of key frames only tells roughly.
            const double dAnnounced = AnnouncedLength(context);
            const double dMeasured = MeasuredLength(*pScanned);
            if (dMeasured < dAnnounced - kLastFrameSeconds) {
                dHeld = dMeasured;
                extent.dClaimed = dAnnounced;
            }
        } else {
            dHeld = HeldEndByIndex(context);
        }
        if (dHeld >= 0.0 && dHeld < extent.dClaimed) {
            extent.dDuration = dHeld;
            extent.bCutShort = true;
        }
        return extent;
    }
    extent.dDuration = pScanned ? MeasuredLength(*pScanned) : 0.0;
    return extent;
}
