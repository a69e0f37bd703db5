#include "engine/StreamShifts.h"

#include "engine/InputContainer.h"
#include "engine/MediaExtent.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
// Longer than any stretch a recording leaves between the end of one stream and the start of
// another; GStreamer's clock of its own is 1000 hours on.
constexpr double kStrayGapSeconds = 3600.0;

// Each stream's span as the container tells it; where it does not (a cut file without an index),
// or where the streams start far apart, as its packets do, if they were read to the end.
std::vector<std::optional<tSpan>> SpansOf(const AVFormatContext& context, const tScannedSpans* pScanned)
{
    std::vector<std::optional<tSpan>> spans;
    bool bAllTold = true;
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        spans.push_back(ToldSpan(*context.streams[i]));
        bAllTold = bAllTold && (!IsMediaStream(*context.streams[i]) || spans.back());
    }
    if ((!bAllTold || StreamShifts::AreStartsFarApart(context)) && pScanned && pScanned->bComplete &&
        pScanned->spans.size() == spans.size())
        return pScanned->spans;
    return spans;
}

// Where stream `i` starts an hour or more after every other media stream has ended: where the
// first of them starts.
std::optional<double> StartOfTheOthersLongBefore(const AVFormatContext& context,
                                                 const std::vector<std::optional<tSpan>>& spans, size_t i)
{
    if (!spans[i])
        return std::nullopt;
    std::optional<double> othersStart;
    for (size_t j = 0; j < spans.size(); ++j) {
        if (j == i || !IsMediaStream(*context.streams[j]))
            continue;
        if (!spans[j] || spans[i]->dStart < spans[j]->dEnd + kStrayGapSeconds)
            return std::nullopt;
        othersStart = std::min(othersStart.value_or(spans[j]->dStart), spans[j]->dStart);
    }
    return othersStart;
}
} // namespace

bool StreamShifts::AreStartsFarApart(const AVFormatContext& context)
{
    std::optional<double> first;
    std::optional<double> last;
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        const AVStream& stream = *context.streams[i];
        if (!IsMediaStream(stream) || stream.start_time == AV_NOPTS_VALUE)
            continue;
        const double dStart = stream.start_time * av_q2d(stream.time_base);
        first = std::min(first.value_or(dStart), dStart);
        last = std::max(last.value_or(dStart), dStart);
    }
    return first && *last - *first >= kStrayGapSeconds;
}

StreamShifts StreamShifts::Realign(AVFormatContext& context, const tScannedSpans* pScanned)
{
    StreamShifts shifts;
    // AVI's times are counted, by rules of their own.
    if (ContainerOf(context) == InputContainer::Avi)
        return shifts;
    const std::vector<std::optional<tSpan>> spans = SpansOf(context, pScanned);

    std::vector<int64_t> ticks(spans.size(), 0);
    bool bAny = false;
    for (size_t i = 0; i < spans.size(); ++i) {
        const std::optional<double> othersStart = StartOfTheOthersLongBefore(context, spans, i);
        if (!othersStart)
            continue;
        ticks[i] = std::llround((spans[i]->dStart - *othersStart) / av_q2d(context.streams[i]->time_base));
        bAny = true;
    }
    if (!bAny)
        return shifts;

    std::vector<std::optional<tSpan>> placed = spans;
    for (size_t i = 0; i < placed.size(); ++i) {
        const double dShift = ticks[i] * av_q2d(context.streams[i]->time_base);
        if (placed[i])
            placed[i] = tSpan{placed[i]->dStart - dShift, placed[i]->dEnd - dShift};
    }
    const tSpan all = *OverallSpan(placed); // a moved stream has a span
    if (context.start_time == AV_NOPTS_VALUE)
        context.start_time = std::llround(all.dStart * AV_TIME_BASE);
    context.duration = std::llround(all.dEnd * AV_TIME_BASE) - context.start_time;
    for (size_t i = 0; i < spans.size() && shifts.m_iAnchor < 0; ++i)
        if (spans[i] && ticks[i] == 0)
            shifts.m_iAnchor = static_cast<int>(i);
    shifts.m_Ticks = std::move(ticks);
    return shifts;
}

int64_t StreamShifts::Of(int iStream) const
{
    return iStream >= 0 && static_cast<size_t>(iStream) < m_Ticks.size() ? m_Ticks[iStream] : 0;
}

void StreamShifts::Apply(AVPacket& packet) const
{
    const int64_t iTicks = Of(packet.stream_index);
    if (iTicks == 0)
        return;
    if (packet.pts != AV_NOPTS_VALUE)
        packet.pts -= iTicks;
    if (packet.dts != AV_NOPTS_VALUE)
        packet.dts -= iTicks;
}
