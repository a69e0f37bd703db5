#pragma once
// What the encoders and the container of each output kind accept, so that a value they refuse
// can be named before any file is opened.

#include "engine/CodecParams.h"

#include <string>
#include <vector>

// The whole-number rates of the MPEG-1 and MPEG-2 frame-rate table. The MPEG-2 encoder would
// write any other rate with a rate extension, which its main profile does not allow.
extern const std::vector<int> MPEG_FRAME_RATES;
bool IsStandardMpegFrameRate(int iFps);

// The audio sample rates the kind is written with, ascending; empty for 3GP and 3G2 (always 8000 Hz).
std::vector<int> GetAcceptedSampleRates(enumOutputCodec eKind);

// Empty when the output writer takes the record; else the first value it refuses and what it
// takes instead, e.g. "15 fps is not an MPEG frame rate: use 24, 25, 30, 50 or 60".
std::string FindRefusedValue(const tCodecParams& params);

// Whether the kind's container holds no picture without sound (the PSP's): a file with no
// sound to take gets silence.
bool IsSoundNeeded(enumOutputCodec eKind);

// The record with the audio of a silent track for its kind: its own rate, channels and bit
// rate where the writer takes them, else mono 44100 Hz at 32 kbit/s.
tCodecParams WithSilentTrack(tCodecParams params);
