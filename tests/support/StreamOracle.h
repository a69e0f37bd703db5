#pragma once
// ffprobe/ffmpeg facts about one stream of a file, chosen by its index.

#include <string>
#include <vector>

// Index of the last stream of a kind ("audio", "video"), as a player of the file picks it; -1 if none.
int LastStreamIndex(const std::string& path, const std::string& codecType);
// Pictures ffprobe -count_frames decodes from the stream.
long long CountedFrames(const std::string& path, int iStream);
// Bytes of interleaved S16 audio (the stream's own rate and channels) ffmpeg decodes from it.
long long DecodedAudioBytesOf(const std::string& path, int iStream);
// Presentation times (seconds) of the stream's decoded frames, in decoding output order.
std::vector<double> FrameTimes(const std::string& path, int iStream);
