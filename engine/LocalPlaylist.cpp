#include "engine/LocalPlaylist.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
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

bool StartsWith(const std::string& line, const char* szTag)
{
    return line.rfind(szTag, 0) == 0;
}

// The lines of text, without their ends.
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

bool IsMasterPlaylist(const std::string& text)
{
    return text.find("#EXT-X-STREAM-INF") != std::string::npos;
}

// The text of the media playlist at path; none for any other file, and for a master playlist,
// whose own playlists are read each on its own.
std::optional<std::string> MediaPlaylist(const std::string& path)
{
    std::optional<std::string> text = TextStartingWith(path, "#EXTM3U");
    if (!text || IsMasterPlaylist(*text))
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

std::vector<std::string> MediaPlaylistsOf(const std::string& path)
{
    const std::optional<std::string> text = TextStartingWith(path, "#EXTM3U");
    if (!text)
        return {};
    if (!IsMasterPlaylist(*text))
        return {path};
    static const std::regex kUri(R"re(\bURI\s*=\s*"([^"]*)")re");
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::vector<std::string> paths;
    bool bVariantNext = false;
    for (const std::string& line : LinesOf(*text)) {
        const bool bAddress = !line.empty() && line.front() != '#';
        std::smatch match;
        std::string uri;
        if (bAddress && bVariantNext)
            uri = line;
        else if (StartsWith(line, "#EXT-X-MEDIA:") && std::regex_search(line, match, kUri))
            uri = match[1];
        bVariantNext = StartsWith(line, "#EXT-X-STREAM-INF:") || (bVariantNext && !bAddress);
        // Only local files are read.
        if (!uri.empty() && uri.find(':') == std::string::npos)
            paths.push_back((uri.front() == '/' ? std::filesystem::path(uri) : folder / uri).string());
    }
    return paths;
}

namespace {
// Segment numbers and byte offsets beyond this (2^53) are no real playlist's.
constexpr long long kLargestNumber = 1LL << 53;

// Tags that tell of the segment after them alone.
bool IsSegmentTag(const std::string& line)
{
    for (const char* szTag : {"#EXTINF:", "#EXT-X-BYTERANGE:", "#EXT-X-DISCONTINUITY",
                              "#EXT-X-PROGRAM-DATE-TIME:", "#EXT-X-GAP", "#EXT-X-BITRATE:", "#EXT-X-DATERANGE:"}) {
        if (StartsWith(line, szTag))
            return true;
    }
    return false;
}
} // namespace

std::optional<PlaylistSegments> PlaylistSegments::Read(const std::string& path)
{
    const std::optional<std::string> text = MediaPlaylist(path);
    if (!text)
        return std::nullopt;
    constexpr char kNumber[] = "#EXT-X-MEDIA-SEQUENCE:";
    PlaylistSegments segments;
    std::vector<std::string> lines;
    std::string map, key;
    double dStart = 0.0, dDuration = 0.0;
    long long iRangeEnd = 0;
    for (std::string& line : LinesOf(*text)) {
        if (line.empty() || line == "#EXT-X-ENDLIST")
            continue;
        const bool bSetup = StartsWith(line, "#EXT-X-MAP:") || StartsWith(line, "#EXT-X-KEY:");
        if (segments.m_Segments.empty() && lines.empty() && line.front() == '#' && !bSetup && !IsSegmentTag(line)) {
            if (StartsWith(line, kNumber))
                segments.m_iFirstNumber =
                    std::clamp(std::strtoll(line.c_str() + sizeof kNumber - 1, nullptr, 10), 0LL, kLargestNumber);
            else
                segments.m_Header.push_back(line);
            continue;
        }
        if (StartsWith(line, "#EXT-X-MAP:"))
            map = line;
        else if (StartsWith(line, "#EXT-X-KEY:"))
            key = line;
        else if (StartsWith(line, "#EXTINF:")) {
            // The starts run forward whatever a duration says.
            const double dTold = std::strtod(line.c_str() + 8, nullptr);
            dDuration = std::isfinite(dTold) && dTold > 0.0 ? dTold : 0.0;
        } else if (StartsWith(line, "#EXT-X-BYTERANGE:")) {
            // A range without its offset goes on from the end of the one before.
            char* pEnd = nullptr;
            const long long iLength = std::strtoll(line.c_str() + 17, &pEnd, 10);
            const long long iOffset = *pEnd == '@' ? std::strtoll(pEnd + 1, nullptr, 10) : iRangeEnd;
            // Past any file: not a playlist to read from a later segment.
            if (iLength < 0 || iOffset < 0 || iOffset > kLargestNumber - iLength)
                return std::nullopt;
            iRangeEnd = iOffset + iLength;
            line = "#EXT-X-BYTERANGE:" + std::to_string(iLength) + "@" + std::to_string(iOffset);
        }
        lines.push_back(line);
        if (line.front() == '#')
            continue;
        segments.m_Segments.push_back(std::move(lines));
        segments.m_Starts.push_back(dStart);
        dStart += dDuration;
        dDuration = 0.0;
        lines.clear();
        segments.m_InForce.emplace_back();
        for (const std::string* pSetup : {&map, &key}) {
            if (!pSetup->empty())
                segments.m_InForce.back().push_back(*pSetup);
        }
    }
    // Each segment starts with the setup in force after the one before.
    segments.m_InForce.insert(segments.m_InForce.begin(), std::vector<std::string>());
    segments.m_InForce.pop_back();
    return segments;
}

size_t PlaylistSegments::IndexAt(double dSeconds) const
{
    const auto after = std::upper_bound(m_Starts.begin(), m_Starts.end(), dSeconds);
    return after == m_Starts.begin() ? 0 : static_cast<size_t>(after - m_Starts.begin() - 1);
}

std::string PlaylistSegments::From(size_t iFirst) const
{
    std::string text;
    const auto add = [&text](const std::string& line) { text += line + "\n"; };
    for (const std::string& line : m_Header)
        add(line);
    add("#EXT-X-MEDIA-SEQUENCE:" + std::to_string(m_iFirstNumber + static_cast<long long>(iFirst)));
    if (iFirst < m_Segments.size()) {
        for (const std::string& line : m_InForce[iFirst])
            add(line);
    }
    for (size_t i = iFirst; i < m_Segments.size(); ++i) {
        for (const std::string& line : m_Segments[i])
            add(line);
    }
    add("#EXT-X-ENDLIST");
    return text;
}

namespace {
// Whether a media playlist the playlist at path is read by has a line that is, or starts with,
// `tag`.
bool HasTagLine(const std::string& path, const std::string& tag, bool bWholeLine)
{
    for (const std::string& media : MediaPlaylistsOf(path)) {
        const std::optional<std::string> text = MediaPlaylist(media);
        for (const std::string& line : text ? LinesOf(*text) : std::vector<std::string>()) {
            if (bWholeLine ? line == tag : StartsWith(line, tag.c_str()))
                return true;
        }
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
