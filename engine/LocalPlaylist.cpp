#include "engine/LocalPlaylist.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace {
// The text of the media playlist at path; none for any other file, and for a master playlist,
// whose own playlists are read each on its own.
std::optional<std::string> MediaPlaylist(const std::string& path)
{
    constexpr char kHeader[] = "#EXTM3U";
    constexpr std::streamoff kLargestPlaylist = 16 << 20;
    std::ifstream file(path, std::ios::binary);
    std::string text(sizeof kHeader - 1, '\0');
    if (!file.read(text.data(), std::streamsize(text.size())) || text != kHeader)
        return std::nullopt;
    text.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (std::streamoff(text.size()) > kLargestPlaylist || text.find("#EXT-X-STREAM-INF") != std::string::npos)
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

bool HasClockBreaks(const std::string& path)
{
    const std::optional<std::string> text = MediaPlaylist(path);
    if (!text)
        return false;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "#EXT-X-DISCONTINUITY")
            return true;
    }
    return false;
}
