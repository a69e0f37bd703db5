#pragma once
// How long an opened input really is: what the container claims, checked against the data
// the file holds, or measured where the container says nothing.

#include "engine/FFmpegPtr.h"

#include <cstdint>
#include <optional>
#include <vector>

struct tMediaExtent {
    double dDuration = 0.0; // seconds from the start of the media to the end of its last frame
    bool bCutShort = false; // the file ends before the media its container announces
    double dClaimed = 0.0; // what the container announces (0 when it announces nothing)
};

// Streams that count: audio and video, cover art excluded.
bool IsMediaStream(const AVStream& stream);

// Seconds from the start of a stream's first frame to the end of its last.
struct tSpan {
    double dStart;
    double dEnd;
};

// A media stream's span as the container tells it (its start and length); none where it tells
// either not, and for other streams.
std::optional<tSpan> ToldSpan(const AVStream& stream);
// From the earliest start to the latest end of the spans given; none where none is given.
std::optional<tSpan> OverallSpan(const std::vector<std::optional<tSpan>>& spans);

// What reading a file's packets without decoding finds.
struct tScannedSpans {
    std::vector<std::optional<tSpan>> spans; // per stream; none for other streams and those not read
    bool bComplete = false; // read to the end (a huge file is read for three seconds at most)
    int64_t iLastPos = 0; // the position of the last packet read
    int64_t iSize = -1; // the file's size
};

// Whether a Matroska file's segment or an AVI file's RIFF chunks run on past the end of the file,
// or an MXF file's footer starts there, as a cut download or copy leaves them; their index, kept
// at the end, is then gone, and their packets are read to tell what they hold.
bool RunsPastTheFileEnd(const AVFormatContext& context, const char* path);
// Whether the container tells how long the file is; where it does not, its packets are read.
bool IsLengthTold(const AVFormatContext& context);
// Whether the length told may count from 0 where the media starts later (an MP4's movie length
// with its empty edit, a Matroska segment, of a recording remuxed with its times kept); its
// packets are then read to tell.
bool MayCountTheLengthFromZero(const AVFormatContext& context);
// Where the length told ends where the media read ends, it counts from 0: the context's length
// becomes that less the start.
void MendLengthCountedFromZero(AVFormatContext& context, const tScannedSpans& scanned);
tScannedSpans ScanStreamSpans(const char* path);

// `context` is an opened input with its stream information read; `pScanned`, the scan of its
// packets, is needed where it does not tell its length, or where it runs past the file's end.
tMediaExtent FindMediaExtent(AVFormatContext& context, const tScannedSpans* pScanned, bool bRunsPastTheFile);
