#pragma once
// The shape of the output format summary in the "Output video" box.

#include <regex>
#include <string>

// Groups: 1 width, 2 height, 3 picture fit, 4 fps, 5 video kbit/s, 6 quality, 7 audio block,
// 8 audio kHz, 9 audio kbit/s, 10 mono|stereo; with an input open 11 the size line, 12 about|at
// least, 13 the number, 14 its unit, 15 the limit.
inline const std::regex& CaptionPattern()
{
    static const std::regex pattern("Video settings:\n"
                                    "  Resolution: (\\d+)x(\\d+)\n"
                                    "  Picture fit: (Fit|Fill|Stretch)\n"
                                    "  FPS: (\\d+)\n"
                                    "  Bitrate: (\\d+)Kb/s\n"
                                    "  Quality: (\\d+)\n"
                                    "(Audio settings:\n"
                                    "  Samples Per Second: (\\d+)KHz,\n"
                                    "  Bitrate: (\\d+)Kb/s,\n"
                                    "  (mono|stereo)\n"
                                    "|Audio not present\n)"
                                    "(Expected size: (about|at least) ([0-9.]+) (bytes|kB|MB|GB)"
                                    "(?: \\(limit ([0-9.]+ (?:bytes|kB|MB|GB))\\))?\n)?");
    return pattern;
}
