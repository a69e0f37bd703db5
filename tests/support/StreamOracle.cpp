/*
 * Answers questions about single streams by running ffprobe or ffmpeg and reducing their output to
 * indexes, counts, times or samples. Stream indexes are the container's own, so a result of
 * LastStreamIndex or PlayedAudioStreamIndex can be passed to the functions that take iStream.
 * Failure shows as -1 or an empty result, depending on the return type.
 */
#include "tests/support/StreamOracle.h"

#include "tests/support/Oracle.h"

#include "tests/support/Fixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

int LastStreamIndex(const std::string& path, const std::string& codecType)
{
    const nlohmann::json probe = ProbeFile(path);
    int iLast = -1;
    if (probe.is_null())
        return iLast;
    for (const auto& stream : probe["streams"]) {
        // Cover art is listed as a video stream too, but it is not one a player would play.
        const bool bCover = stream.contains("disposition") && stream["disposition"].value("attached_pic", 0) == 1;
        // There is no early exit, so a later match replaces an earlier one.
        if (stream.value("codec_type", "") == codecType && !bCover)
            iLast = stream.value("index", -1);
    }
    return iLast;
}

int PlayedAudioStreamIndex(const std::string& path)
{
    const nlohmann::json probe = ProbeFile(path);
    if (probe.is_null())
        return -1;
    int iMarked = -1;
    int iMarkedCount = 0;
    for (const auto& stream : probe["streams"])
        if (stream.value("codec_type", "") == "audio" && stream.contains("disposition") &&
            stream["disposition"].value("default", 0) == 1) {
            iMarked = stream.value("index", -1);
            ++iMarkedCount;
        }
    // No mark, or two and more, does not single out a stream, so the last audio stream is taken.
    return iMarkedCount == 1 ? iMarked : LastStreamIndex(path, "audio");
}

long long CountedFrames(const std::string& path, int iStream)
{
    // The default writer with nw=1:nk=1 drops section wrappers and key names, leaving a bare
    // number for atoll.
    const CommandResult r =
        RunCommand({"ffprobe", "-v", "error", "-count_frames", "-select_streams", std::to_string(iStream),
                    "-show_entries", "stream=nb_read_frames", "-of", "default=nw=1:nk=1", path});
    return r.iExitCode == 0 ? std::atoll(r.output.c_str()) : -1;
}

long long DecodedAudioBytesOf(const std::string& path, int iStream)
{
    // Path and index arrive as $0 and $1. Logging is off because RunCommand merges stderr into the
    // output, where a message ahead of wc's number would spoil the parsing.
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
        // Falls back to the plain timestamp when there is no best-effort one. A frame with neither
        // is skipped, so the list can be shorter than the number of frames.
        const std::string time = frame.value("best_effort_timestamp_time", frame.value("pts_time", ""));
        if (!time.empty())
            times.push_back(std::atof(time.c_str()));
    }
    return times;
}

