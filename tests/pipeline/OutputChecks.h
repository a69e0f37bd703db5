#pragma once
// Judging conversion results with tools nobody here wrote: ffprobe, the ffmpeg decoder and
// GStreamer's own demuxers.

#include "engine/CodecParams.h"

#include <cstdint>
#include <string>
#include <vector>

// One stream of a file as ffprobe decodes it.
struct tStreamSpan {
    int iFrames = 0; // decoded frames
    double dDuration = 0.0; // end of the last frame minus the start of the first, seconds
};

// The decoded span of the stream selected by "v:0" or "a:0"; zero frames when it is absent.
tStreamSpan MeasureStream(const std::string& path, const std::string& streamSelector);

// True when GStreamer demuxes and decodes the file's streams to the end.
bool GStreamerDecodes(const std::string& path, enumOutputCodec eKind, bool bWithAudio);

// The picture at `seconds` as packed RGB24 at its own size (ffmpeg's decoder); empty on failure.
std::vector<uint8_t> DecodedPicture(const std::string& path, double seconds, int iWidth, int iHeight);

// Whole content of a file, to show that an input stayed untouched.
std::string FileContent(const std::string& path);

// A tCodecParams for a kind with the sizes and rates its encoders accept.
tCodecParams ParamsForKind(enumOutputCodec eKind, bool bAudio = true);
