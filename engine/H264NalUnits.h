#pragma once
// Looking into H.264 packets without decoding them.

#include <cstdint>

// Bytes of the length before each NAL unit in the stream's packets, from the decoder's
// extradata: 1 to 4 for length-prefixed (MP4, Matroska) streams, 0 for start codes.
int H264NalLengthSize(const uint8_t* extradata, int size);

// Whether a packet holds one picture no other picture refers to, and nothing else that
// counts (no parameter sets, no SEI): leaving it out changes no other picture.
bool IsDisposableH264Packet(const uint8_t* data, int size, int nalLengthSize);
