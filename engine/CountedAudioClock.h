#pragma once
// The real times of an AVI sound track whose times the demuxer counts from its bytes. At the
// mean byte rate of a track of varying rate stored as if constant, those counted times run
// seconds away from the sound over a film; counting the samples of each chunk puts them right.

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <optional>
#include <vector>

class CountedAudioClock {
public:
    // Reads the chunks the stream's index lists through the demuxer's own reader (its position
    // is lost: seek afterwards). Nothing when the stream's times are not counted from bytes one
    // by one (each chunk a frame, or PCM, where they are right) or its chunks cannot be read.
    static std::optional<CountedAudioClock> Measure(AVFormatContext& context, int iStream, int iFrameSamples);

    // The real time of the chunk a counted timestamp falls in, plus how far into it.
    double RealTime(int64_t iStamp) const;
    // The counted timestamp of the last chunk that starts at or before `seconds` of sound.
    int64_t StampAt(double seconds) const;

private:
    struct tChunk {
        int64_t iStamp; // as the demuxer counts it
        double dRealStart; // the first chunk's time and the seconds of sound before it
    };
    CountedAudioClock(std::vector<tChunk> chunks, AVRational timeBase);

    std::vector<tChunk> m_Chunks;
    AVRational m_TimeBase;
};
