#pragma once
// What an opened input reports about its chosen streams.

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <cstdint>

struct tMediaInfo {
    int32_t iSampleRate = -1;                      // Hz; -1 without audio
    int32_t iChannels = -1;                        // -1 without audio
    int32_t iWidth = -1;                           // pixels; -1 without video
    int32_t iHeight = -1;                          // pixels; -1 without video
    AVPixelFormat ePixelFormat = AV_PIX_FMT_NONE;  // the decoder's output format; -1 without video
    double dFps = -1.0;                            // frames per second as shown; -1.0 without video
};
