#include "engine/DisposablePictures.h"

namespace {
namespace h264 {
constexpr int kSliceNonIdr = 1;
constexpr int kAccessUnitDelimiter = 9;
constexpr int kFiller = 12;
} // namespace h264

namespace hevc {
// Sub-layer non-reference pictures: trailing, temporal and step-wise sub-layer access, and
// leading ones (TRAIL_N, TSA_N, STSA_N, RADL_N, RASL_N).
constexpr int kLastSubLayerNonReference = 8;
constexpr int kSps = 33;
constexpr int kAccessUnitDelimiter = 35;
constexpr int kFiller = 38;
constexpr int kSuffixSei = 40; // about its own picture only (hashes, user data)
// Reserved and unspecified types from here on, which decoders ignore: Dolby Vision's metadata
// of each picture comes in type 62, for one.
constexpr int kFirstIgnored = 41;
constexpr int kHvccHeader = 22;

int NalType(const uint8_t* nal)
{
    return (nal[0] >> 1) & 0x3F;
}
int TemporalId(const uint8_t* nal)
{
    return (nal[1] & 0x07) - 1;
}
// sps_max_sub_layers_minus1, in the first byte after the SPS's two header bytes.
int SpsTopTemporalId(const uint8_t* nal, int size)
{
    return size >= 3 ? (nal[2] >> 1) & 0x07 : -1;
}
} // namespace hevc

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

// The HEVC stream's highest sub-layer from the first SPS in its hvcC record or start-code
// parameter sets; -1 when there is none.
int HevcTopTemporalId(const uint8_t* extradata, int size, bool bHvcc)
{
    if (!bHvcc) {
        int iTop = -1;
        ForEachNalUnit(extradata, size, 0, [&](const uint8_t* nal, int iSize) {
            if (iSize >= 2 && hevc::NalType(nal) == hevc::kSps)
                iTop = hevc::SpsTopTemporalId(nal, iSize);
            return iTop < 0;
        });
        return iTop;
    }
    // Arrays of one NAL type each: type byte, count (16 bits), then units of 16-bit length.
    int offset = hevc::kHvccHeader + 1;
    for (int iArrays = size > hevc::kHvccHeader ? extradata[hevc::kHvccHeader] : 0; iArrays > 0; --iArrays) {
        if (offset + 3 > size)
            return -1;
        const int iType = extradata[offset] & 0x3F;
        int iUnits = (extradata[offset + 1] << 8) | extradata[offset + 2];
        for (offset += 3; iUnits > 0; --iUnits) {
            if (offset + 2 > size)
                return -1;
            const int iLength = (extradata[offset] << 8) | extradata[offset + 1];
            offset += 2;
            if (iLength > size - offset)
                return -1;
            if (iType == hevc::kSps)
                return hevc::SpsTopTemporalId(extradata + offset, iLength);
            offset += iLength;
        }
    }
    return -1;
}
} // namespace

DisposablePictures::DisposablePictures(AVCodecID codec, const uint8_t* extradata, int size) : m_eCodec(codec)
{
    if (!extradata)
        size = 0;
    // A configuration record starts with version 1 (HEVC: anything but a start code); start-code
    // extradata starts with 00 00 01 or 00 00 00 01.
    if (codec == AV_CODEC_ID_H264 && size >= 7 && extradata[0] == 1) {
        m_iNalLengthSize = (extradata[4] & 0x03) + 1;
    } else if (codec == AV_CODEC_ID_HEVC) {
        const bool bHvcc = size > hevc::kHvccHeader && (extradata[0] || extradata[1] || extradata[2] > 1);
        if (bHvcc)
            m_iNalLengthSize = (extradata[21] & 0x03) + 1;
        m_iTopTemporalId = HevcTopTemporalId(extradata, size, bHvcc);
    }
}

bool DisposablePictures::IsDisposable(const uint8_t* data, int size) const
{
    if (!data || size <= 0)
        return false;
    if (m_eCodec == AV_CODEC_ID_H264)
        return IsDisposableH264(data, size);
    if (m_eCodec == AV_CODEC_ID_HEVC && m_iTopTemporalId >= 0)
        return IsDisposableHevc(data, size);
    return false;
}

bool DisposablePictures::IsDisposableH264(const uint8_t* data, int size) const
{
    int iSlices = 0;
    const bool bWhole = ForEachNalUnit(data, size, m_iNalLengthSize, [&](const uint8_t* nal, int) {
        const int iType = nal[0] & 0x1F;
        const bool bReferenced = (nal[0] & 0x60) != 0;
        if (iType == h264::kSliceNonIdr && !bReferenced)
            ++iSlices;
        else if (iType != h264::kAccessUnitDelimiter && iType != h264::kFiller)
            return false;
        return true;
    });
    return bWhole && iSlices > 0;
}

bool DisposablePictures::IsDisposableHevc(const uint8_t* data, int size) const
{
    int iSlices = 0;
    const bool bWhole = ForEachNalUnit(data, size, m_iNalLengthSize, [&](const uint8_t* nal, int iSize) {
        if (iSize < 2)
            return false;
        const int iType = hevc::NalType(nal);
        if (iType <= hevc::kLastSubLayerNonReference && iType % 2 == 0 && hevc::TemporalId(nal) == m_iTopTemporalId)
            ++iSlices;
        else if (iType != hevc::kAccessUnitDelimiter && iType != hevc::kFiller && iType != hevc::kSuffixSei &&
                 iType < hevc::kFirstIgnored)
            return false;
        return true;
    });
    return bWhole && iSlices > 0;
}
