#pragma once
// Generated pictures and tones written into an OutputStream the way a conversion does.

#include "engine/CodecParams.h"
#include "engine/FFMpegEncoder.h"
#include "engine/OutputStream.h"

#include <cstdint>
#include <vector>

// Paints picture number iIndex (a moving gradient) into a planar YUV 4:2:0 frame.
void PaintPicture(AVFrame* frame, int iIndex);
// A 440 Hz tone, interleaved signed 16-bit.
std::vector<int16_t> MakeTone(int iSampleRate, int iChannels, double dSeconds);

struct tWrittenClip {
    int iPictures = 0;
    long long llAudioBytes = 0;
};

// Writes dSeconds of pictures at iFps and, when the record has audio, a tone at its rate and
// channel count in 8192-byte blocks, audio first whenever it is not ahead of the video.
tWrittenClip WriteClip(OutputStream& output, const tCodecParams& params, int iWidth, int iHeight, int iFps,
                       double dSeconds);
