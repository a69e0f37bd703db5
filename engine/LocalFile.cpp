#include "engine/LocalFile.h"

#include "engine/MediaError.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {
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

InputFormatContextPtr OpenLocalInput(const char* path, std::string* pReason)
{
    std::string reason = Refusal(path);
    AVFormatContext* pContext = nullptr;
    if (reason.empty()) {
        // The file: protocol takes the rest of the name as it is, colons included.
        const std::string url = std::string("file:") + path;
        AVDictionary* pOptions = nullptr;
        av_dict_set(&pOptions, "protocol_whitelist", "file", 0);
        const int iResult = avformat_open_input(&pContext, url.c_str(), nullptr, &pOptions);
        av_dict_free(&pOptions);
        if (iResult < 0)
            reason = AVErrorText(iResult);
    }
    if (pReason)
        *pReason = reason;
    return InputFormatContextPtr(pContext);
}
