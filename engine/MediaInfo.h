#pragma once
// What an opened input reports about its chosen streams.

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "engine/Orientation.h"

#include <cstdint>

struct tMediaInfo {
    int32_t iSampleRate = -1; // Hz; -1 without audio
    int32_t iChannels = -1; // -1 without audio
    // False for a chosen track that starts past what the libraries looked at: the rate and
    // channels above stand in until its sound comes.
    bool bAudioShapeKnown = true;
    int32_t iWidth = -1; // pixels as shown: upright, in square pixels; -1 without video
    int32_t iHeight = -1; // pixels as shown; -1 without video
    AVPixelFormat ePixelFormat = AV_PIX_FMT_NONE; // the decoder's output format; -1 without video
    double dFps = -1.0; // frames per second as shown; -1.0 without video
    int32_t iStoredWidth = -1; // the decoder's picture, as stored
    int32_t iStoredHeight = -1;
    double dSampleAspect = 1.0; // width of a stored pixel over its height
    tOrientation orientation; // how the stored picture is turned upright
    // Interlaced pictures hold both fields, row by row; HEVC's decoder gives each field as a
    // picture of its own instead.
    bool bFieldsWoven = true;
};

// The picture as shown when its stored pixels have this shape (width over height): turned
// upright, widened or narrowed to square pixels.
tMediaInfo ShownWithSampleAspect(tMediaInfo info, double dSampleAspect);
