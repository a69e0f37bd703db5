#pragma once
// Whether an HEVC stream codes its pictures in rows that threads decode side by side
// (wavefront parallel processing, without tiles): one picture then decodes on several threads.

#include <cstdint>

// From its extradata (an hvcC record or start-code parameter sets): true when it holds picture
// parameter sets and every one of them codes that way.
bool IsHevcWavefront(const uint8_t* extradata, int size);
