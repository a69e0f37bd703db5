#include "LocalFile.h"

#include <string>
#include <sys/stat.h>

InputFormatContextPtr OpenLocalInput(const char* path)
{
    struct stat info {};
    if (!path || stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    // The file: protocol takes the rest of the name as it is, colons included.
    const std::string url = std::string("file:") + path;
    AVDictionary* pOptions = nullptr;
    av_dict_set(&pOptions, "protocol_whitelist", "file", 0);
    AVFormatContext* pContext = nullptr;
    const int iResult = avformat_open_input(&pContext, url.c_str(), nullptr, &pOptions);
    av_dict_free(&pOptions);
    return InputFormatContextPtr(iResult == 0 ? pContext : nullptr);
}
