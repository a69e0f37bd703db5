#pragma once
// Inputs are local files only: a name is never an FFmpeg address ("concat:", "http:"), and
// anything but a regular file (a FIFO, a device, a folder) is refused before it is read.

#include "engine/FFmpegPtr.h"

#include <cstddef>
#include <string>

// The opened input, or null when path is no regular file (a link to one is fine) or FFmpeg
// cannot open it; *pReason (when given) then says why. A media playlist is read from its segment
// iFirstSegment on.
InputFormatContextPtr OpenLocalInput(const char* path, std::string* pReason = nullptr, size_t iFirstSegment = 0);