tPacketSpan PacketSpan(const std::string& path, int iStream)
{
    tPacketSpan span;
    const CommandResult r =
        RunCommand({"ffprobe", "-v", "error", "-of", "json", "-select_streams", std::to_string(iStream),
                    "-show_entries", "packet=pts_time,duration_time:stream=start_time", path});
    // A failed command gives null and unreadable output a discarded value, so both are tested
    // below.
    const nlohmann::json probe = r.iExitCode == 0 ? nlohmann::json::parse(r.output, nullptr, false) : nullptr;
    if (probe.is_null() || probe.is_discarded() || !probe.contains("packets"))
        return span;
    bool bTimed = false;
    double dSum = 0.0;
    for (const auto& packet : probe["packets"]) {
        const double dPts = JsonNumber(packet, "pts_time");
        const double dLength = JsonNumber(packet, "duration_time");
        // A missing or negative duration counts as 0, so it cannot turn the sums into NaN or
        // shorten the span.
        const double dDuration = std::isnan(dLength) ? 0.0 : std::max(dLength, 0.0);
        dSum += dDuration;
        ++span.iPackets;
        if (std::isnan(dPts))
            continue;
        // The first timed packet sets both ends; starting from the default 0 would pin dFirst to 0
        // for a stream that begins later.
        if (!bTimed)
            span.dFirst = span.dEnd = dPts;
        bTimed = true;
        // Packets come in decoding order, so with B-frames neither the first nor the last one need
        // be an extreme. Times 0, 0.12, 0.04, 0.08 with durations of 0.04 span 0 to 0.16.
        span.dFirst = std::min(span.dFirst, dPts);
        span.dEnd = std::max(span.dEnd, dPts + dDuration);
    }
    // Without any packet time the durations are laid end to end from 0: 50 packets of 0.02 s end
    // at 1.0.
    if (!bTimed)
        span.dEnd = dSum;
    // Packets before the stream's start are decoded only to be dropped (an MP4 edit list
    // skipping the AAC priming).
    const double dStart = probe.contains("streams") && !probe["streams"].empty()
        ? JsonNumber(probe["streams"][0], "start_time")
        : std::nan("");
    // With a first packet at -0.021 and a start time of 0, dFirst becomes 0. A start before the
    // first packet changes nothing, and one beyond dEnd is held to dEnd so that Length cannot go
    // negative.
    if (bTimed && !std::isnan(dStart))
        span.dFirst = std::max(span.dFirst, std::min(dStart, span.dEnd));
    return span;
}

std::vector<int16_t> DecodedMonoSamples(const std::string& path, int iStream)
{
    static int iCount = 0;
    // The samples go through a file of their own, since RunCommand's output could mix messages
    // into them.
    const std::string raw = TempOutputDir() + "/mono" + std::to_string(++iCount) + ".s16";
    std::vector<int16_t> samples;
    const CommandResult r = RunCommand({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", path, "-map",
                                        "0:" + std::to_string(iStream), "-ac", "1", "-f", "s16le", raw});
    if (r.iExitCode != 0)
        return samples;
    std::ifstream in(raw, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A trailing odd byte is dropped.
    samples.resize(bytes.size() / 2);
    // Joins little-endian pairs whatever the host's byte order. The casts to uint8_t matter where
    // char is signed: bytes 0x80 0x01 must give 0x0180 = 384, but a sign-extended low byte would
    // overwrite the high one.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    return samples;
}

std::vector<tPictureMeans> PictureMeans(const std::string& path)
{
    std::vector<tPictureMeans> pictures;
    // lavfi's movie source reads the file itself; its name is a filter option, which these
    // characters would break (test paths never hold them).
    if (path.find_first_of(":,;'\\[]=") != std::string::npos)
        return pictures;
    // With -f lavfi the -i text is a filter graph, not a file name. signalstats attaches the means
    // to each picture as frame tags, which ffprobe prints as strings, so JsonNumber can read them.
    const CommandResult r = RunCommand({"ffprobe", "-v", "error", "-of", "json", "-f", "lavfi", "-i",
                                        "movie=" + path + ",signalstats", "-show_entries",
                                        "frame=pts_time:frame_tags=lavfi.signalstats.YAVG,lavfi.signalstats.UAVG,"
                                        "lavfi.signalstats.VAVG"});
    const nlohmann::json probe = r.iExitCode == 0 ? nlohmann::json::parse(r.output, nullptr, false) : nullptr;
    if (probe.is_null() || probe.is_discarded() || !probe.contains("frames"))
        return pictures;
    for (const auto& frame : probe["frames"]) {
        if (!frame.contains("tags"))
            continue;
        const nlohmann::json& tags = frame["tags"];
        // The values must follow the field order of tPictureMeans: time, Y, U, V. One that is
        // missing becomes NaN, and the picture is still kept.
        pictures.push_back({JsonNumber(frame, "pts_time"), JsonNumber(tags, "lavfi.signalstats.YAVG"),
                            JsonNumber(tags, "lavfi.signalstats.UAVG"), JsonNumber(tags, "lavfi.signalstats.VAVG")});
    }
    return pictures;
}
