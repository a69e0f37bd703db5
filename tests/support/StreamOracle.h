#pragma once
// ffprobe/ffmpeg facts about one stream of a file, chosen by its index.

#include <cstdint>
#include <string>
#include <vector>

// Index of the last stream of a kind ("audio", "video"), as a player of the file picks it; -1 if none.
int LastStreamIndex(const std::string& path, const std::string& codecType);
// Index of the audio stream a player picks: the one the file marks as default when the mark
// singles one out, else the last; -1 if none.
int PlayedAudioStreamIndex(const std::string& path);
// Pictures ffprobe -count_frames decodes from the stream.
long long CountedFrames(const std::string& path, int iStream);
// Bytes of interleaved S16 audio (the stream's own rate and channels) ffmpeg decodes from it.
long long DecodedAudioBytesOf(const std::string& path, int iStream);
// Presentation times (seconds) of the stream's decoded frames, in decoding output order.
std::vector<double> FrameTimes(const std::string& path, int iStream);

// A stream's extent from its packets, as the container states it.
struct tPacketSpan {
    int iPackets = 0;
    double dFirst = 0.0; // earliest presentation time, seconds
    double dEnd = 0.0; // latest presentation time plus that packet's duration
    double Length() const { return dEnd - dFirst; }
};
// ffprobe -show_packets of the stream, from its start time on; a bare elementary stream (no
// packet times) counts from 0 by the packets' durations.
tPacketSpan PacketSpan(const std::string& path, int iStream);

// The stream's audio decoded by ffmpeg, mixed to mono S16 at its own rate; the first sample
// is at the stream's start (PacketSpan's dFirst).
std::vector<int16_t> DecodedMonoSamples(const std::string& path, int iStream);

// Mean Y, U and V (0-255) of each decoded picture of the file's main video stream, with its time.
struct tPictureMeans {
    double dTime = 0.0;
    double dY = 0.0, dU = 0.0, dV = 0.0;
};
std::vector<tPictureMeans> PictureMeans(const std::string& path);
