#include "engine/CountedAudioClock.h"

#include "engine/FFmpegPtr.h"

#include <algorithm>
#include <cmath>

namespace {
// A chunk of compressed sound holds a second or so; a larger size is a damaged index.
constexpr int kLargestChunk = 4 << 20;

struct ParserDeleter {
    void operator()(AVCodecParserContext* p) const { av_parser_close(p); }
};
using ParserPtr = std::unique_ptr<AVCodecParserContext, ParserDeleter>;
} // namespace

std::optional<CountedAudioClock> CountedAudioClock::Measure(AVFormatContext& context, int iStream, int iFrameSamples)
{
    AVStream* pStream = context.streams[iStream];
    const AVCodecParameters& par = *pStream->codecpar;
    // Counted by chunks, each one frame, the times are right; so they are for PCM (no frames).
    // Counted from bytes, each tick is one byte at the header's byte rate: the index then counts
    // in the packets' units.
    const double dBytesPerTick = par.bit_rate / 8.0 * av_q2d(pStream->time_base);
    if (iFrameSamples <= 0 || par.sample_rate <= 0 || std::fabs(dBytesPerTick - 1.0) > 0.01 || !context.pb)
        return std::nullopt;
    ParserPtr parser(av_parser_init(par.codec_id));
    CodecContextPtr scratch(avcodec_alloc_context3(nullptr));
    const int iEntries = avformat_index_get_entries_count(pStream);
    if (!parser || !scratch || iEntries < 2)
        return std::nullopt;

    std::vector<tChunk> chunks;
    chunks.reserve(iEntries);
    std::vector<uint8_t> data;
    // The sound starts where the first chunk's time says (a muxer may start it late).
    const double dFirst = avformat_index_get_entry(pStream, 0)->timestamp * av_q2d(pStream->time_base);
    int64_t iSamples = 0;
    for (int i = 0; i < iEntries; ++i) {
        const AVIndexEntry entry = *avformat_index_get_entry(pStream, i);
        if (entry.size <= 0 || entry.size > kLargestChunk)
            return std::nullopt;
        chunks.push_back({entry.timestamp, dFirst + double(iSamples) / par.sample_rate});
        // The index points at the chunk's header: four letters and a size, then the sound.
        data.assign(entry.size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        if (avio_seek(context.pb, entry.pos + 8, SEEK_SET) < 0 ||
            avio_read(context.pb, data.data(), entry.size) != entry.size)
            return std::nullopt;
        const uint8_t* pData = data.data();
        int iLeft = entry.size;
        while (iLeft > 0) {
            uint8_t* pFrame = nullptr;
            int iFrameSize = 0;
            const int iUsed = av_parser_parse2(parser.get(), scratch.get(), &pFrame, &iFrameSize, pData, iLeft,
                                               AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
            if (iUsed < 0)
                return std::nullopt;
            pData += iUsed;
            iLeft -= iUsed;
            if (iFrameSize > 0)
                iSamples += parser->duration > 0 ? parser->duration : iFrameSamples;
            if (iUsed == 0 && iFrameSize == 0)
                break;
        }
    }
    // Chunks the parser could not read (raw AAC has no headers to find frames by) leave
    // counts that are no sound's.
    const double dCounted = av_q2d(pStream->time_base) * (chunks.back().iStamp - chunks.front().iStamp);
    const double dReal = chunks.back().dRealStart - dFirst;
    if (dReal <= 0.0 || dReal < 0.5 * dCounted || dReal > 2.0 * dCounted)
        return std::nullopt;
    return CountedAudioClock(std::move(chunks), pStream->time_base);
}

CountedAudioClock::CountedAudioClock(std::vector<tChunk> chunks, AVRational timeBase)
    : m_Chunks(std::move(chunks)), m_TimeBase(timeBase)
{
}

double CountedAudioClock::RealTime(int64_t iStamp) const
{
    const auto after = std::upper_bound(m_Chunks.begin(), m_Chunks.end(), iStamp,
                                        [](int64_t i, const tChunk& c) { return i < c.iStamp; });
    if (after == m_Chunks.begin())
        return iStamp * av_q2d(m_TimeBase);
    const tChunk& chunk = *(after - 1);
    return chunk.dRealStart + (iStamp - chunk.iStamp) * av_q2d(m_TimeBase);
}

int64_t CountedAudioClock::StampAt(double seconds) const
{
    const auto after = std::upper_bound(m_Chunks.begin(), m_Chunks.end(), seconds,
                                        [](double d, const tChunk& c) { return d < c.dRealStart; });
    return after == m_Chunks.begin() ? m_Chunks.front().iStamp : (after - 1)->iStamp;
}
