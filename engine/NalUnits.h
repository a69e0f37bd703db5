#pragma once
// Walking the NAL units of H.264 and HEVC packets and parameter-set records without decoding them.

#include <cstdint>

namespace hevc {
constexpr int kSps = 33;
constexpr int kPps = 34;
// Bytes of an hvcC record before its arrays of parameter sets (and their count).
constexpr int kHvccHeader = 22;

inline int NalType(const uint8_t* nal)
{
    return (nal[0] >> 1) & 0x3F;
}
} // namespace hevc

// The next NAL unit's header offset and end, from `offset`, in units of `nalLengthSize` bytes of
// length each (0: start codes); false when there is none or the packet is malformed.
bool NextNalUnit(const uint8_t* data, int size, int nalLengthSize, int& offset, int& end);

// Calls unit(nal, size) for each NAL unit while it returns true; whether the walk covered the
// whole packet (a malformed length stops it early).
template <typename Unit> bool ForEachNalUnit(const uint8_t* data, int size, int nalLengthSize, Unit unit)
{
    int offset = 0;
    int end = 0;
    for (; NextNalUnit(data, size, nalLengthSize, offset, end); offset = end)
        if (!unit(data + offset, end - offset))
            return false;
    return nalLengthSize == 0 || offset == size;
}

// Whether HEVC extradata is an hvcC record (anything but a start code) rather than parameter
// sets with start codes.
bool IsHvccRecord(const uint8_t* extradata, int size);

// Calls unit(nal, size) for each parameter set of HEVC extradata (an hvcC record or start-code
// parameter sets) while it returns true.
template <typename Unit> void ForEachHevcParameterSet(const uint8_t* extradata, int size, Unit unit)
{
    if (!extradata || size <= 0)
        return;
    if (!IsHvccRecord(extradata, size)) {
        ForEachNalUnit(extradata, size, 0,
                       [&](const uint8_t* nal, int iSize) { return iSize < 2 || unit(nal, iSize); });
        return;
    }
    // After the header, arrays of one NAL type each: type byte, count (16 bits), then units of
    // 16-bit length.
    int offset = hevc::kHvccHeader + 1;
    for (int iArrays = extradata[hevc::kHvccHeader]; iArrays > 0; --iArrays) {
        if (offset + 3 > size)
            return;
        int iUnits = (extradata[offset + 1] << 8) | extradata[offset + 2];
        for (offset += 3; iUnits > 0; --iUnits) {
            if (offset + 2 > size)
                return;
            const int iLength = (extradata[offset] << 8) | extradata[offset + 1];
            offset += 2;
            if (iLength > size - offset)
                return;
            if (iLength >= 2 && !unit(extradata + offset, iLength))
                return;
            offset += iLength;
        }
    }
}
