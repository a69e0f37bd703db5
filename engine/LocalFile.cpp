#include "engine/LocalFile.h"

#include "engine/LocalPlaylist.h"
#include "engine/MediaError.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {
using IoOpen = int (*)(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**);

// The libraries' own way of opening what a demuxer reads.
IoOpen DefaultIoOpen()
{
    static const IoOpen open = [] {
        AVFormatContext* pContext = avformat_alloc_context();
        const IoOpen library = pContext ? pContext->io_open : nullptr;
        avformat_free_context(pContext);
        return library;
    }();
    return open;
}

constexpr char kScheme[] = "file:";

// The text the playlist or manifest at url is read as, where it is one to be read otherwise.
std::optional<std::string> PlaylistAsRead(const AVFormatContext& context, const char* url)
{
    const std::string path = url + sizeof kScheme - 1;
    auto* pStart = static_cast<PlaylistStart*>(context.opaque);
    const std::optional<PlaylistSegments> segments = pStart ? PlaylistSegments::Read(path) : std::nullopt;
    if (segments) {
        const size_t iFirst = segments->IndexAt(pStart->dFrom);
        pStart->dCutAt = std::min(pStart->dCutAt, segments->Starts().empty() ? 0.0 : segments->Starts()[iFirst]);
        if (iFirst > 0)
            return segments->From(iFirst);
    }
    std::optional<std::string> text = EndedPlaylist(path);
    return text ? text : StaticManifest(path);
}

// A playlist or a manifest on disk is all there is: read as that of a finished recording, from
// its first segment to its last, rather than from near its end and then waited on for segments
// to come. The text made so goes to a file of its own, gone from its folder once open.
int OpenPlaylistsAsFinished(AVFormatContext* pContext, AVIOContext** ppIo, const char* url, int iFlags,
                            AVDictionary** ppOptions)
{
    const IoOpen open = DefaultIoOpen();
    std::optional<std::string> finished;
    if ((iFlags & AVIO_FLAG_WRITE) == 0 && std::strncmp(url, kScheme, sizeof kScheme - 1) == 0)
        finished = PlaylistAsRead(*pContext, url);
    if (!finished)
        return open(pContext, ppIo, url, iFlags, ppOptions);
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    std::string temp = (folder / "tessaly-playlist-XXXXXX").string();
    const int fd = error ? -1 : mkstemp(temp.data());
    if (fd < 0)
        return open(pContext, ppIo, url, iFlags, ppOptions);
    const bool bWritten = write(fd, finished->data(), finished->size()) == static_cast<ssize_t>(finished->size());
    close(fd);
    const int iResult = bWritten ? open(pContext, ppIo, (kScheme + temp).c_str(), iFlags, ppOptions) : -1;
    unlink(temp.c_str());
    return iResult >= 0 ? iResult : open(pContext, ppIo, url, iFlags, ppOptions);
}

// Why path cannot be an input, or "" when it is a regular file.
std::string Refusal(const char* path)
{
    struct stat info {};
    if (!path)
        return std::strerror(EINVAL);
    if (stat(path, &info) != 0)
        return std::strerror(errno);
    if (S_ISDIR(info.st_mode))
        return std::strerror(EISDIR);
    return S_ISREG(info.st_mode) ? "" : "Not a regular file";
}
} // namespace

InputFormatContextPtr OpenLocalInput(const char* path, std::string* pReason, PlaylistStart* pStart)
{
    std::string reason = Refusal(path);
    AVFormatContext* pContext = nullptr;
    if (reason.empty() && !(pContext = avformat_alloc_context()))
        reason = std::strerror(ENOMEM);
    if (reason.empty()) {
        pContext->io_open = OpenPlaylistsAsFinished;
        // The file: protocol takes the rest of the name as it is, colons included.
        const std::string url = std::string(kScheme) + path;
        if (pStart)
            pStart->dCutAt = std::numeric_limits<double>::infinity();
        pContext->opaque = pStart;
        AVDictionary* pOptions = nullptr;
        av_dict_set(&pOptions, "protocol_whitelist", "file", 0);
        const int iResult = avformat_open_input(&pContext, url.c_str(), nullptr, &pOptions);
        av_dict_free(&pOptions);
        // The playlists have been read by now; later openings are of their segments.
        if (pContext)
            pContext->opaque = nullptr;
        if (pStart && std::isinf(pStart->dCutAt))
            pStart->dCutAt = 0.0;
        if (iResult < 0)
            reason = AVErrorText(iResult);
    }
    if (pReason)
        *pReason = reason;
    return InputFormatContextPtr(pContext);
}
