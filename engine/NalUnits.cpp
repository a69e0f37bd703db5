#include "engine/NalUnits.h"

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

bool IsHvccRecord(const uint8_t* extradata, int size)
{
    // A configuration record starts with version 1; start codes with 00 00 01 or 00 00 00 01.
    return size > hevc::kHvccHeader && (extradata[0] || extradata[1] || extradata[2] > 1);
}
