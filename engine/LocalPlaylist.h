#pragma once
// HLS playlists and DASH manifests on disk, as their own text says: whether they end, whether
// their segments' clocks break, and where their segments start.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The text of the media playlist at path with the end mark added, where it says none (a
// recording stopped short, or still going); none for any other file.
std::optional<std::string> EndedPlaylist(const std::string& path);

// The text of the DASH manifest at path made that of a finished recording, where it is that of
// one going on (a recording stopped short leaves it so); none for any other file.
std::optional<std::string> StaticManifest(const std::string& path);

// The media playlists the playlist at path is read by: itself, or those of a master playlist
// that lie on disk (its variants and renditions); none for any other file.
std::vector<std::string> MediaPlaylistsOf(const std::string& path);

// The segments of a media playlist in their turn, as its text lists them: where each starts, and
// the playlist read from any of them on.
class PlaylistSegments {
public:
    // None for any file but a media playlist.
    static std::optional<PlaylistSegments> Read(const std::string& path);

    // Seconds from the playlist's start at which each segment starts, by the playlist's own
    // durations.
    const std::vector<double>& Starts() const { return m_Starts; }
    // The segment that many seconds from the playlist's start lie in (the first one for a time
    // before it).
    size_t IndexAt(double dSeconds) const;
    // The playlist from segment iFirst on, ended: the setup and key that segment is read with
    // come along, byte ranges are told in full, and the segments are numbered as before.
    std::string From(size_t iFirst) const;

private:
    std::vector<std::string> m_Header;
    // Each segment's own lines, its address last.
    std::vector<std::vector<std::string>> m_Segments;
    // The #EXT-X-MAP and #EXT-X-KEY lines in force at each segment's start.
    std::vector<std::vector<std::string>> m_InForce;
    std::vector<double> m_Starts;
    long long m_iFirstNumber = 0;
};

// Whether the playlist at path (or one of a master playlist's) gives its segments a setup they
// share (#EXT-X-MAP: those of fragmented MP4), which the library serves only with the first
// segment it reads.
bool HasSharedSegmentSetup(const std::string& path);

// Whether the playlist at path (or one of a master playlist's) marks a break in its segments'
// clocks (a recording joined from pieces, an advertisement put in): each piece's times start
// again.
bool HasClockBreaks(const std::string& path);
