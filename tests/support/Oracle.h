#pragma once
// Independent judges of media files: the ffmpeg tools and GStreamer, run as child processes.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct CommandResult {
    int iExitCode = -1;
    std::string output; // stdout and stderr together
};

// Runs argv[0] found on PATH with the given arguments (no shell) and collects what it prints.
CommandResult RunCommand(const std::vector<std::string>& argv);

// ffprobe -show_format -show_streams as JSON; null json when ffprobe fails.
nlohmann::json ProbeFile(const std::string& path);
// ffprobe's per-frame list (-show_frames) of one stream selector ("v:0", "a:0").
nlohmann::json ProbeFrames(const std::string& path, const std::string& streamSelector);
// A "*_time" or tag field of ffprobe's JSON as a number; NaN when absent, "N/A" or not a number.
double JsonNumber(const nlohmann::json& object, const char* key);
// What `ffmpeg -v error -i path -f null -` prints; empty for a clean decode.
std::string DecodeErrors(const std::string& path);
// The number of bytes of interleaved S16 audio ffmpeg decodes from the first audio stream.
long long DecodedAudioBytes(const std::string& path);
// The energy of a tone in the file's first audio stream as ffmpeg decodes it (mono, 8 kHz);
// -1 when ffmpeg fails. Compare two frequencies to tell which one sounds.
double ToneEnergy(const std::string& path, double dFrequency);
// True when gst-launch-1.0 plays the file to its end through the given pipeline tail,
// e.g. "qtdemux name=d d.video_0 ! queue ! avdec_h263 ! fakesink".
bool GStreamerPlays(const std::string& path, const std::string& pipelineAfterSource);
