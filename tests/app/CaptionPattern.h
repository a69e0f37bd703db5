#pragma once
// The shape of the output format summary in the "Output video" box.

#include <regex>
#include <string>

// Groups: 1 width, 2 height, 3 picture fit, 4 fps, 5 video kbit/s, 6 quality, 7 audio block,
// 8 audio kHz, 9 audio kbit/s, 10 mono|stereo.
inline const std::regex& CaptionPattern()
{
    static const std::regex pattern("Video settings:\n"
                                    "  Resolution: (\\d+)x(\\d+)\n"
                                    "  Picture fit: (Fit|Fill|Stretch)\n"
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
