#pragma once
// Mixing channels that have no known place.

extern "C" {
#include <libswresample/swresample.h>
}

// The resampler mixes channels by their places (front left, centre...). Channels of no layout,
// as in many-channel recordings, have none, and it cannot mix them: for those, each output
// channel becomes the mean of all the input channels, so that no channel is lost. Call on an
// allocated, not yet initialised context; changes nothing where the input has a layout or the
// channel counts are equal. Returns a negative AVERROR on failure.
int MixUnplacedChannels(SwrContext* pContext, const AVChannelLayout& input, const AVChannelLayout& output);
