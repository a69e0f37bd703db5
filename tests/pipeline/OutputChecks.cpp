/*
 * Runs command-line media tools on a finished file and reduces what they report to plain values
 * that tests can assert on. Frame times come from a JSON probe, the GStreamer verdict is an exit
 * code, and a picture travels through a raw file in the temporary directory. A failure records
 * nothing here: it comes back as zero frames, false or an empty vector, so the caller has to
 * check.
 */
#include "tests/pipeline/OutputChecks.h"

#include "tests/support/Fixtures.h"
#include "tests/support/Oracle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {
// The demuxer GStreamer picks for the container of a kind (none for SWF).
std::string GStreamerDemuxer(enumOutputCodec eKind)
{
    switch (eKind) {
    case OUTPUT_MP4:
    case OUTPUT_3GP:
    case OUTPUT_3G2:
    case OUTPUT_PSP:
    case OUTPUT_MOV:
        return "qtdemux";
    case OUTPUT_FLV:
        return "flvdemux";
    case OUTPUT_MPG:
    case OUTPUT_VOB:
        return "mpegpsdemux";
    case OUTPUT_M2V:
        return "tsdemux";
    case OUTPUT_SWF:
        break;
    }
    return "";
}
} // namespace

tStreamSpan MeasureStream(const std::string& path, const std::string& streamSelector)
{
    tStreamSpan span;
    const nlohmann::json probe = ProbeFrames(path, streamSelector);
    if (probe.is_null() || !probe.contains("frames"))
        return span;
    double dFirst = 0.0;
    double dEnd = 0.0;
    for (const auto& frame : probe["frames"]) {
        const double dStart = JsonNumber(frame, "best_effort_timestamp_time");
        if (std::isnan(dStart))
            continue;
        const double dLength = JsonNumber(frame, "pkt_duration_time");
        // The first timed frame seeds both ends, so a stream starting at 5 s isn't measured from
        // 0.
        if (span.iFrames++ == 0)
            dFirst = dEnd = dStart;
        dFirst = std::min(dFirst, dStart);
        // Taking the extremes makes frame order irrelevant: starts of 0, 0.08 and 0.04, each 0.04
        // long, span 0.12.
        dEnd = std::max(dEnd, dStart + (std::isnan(dLength) ? 0.0 : std::max(dLength, 0.0)));
    }
    if (span.iFrames > 0)
        span.dDuration = dEnd - dFirst;
    return span;
}

bool GStreamerDecodes(const std::string& path, enumOutputCodec eKind, bool bWithAudio)
{
    const std::string demuxer = GStreamerDemuxer(eKind);
    if (demuxer.empty())
        return false;
    // The shell fills in $0 from the argument after the script, so it never parses the path as
    // script text.
    std::string pipeline = "gst-launch-1.0 -q filesrc location=\"$0\" ! " + demuxer + " name=d";
    const int iStreams = bWithAudio ? 2 : 1;
    // Each branch needs its own queue, or one sink waiting for its first buffer could stall the
    // demuxer for the other.
    for (int i = 0; i < iStreams; ++i)
        pipeline += " d. ! queue ! decodebin ! fakesink";
    return RunCommand({"timeout", "120", "sh", "-c", pipeline, path}).iExitCode == 0;
}

std::vector<uint8_t> DecodedPicture(const std::string& path, double seconds, int iWidth, int iHeight)
{
    static int iCount = 0;
    const std::string raw = TempOutputDir() + "/picture" + std::to_string(++iCount) + ".rgb";
    // With -ss after -i, ffmpeg decodes from the start and drops frames up to the time, so the
    // position doesn't depend on keyframes.
    const CommandResult r =
        RunCommand({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", path, "-ss", std::to_string(seconds), "-frames:v",
                    "1", "-f", "rawvideo", "-pix_fmt", "rgb24", raw});
    std::vector<uint8_t> picture;
    if (r.iExitCode != 0)
        return picture;
    std::ifstream in(raw, std::ios::binary);
    picture.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A 176x144 picture must be exactly 76032 bytes; a time past the end fails here too.
    if (picture.size() != static_cast<size_t>(iWidth) * iHeight * 3)
        picture.clear();
    return picture;
}

std::string FileContent(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

tCodecParams ParamsForKind(enumOutputCodec eKind, bool bAudio)
{
    // These initialisers are positional and must follow the field order of tCodecParams.
    switch (eKind) {
    case OUTPUT_3GP:
    case OUTPUT_3G2:
        return {12200, 1, 8000, 128000, 5, 15, 176, 144, bAudio, eKind};
    case OUTPUT_MP4:
    case OUTPUT_PSP:
    case OUTPUT_MOV:
        return {96000, 2, 44100, 400000, 12, 25, 320, 240, bAudio, eKind};
    case OUTPUT_SWF:
    case OUTPUT_FLV:
        return {64000, 2, 44100, 400000, 12, 25, 320, 240, bAudio, eKind};
    case OUTPUT_MPG:
    case OUTPUT_M2V:
    case OUTPUT_VOB:
        return {128000, 2, 48000, 1000000, 12, 25, 352, 288, bAudio, eKind};
    }
    return {};
}
