#pragma once
// HLS playlists and DASH manifests on disk, as their own text says: whether they end, and
// whether their segments' clocks break.

#include <optional>
#include <string>

// The text of the media playlist at path with the end mark added, where it says none (a
// recording stopped short, or still going); none for any other file.
std::optional<std::string> EndedPlaylist(const std::string& path);

// The text of the DASH manifest at path made that of a finished recording, where it is that of
// one going on (a recording stopped short leaves it so); none for any other file.
std::optional<std::string> StaticManifest(const std::string& path);

// Whether the media playlist at path gives its segments a setup they share (#EXT-X-MAP: those of
// fragmented MP4), which the library serves only with the first segment it reads.
bool HasSharedSegmentSetup(const std::string& path);

// Whether the media playlist at path marks a break in its segments' clocks (a recording joined
// from pieces, an advertisement put in): each piece's times start again.
bool HasClockBreaks(const std::string& path);
