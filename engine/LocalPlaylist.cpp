#include "engine/LocalPlaylist.h"

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace {
constexpr std::streamoff kLargestPlaylist = 16 << 20;

// The whole text of the file at path when it starts with `header` and is not too large for a
// playlist; none otherwise.
std::optional<std::string> TextStartingWith(const std::string& path, const std::string& header)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? std::streamoff(file.tellg()) : -1;
    std::string text(header.size(), '\0');
    if (size < std::streamoff(header.size()) || size > kLargestPlaylist || !file.seekg(0) ||
        !file.read(text.data(), std::streamsize(text.size())) || text != header)
        return std::nullopt;
    text.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return text;
}

// The text of the media playlist at path; none for any other file, and for a master playlist,
// whose own playlists are read each on its own.
std::optional<std::string> MediaPlaylist(const std::string& path)
{
    std::optional<std::string> text = TextStartingWith(path, "#EXTM3U");
    if (!text || text->find("#EXT-X-STREAM-INF") != std::string::npos)
        return std::nullopt;
    return text;
}
} // namespace

std::optional<std::string> EndedPlaylist(const std::string& path)
{
    const std::optional<std::string> text = MediaPlaylist(path);
    if (!text || text->find("#EXT-X-ENDLIST") != std::string::npos)
        return std::nullopt;
    return *text + "\n#EXT-X-ENDLIST\n";
}

std::optional<std::string> StaticManifest(const std::string& path)
{
    // The manifest's own attributes: the kind, and how often a player is to fetch it again.
    static const std::regex kDynamic(R"(\btype\s*=\s*"dynamic")");
    static const std::regex kUpdatePeriod(R"(\bminimumUpdatePeriod\s*=\s*"[^"]*")");
    std::optional<std::string> text = TextStartingWith(path, "<?xml");
    if (!text)
        text = TextStartingWith(path, "<MPD");
    if (!text || text->find("<MPD") == std::string::npos || !std::regex_search(*text, kDynamic))
        return std::nullopt;
    return std::regex_replace(std::regex_replace(*text, kDynamic, "type=\"static\""), kUpdatePeriod, "");
}

namespace {
// Whether the media playlist at path has a line that is, or starts with, `tag`.
bool HasTagLine(const std::string& path, const std::string& tag, bool bWholeLine)
{
    const std::optional<std::string> text = MediaPlaylist(path);
    if (!text)
        return false;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (bWholeLine ? line == tag : line.rfind(tag, 0) == 0)
            return true;
    }
    return false;
}
} // namespace

bool HasSharedSegmentSetup(const std::string& path)
{
    return HasTagLine(path, "#EXT-X-MAP:", false);
}

bool HasClockBreaks(const std::string& path)
{
    return HasTagLine(path, "#EXT-X-DISCONTINUITY", true);
}
