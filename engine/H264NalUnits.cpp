#include "engine/H264NalUnits.h"

namespace {
constexpr int kSliceNonIdr = 1;
constexpr int kAccessUnitDelimiter = 9;
constexpr int kFiller = 12;

// The next NAL unit's header offset and end, from `offset`; false when there is none or the
// packet is malformed.
bool NextNalUnit(const uint8_t* data, int size, int nalLengthSize, int& offset, int& end)
{
    if (nalLengthSize > 0) {
        if (size - offset < nalLengthSize)
            return false;
        int64_t iLength = 0;
        for (int i = 0; i < nalLengthSize; ++i)
            iLength = (iLength << 8) | data[offset + i];
        const int iHeader = offset + nalLengthSize;
        if (iLength <= 0 || iLength > size - iHeader)
            return false;
        offset = iHeader;
        end = iHeader + static_cast<int>(iLength);
        return true;
    }
    // Start codes: 00 00 01 before each unit (a leading zero byte is the 4-byte form).
    auto isStartCode = [&](int i) { return data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1; };
    while (offset + 3 <= size && !isStartCode(offset))
        ++offset;
    offset += 3;
    if (offset >= size)
        return false;
    end = offset;
    while (end + 3 <= size && !isStartCode(end))
        ++end;
    if (end + 3 > size)
        end = size;
    return true;
}
} // namespace

int H264NalLengthSize(const uint8_t* extradata, int size)
{
    // An avcC record starts with version 1; Annex B extradata starts with a start code.
    if (extradata && size >= 7 && extradata[0] == 1)
        return (extradata[4] & 0x03) + 1;
    return 0;
}

bool IsDisposableH264Packet(const uint8_t* data, int size, int nalLengthSize)
{
    if (!data || size <= 0)
        return false;
    int iSlices = 0;
    int offset = 0;
    int end = 0;
    for (; NextNalUnit(data, size, nalLengthSize, offset, end); offset = end) {
        const uint8_t header = data[offset];
        const int iType = header & 0x1F;
        const bool bReferenced = (header & 0x60) != 0;
        if (iType == kSliceNonIdr && !bReferenced)
            ++iSlices;
        else if (iType != kAccessUnitDelimiter && iType != kFiller)
            return false;
    }
    // A malformed length stops the walk early: only a whole walk counts.
    return iSlices > 0 && (nalLengthSize == 0 || offset == size);
}
