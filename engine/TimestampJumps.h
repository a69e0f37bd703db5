#pragma once
// Where the timestamps of one stream's packets jump, watched as they are read. In containers
// that allow discontinuities (MPEG-TS, MPEG-PS) a clock jump moves every stream at once; a
// gap in one stream alone is a real gap.

#include <cstddef>
#include <deque>
#include <limits>
#include <utility>

class TimestampJumps {
public:
    // A step between two packets larger than this is a jump.
    static constexpr double kJumpSeconds = 1.0;

    explicit TimestampJumps(int iStream = -1) : m_iStream(iStream) {}
    int Stream() const { return m_iStream; }
    void Observe(double dTime);
    // The latest packet time seen; -infinity before any.
    double Latest() const { return m_dLatest; }
    // Whether this stream jumped about as far as from -> to, at about the same place.
    bool JumpedLike(double dFrom, double dTo) const;
    void Reset();

private:
    static constexpr std::size_t kKeptJumps = 16;

    int m_iStream;
    bool m_bSeen = false;
    double m_dLast = 0.0;
    double m_dLatest = -std::numeric_limits<double>::infinity();
    std::deque<std::pair<double, double>> m_Jumps;
};
