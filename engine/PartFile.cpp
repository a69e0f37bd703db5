#include "engine/PartFile.h"

#include "engine/MediaError.h"

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr const char* szCantCreate = "Can't create output stream with this parameters.";
constexpr const char* szCantFinish = "Can't finish the output file.";

// 0, or the AVERROR of the first step that failed.
int SyncToDisk(const std::string& path, int iFlags)
{
    const int fd = open(path.c_str(), iFlags | O_CLOEXEC);
    if (fd < 0)
        return AVERROR(errno);
    const int iSynced = fsync(fd) == 0 ? 0 : AVERROR(errno);
    close(fd);
    return iSynced;
}

std::string FolderOf(const std::string& path)
{
    const size_t iSlash = path.find_last_of('/');
    return iSlash == std::string::npos ? "." : iSlash == 0 ? "/" : path.substr(0, iSlash);
}

// NAME.part; where that name is longer than the folder takes (a long title, in bytes of
// UTF-8), NAME is cut short at a character's start to leave room for ".part".
std::string PartPathOf(const std::string& path)
{
    constexpr const char* szPart = ".part";
    constexpr size_t kPartLength = 5;
    const long lFolderLimit = pathconf(FolderOf(path).c_str(), _PC_NAME_MAX);
    const size_t iNameLimit = lFolderLimit > 0 ? static_cast<size_t>(lFolderLimit) : NAME_MAX;
    const size_t iSlash = path.find_last_of('/');
    const size_t iNameStart = iSlash == std::string::npos ? 0 : iSlash + 1;
    size_t iNameEnd = path.size();
    if (iNameEnd - iNameStart + kPartLength > iNameLimit && iNameLimit > kPartLength) {
        iNameEnd = iNameStart + iNameLimit - kPartLength;
        while (iNameEnd > iNameStart && (static_cast<unsigned char>(path[iNameEnd]) & 0xC0) == 0x80)
            --iNameEnd;
    }
    return path.substr(0, iNameEnd) + szPart;
}
} // namespace

PartFile::PartFile(const std::string& path) : m_path(path), m_partPath(PartPathOf(path))
{
    // A missing or read-only folder is named as the cause, before anything is written.
    if (access(FolderOf(path).c_str(), W_OK | X_OK) != 0)
        throw MediaError(szCantCreate, AVERROR(errno), path);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return;
    if (S_ISDIR(info.st_mode))
        throw MediaError(szCantCreate, AVERROR(EISDIR), path);
    // The rename would replace even a file its owner made read-only.
    if (access(path.c_str(), W_OK) != 0)
        throw MediaError(szCantCreate, AVERROR(errno), path);
}

PartFile::~PartFile()
{
    if (!m_bCommitted)
        std::remove(m_partPath.c_str());
}

void PartFile::Commit()
{
    int iError = SyncToDisk(m_partPath, O_RDONLY);
    if (iError == 0 && std::rename(m_partPath.c_str(), m_path.c_str()) != 0)
        iError = AVERROR(errno);
    if (iError < 0)
        throw MediaError(szCantFinish, iError, m_path);
    m_bCommitted = true;
    // The new name itself is on disk once its folder is.
    SyncToDisk(FolderOf(m_path), O_RDONLY | O_DIRECTORY);
}
