#pragma once
// A broadcast may move its sound to another stream midway: when the programme's tables change
// (a new programme, a regional opt-out), the sound goes on under another packet id. The stream
// that starts where the followed one falls silent carries its sound on; streams that run beside
// it (other languages, audio description) never do.

#include "engine/FFmpegPtr.h"

#include <limits>
#include <map>
#include <utility>
#include <vector>

class AudioSuccession {
public:
    // Packet times of the followed stream, in seconds of the file's clock.
    void ObserveFollowed(double dTime);
    // A packet of a stream that may carry the sound on: held while that is not known. The
    // stream becomes the successor once it has run 2 s with the followed one silent.
    void Hold(int iStream, const AVPacket& packet, double dTime);
    // The successor and its held packets, those that overlap the followed one's last dropped
    // (the switch may overlap by a few frames). Forgets everything, as after a seek.
    std::pair<int, std::vector<PacketPtr>> TakeSuccessor();
    bool HasSuccessor() const { return m_iSuccessor >= 0; }
    // After a seek: what was seen no longer tells.
    void Reset();

private:
    struct tCandidate {
        double dFirst = std::numeric_limits<double>::quiet_NaN(); // its first time since the reset
        bool bBeside = false; // the followed one went on after it started
        std::vector<std::pair<double, PacketPtr>> held;
    };
    std::map<int, tCandidate> m_Candidates;
    double m_dFollowedLatest = std::numeric_limits<double>::quiet_NaN();
    int m_iSuccessor = -1;
};
