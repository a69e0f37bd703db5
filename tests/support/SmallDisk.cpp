/*
 * Mounts a private tmpfs that lives as long as its object, and fills a disk on demand. A failed
 * mount only leaves bMounted false, which the remount and the unmount both check first.
 */
#include "tests/support/SmallDisk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

SmallDisk::SmallDisk(const std::string& folder, const std::string& mountOptions) : dir(folder), options(mountOptions)
{
    std::filesystem::create_directories(dir);
    bMounted = mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

bool SmallDisk::MakeReadOnly()
{
    return bMounted && mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options.c_str()) == 0;
}

SmallDisk::~SmallDisk()
{
    if (bMounted)
        umount2(dir.c_str(), MNT_DETACH);
}

void FillDisk(const std::string& dir, int iLeave)
{
    const std::string path = dir + "/filler";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const std::vector<char> block(4096, 'x');
    off_t written = 0;
    // A write that partly fits returns a short count, which is added too; the one after it fails
    // and leaves ENOSPC in errno.
    for (ssize_t n; (n = write(fd, block.data(), block.size())) > 0;)
        written += n;
    ASSERT_EQ(errno, ENOSPC);
    ASSERT_EQ(ftruncate(fd, written > iLeave ? written - iLeave : 0), 0);
    close(fd);
}
