#pragma once
// A small tmpfs of its own for tests of full and read-only disks; mounting needs root.

#include <string>

struct SmallDisk {
    // Mounts a tmpfs with the given mount options on a fresh folder dir.
    explicit SmallDisk(const std::string& folder, const std::string& options = "size=200k");
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    // Mounts it again read-only, with what was put there (a disc, a locked memory card).
    bool MakeReadOnly();

    std::string dir;
    std::string options;
    bool bMounted = false;
};

// Takes all the free space of the disk under dir but iLeave bytes (whole pages on tmpfs).
void FillDisk(const std::string& dir, int iLeave);
