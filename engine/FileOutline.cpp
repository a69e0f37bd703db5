#include "engine/FileOutline.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

namespace {
// An EBML variable-length number at data[at]: its value and its length in bytes; none where
// the bytes end first or it is no number. A size of all ones is "unknown", as a live
// recording writes it, and given as -1.
struct tEbmlNumber {
    int64_t iValue;
    size_t iLength;
};

std::optional<tEbmlNumber> ReadEbmlNumber(const std::vector<unsigned char>& data, size_t at, bool bKeepMarker)
{
    if (at >= data.size() || data[at] == 0)
        return std::nullopt;
    size_t iLength = 1;
    while (!(data[at] & (0x80 >> (iLength - 1))))
        ++iLength;
    if (at + iLength > data.size())
        return std::nullopt;
    const unsigned char kMarker = static_cast<unsigned char>(0x80 >> (iLength - 1));
    uint64_t iValue = bKeepMarker ? data[at] : data[at] & (kMarker - 1);
    bool bAllOnes = (data[at] & (kMarker - 1)) == kMarker - 1;
    for (size_t i = 1; i < iLength; ++i) {
        iValue = iValue << 8 | data[at + i];
        bAllOnes = bAllOnes && data[at + i] == 0xFF;
    }
    return tEbmlNumber{bAllOnes && !bKeepMarker ? -1 : static_cast<int64_t>(iValue), iLength};
}

// The first bytes of a file, at most iBytes.
std::vector<unsigned char> HeadOf(const char* path, size_t iBytes)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> head(iBytes);
    file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(file.gcount()));
    return head;
}
} // namespace

int64_t MatroskaSegmentEnd(const char* path)
{
    constexpr int64_t kEbmlHeaderId = 0x1A45DFA3;
    constexpr int64_t kSegmentId = 0x18538067;
    constexpr size_t kHeadBytes = 4096;
    const std::vector<unsigned char> head = HeadOf(path, kHeadBytes);
    size_t at = 0;
    for (const int64_t iId : {kEbmlHeaderId, kSegmentId}) {
        const std::optional<tEbmlNumber> id = ReadEbmlNumber(head, at, true);
        const std::optional<tEbmlNumber> size = id ? ReadEbmlNumber(head, at + id->iLength, false) : std::nullopt;
        if (!id || id->iValue != iId || !size || size->iValue < 0)
            return -1;
        at += id->iLength + size->iLength;
        if (iId == kSegmentId)
            return static_cast<int64_t>(at) + size->iValue;
        at += static_cast<size_t>(size->iValue);
    }
    return -1;
}

int64_t RiffChunksEnd(const char* path, int64_t iFileSize)
{
    std::ifstream file(path, std::ios::binary);
    int64_t iAt = 0;
    while (iAt < iFileSize) {
        std::array<unsigned char, 8> header{};
        file.seekg(iAt);
        file.read(reinterpret_cast<char*>(header.data()), header.size());
        if (file.gcount() < static_cast<std::streamsize>(header.size()))
            return iAt + static_cast<int64_t>(header.size());
        // What follows the last chunk (padding, a muxer's junk) is no chunk.
        if (std::memcmp(header.data(), "RIFF", 4) != 0)
            return iAt == 0 ? -1 : iAt;
        const uint32_t iSize = static_cast<uint32_t>(header[4]) | static_cast<uint32_t>(header[5]) << 8 |
            static_cast<uint32_t>(header[6]) << 16 | static_cast<uint32_t>(header[7]) << 24;
        iAt += static_cast<int64_t>(header.size()) + iSize + (iSize & 1);
    }
    return iAt;
}

int64_t MxfFooterStart(const char* path)
{
    // A header partition pack's key, less its last two bytes (whether it is open or closed,
    // complete or not).
    static const unsigned char kHeaderKey[] = {0x06, 0x0E, 0x2B, 0x34, 0x02, 0x05, 0x01,
                                               0x01, 0x0D, 0x01, 0x02, 0x01, 0x01, 0x02};
    constexpr size_t kKeyBytes = 16;
    constexpr size_t kRunInBytes = 65536;
    // Major and minor version, KAG size, this and the previous partition's offsets.
    constexpr size_t kFooterFieldAt = 2 + 2 + 4 + 8 + 8;
    constexpr size_t kOffsetBytes = 8;
    const std::vector<unsigned char> head = HeadOf(path, kRunInBytes + 256);
    const auto runInEnd = head.begin() + static_cast<std::ptrdiff_t>(std::min(head.size(), kRunInBytes));
    const auto key = std::search(head.begin(), runInEnd, std::begin(kHeaderKey), std::end(kHeaderKey));
    size_t at = static_cast<size_t>(key - head.begin()) + kKeyBytes;
    if (key == runInEnd || at >= head.size())
        return -1;
    // The pack's length, in BER: one byte, or a count of the bytes that follow.
    const size_t iLengthBytes = head[at] & 0x80 ? 1 + (head[at] & 0x7F) : 1;
    at += iLengthBytes + kFooterFieldAt;
    if (at + kOffsetBytes > head.size())
        return -1;
    uint64_t iFooter = 0;
    for (size_t i = 0; i < kOffsetBytes; ++i)
        iFooter = iFooter << 8 | head[at + i];
    const int64_t iRunIn = key - head.begin();
    return iFooter == 0 || iFooter > static_cast<uint64_t>(INT64_MAX / 2) ? -1 : iRunIn + static_cast<int64_t>(iFooter);
}
