#include "engine/AudioSuccession.h"

#include <algorithm>
#include <cmath>

namespace {
// How far the followed stream's packets may run past a new stream's first one and it still
// counts as the stream's end: muxers interleave the streams this closely.
constexpr double kOverlapSeconds = 0.5;
// How long a new stream runs with the followed one silent before it takes over.
constexpr double kTakeOverSeconds = 2.0;
// Far more frames than 2 s of any codec: a stream whose times do not advance is taken as beside.
constexpr size_t kMostHeld = 2000;
} // namespace

void AudioSuccession::ObserveFollowed(double dTime)
{
    if (!std::isfinite(dTime))
        return;
    m_dFollowedLatest = std::isnan(m_dFollowedLatest) ? dTime : std::max(m_dFollowedLatest, dTime);
    for (auto& [iStream, candidate] : m_Candidates) {
        if (!candidate.bBeside && iStream != m_iSuccessor && dTime > candidate.dFirst + kOverlapSeconds) {
            candidate.bBeside = true;
            candidate.held.clear();
        }
    }
}

void AudioSuccession::Hold(int iStream, const AVPacket& packet, double dTime)
{
    // Once chosen, the successor's packets are held on until they are taken: packets may be
    // read meanwhile (to see whether a clock jumped, or for the picture).
    if (m_iSuccessor >= 0 && iStream != m_iSuccessor)
        return;
    tCandidate& candidate = m_Candidates[iStream];
    if (candidate.bBeside)
        return;
    // The frames a parser splits from one broadcast packet carry no time but the first's.
    if (std::isnan(candidate.dFirst) && std::isfinite(dTime))
        candidate.dFirst = dTime;
    PacketPtr copy(av_packet_clone(&packet));
    if (!copy || candidate.held.size() >= kMostHeld) {
        candidate.bBeside = true;
        candidate.held.clear();
        return;
    }
    candidate.held.emplace_back(dTime, std::move(copy));
    if (dTime - candidate.dFirst >= kTakeOverSeconds)
        m_iSuccessor = iStream;
}

std::pair<int, std::vector<PacketPtr>> AudioSuccession::TakeSuccessor()
{
    std::vector<PacketPtr> packets;
    const int iStream = m_iSuccessor;
    if (iStream >= 0) {
        // Only a short overlap: times far before the followed one's last are a clock that
        // jumped back where the streams changed. Untimed frames go with the timed one before.
        bool bOverlap = false;
        for (auto& [dTime, packet] : m_Candidates[iStream].held) {
            if (std::isfinite(dTime))
                bOverlap = dTime <= m_dFollowedLatest && dTime > m_dFollowedLatest - kOverlapSeconds;
            if (!bOverlap)
                packets.push_back(std::move(packet));
        }
    }
    Reset();
    return {iStream, std::move(packets)};
}

void AudioSuccession::Reset()
{
    m_Candidates.clear();
    m_dFollowedLatest = std::numeric_limits<double>::quiet_NaN();
    m_iSuccessor = -1;
}
