#pragma once
// Some muxers write one stream on a clock of its own: GStreamer's asfmux puts the pictures of
// GStreamer's video encoders 1000 hours after their sound, where players find no picture and a
// conversion would run for those hours; its MPEG-TS muxer writes the unset times of its MPEG-4
// encoder as an hour after the sound. A stream that starts an hour or more after every other one
// has ended is moved back to start with them, as its muxer meant.

#include <cstdint>
#include <vector>

struct AVFormatContext;
struct AVPacket;
struct tScannedSpans;

class StreamShifts {
public:
    StreamShifts() = default;
    // Whether two media streams of an opened, probed input start an hour or more apart: their
    // spans are then read from the packets, as some containers give every stream the file's
    // length, and others tell none.
    static bool AreStartsFarApart(const AVFormatContext& context);
    // Finds such streams in an opened, probed input (`pScanned`: the scan of its packets, where
    // the container tells neither its length nor its streams', or the starts are far apart), and
    // sets the input's duration to the length of its media so placed.
    static StreamShifts Realign(AVFormatContext& context, const tScannedSpans* pScanned);

    // Ticks of the stream's time base its times are moved back by.
    int64_t Of(int iStream) const;
    // A stream left where it is, whose times the file's index and interleaving follow: a moved
    // stream seeks by it. -1 where nothing moves.
    int Anchor() const { return m_iAnchor; }
    void Apply(AVPacket& packet) const;

private:
    std::vector<int64_t> m_Ticks; // per stream; empty where nothing moves
    int m_iAnchor = -1;
};
