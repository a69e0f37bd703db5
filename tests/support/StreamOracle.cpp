#include "StreamOracle.h"

#include "Oracle.h"

#include <cstdlib>

int LastStreamIndex(const std::string& path, const std::string& codecType)
{
    const nlohmann::json probe = ProbeFile(path);
    int iLast = -1;
    if (probe.is_null())
        return iLast;
    for (const auto& stream : probe["streams"]) {
        const bool bCover = stream.contains("disposition") && stream["disposition"].value("attached_pic", 0) == 1;
        if (stream.value("codec_type", "") == codecType && !bCover)
            iLast = stream.value("index", -1);
    }
    return iLast;
}

long long CountedFrames(const std::string& path, int iStream)
{
    const CommandResult r = RunCommand({"ffprobe", "-v", "error", "-count_frames", "-select_streams",
                                        std::to_string(iStream), "-show_entries", "stream=nb_read_frames", "-of",
                                        "default=nw=1:nk=1", path});
    return r.iExitCode == 0 ? std::atoll(r.output.c_str()) : -1;
}

long long DecodedAudioBytesOf(const std::string& path, int iStream)
{
    const CommandResult r = RunCommand(
        {"sh", "-c", "ffmpeg -nostdin -v quiet -i \"$0\" -map 0:$1 -f s16le - | wc -c", path, std::to_string(iStream)});
    return r.iExitCode == 0 ? std::atoll(r.output.c_str()) : -1;
}

std::vector<double> FrameTimes(const std::string& path, int iStream)
{
    std::vector<double> times;
    const nlohmann::json frames = ProbeFrames(path, std::to_string(iStream));
    if (frames.is_null())
        return times;
    for (const auto& frame : frames["frames"]) {
        const std::string time = frame.value("best_effort_timestamp_time", frame.value("pts_time", ""));
        if (!time.empty())
            times.push_back(std::atof(time.c_str()));
    }
    return times;
}
