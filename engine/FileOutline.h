#pragma once
// Where a file's own outline says it ends: the sizes its muxer wrote for its parts. A file cut
// short (a download or copy broken off) ends before them.

#include <cstdint>

// Where a Matroska file's first segment ends by its own size; -1 where it tells none (a live
// recording) or the head cannot be read.
int64_t MatroskaSegmentEnd(const char* path);

// Where an AVI file's RIFF chunks end, laid end to end by their sizes (one for each gigabyte
// of a large file), read as far as the file's size; -1 where it is no RIFF file.
int64_t RiffChunksEnd(const char* path, int64_t iFileSize);

// Where an MXF file's footer starts, as its header partition tells it (after a run-in of at
// most 64 KiB); -1 where the header tells none (an open recording) or cannot be read.
int64_t MxfFooterStart(const char* path);
