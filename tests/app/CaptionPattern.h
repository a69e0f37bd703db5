#pragma once
// The shape of the output format summary in the "Output video" box.

#include <regex>
#include <string>

// Groups: 1 width, 2 height, 3 fps, 4 video kbit/s, 5 quality, 6 audio block,
// 7 audio kHz, 8 audio kbit/s, 9 mono|stereo.
inline const std::regex& CaptionPattern()
{
    static const std::regex pattern("Video settings:\n"
                                    "  Resolution: (\\d+)x(\\d+)\n"
                                    "  FPS: (\\d+)\n"
                                    "  Bitrate: (\\d+)Kb/s\n"
                                    "  Quality: (\\d+)\n"
                                    "\n"
                                    "(Audio settings:\n"
                                    "  Samples Per Second: (\\d+)KHz,\n"
                                    "  Bitrate: (\\d+)Kb/s,\n"
                                    "  (mono|stereo)\n"
                                    "|Audio not present\n)");
    return pattern;
}
