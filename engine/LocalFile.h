#pragma once
// Inputs are local files only: a name is never an FFmpeg address ("concat:", "http:"), and
// anything but a regular file (a FIFO, a device, a folder) is refused before it is read.

#include "engine/FFmpegPtr.h"

#include <string>

// Where an HLS playlist is to be read from: each of its media playlists from the segment a time
// lies in.
struct PlaylistStart {
    double dFrom = 0.0; // seconds from the playlist's start
    // Once open, the earliest start of the segments read from; 0 where one is read from its start.
    double dCutAt = 0.0;
};

// The opened input, or null when path is no regular file (a link to one is fine) or FFmpeg
// cannot open it; *pReason (when given) then says why. A playlist is read from *pStart (when
// given).
InputFormatContextPtr OpenLocalInput(const char* path, std::string* pReason = nullptr, PlaylistStart* pStart = nullptr);
