/*
 * Remembers the latest large steps, forward or back, between successive finite packet times of one
 * stream, so that a step from one time to another can be matched by place and size.
 */
#include "engine/TimestampJumps.h"

#include <algorithm>
#include <cmath>

namespace {
// Streams are interleaved loosely: the same jump may show up this far apart in each.
constexpr double kPlaceTolerance = 2.0;
constexpr double kSizeTolerance = 0.5;
} // namespace

void TimestampJumps::Observe(double dTime)
{
    if (!std::isfinite(dTime))
        return;
    if (m_bSeen && std::fabs(dTime - m_dLast) > kJumpSeconds) {
        m_Jumps.emplace_back(m_dLast, dTime);
        if (m_Jumps.size() > kKeptJumps)
            m_Jumps.pop_front();
    }
    m_bSeen = true;
    m_dLast = dTime;
    m_dLatest = std::max(m_dLatest, dTime);
}

bool TimestampJumps::JumpedLike(double dFrom, double dTo) const
{
    return std::any_of(m_Jumps.begin(), m_Jumps.end(), [&](const std::pair<double, double>& jump) {
        return std::fabs(jump.first - dFrom) < kPlaceTolerance &&
            std::fabs((jump.second - jump.first) - (dTo - dFrom)) < kSizeTolerance;
    });
}

void TimestampJumps::Reset()
{
    // m_dLast keeps its old value: with m_bSeen false, the next time is not compared with it.
    m_bSeen = false;
    m_dLatest = -std::numeric_limits<double>::infinity();
    m_Jumps.clear();
}
