#include "engine/DisposablePictures.h"

#include "engine/NalUnits.h"

#include <initializer_list>

extern "C" {
#include <libavcodec/codec_desc.h>
}

namespace h264 {
namespace {
constexpr int kSliceNonIdr = 1;
constexpr int kAccessUnitDelimiter = 9;
constexpr int kFiller = 12;
} // namespace
} // namespace h264

namespace hevc {
namespace {
// Sub-layer non-reference pictures: trailing, temporal and step-wise sub-layer access, and
// leading ones (TRAIL_N, TSA_N, STSA_N, RADL_N, RASL_N).
constexpr int kLastSubLayerNonReference = 8;
constexpr int kAccessUnitDelimiter = 35;
constexpr int kFiller = 38;
constexpr int kSuffixSei = 40; // about its own picture only (hashes, user data)
// Reserved and unspecified types from here on, which decoders ignore: Dolby Vision's metadata
// of each picture comes in type 62, for one.
constexpr int kFirstIgnored = 41;

int TemporalId(const uint8_t* nal)
{
    return (nal[1] & 0x07) - 1;
}
// sps_max_sub_layers_minus1, in the first byte after the SPS's two header bytes.
int SpsTopTemporalId(const uint8_t* nal, int size)
{
    return size >= 3 ? (nal[2] >> 1) & 0x07 : -1;
}
} // namespace
} // namespace hevc

namespace {

// The HEVC stream's highest sub-layer from the first SPS of its extradata; -1 when there is none.
int HevcTopTemporalId(const uint8_t* extradata, int size)
{
    int iTop = -1;
    ForEachHevcParameterSet(extradata, size, [&](const uint8_t* nal, int iSize) {
        if (hevc::NalType(nal) == hevc::kSps)
            iTop = hevc::SpsTopTemporalId(nal, iSize);
        return iTop < 0;
    });
    return iTop;
}
} // namespace

DisposablePictures::DisposablePictures(AVCodecID codec, const uint8_t* extradata, int size) : m_eCodec(codec)
{
    const AVCodecDescriptor* pDescriptor = avcodec_descriptor_get(codec);
    m_bIntraOnly = pDescriptor && (pDescriptor->props & AV_CODEC_PROP_INTRA_ONLY);
    if (!extradata)
        size = 0;
    // A configuration record starts with version 1; start-code extradata with 00 00 01 or 00 00 00 01.
    if (codec == AV_CODEC_ID_H264 && size >= 7 && extradata[0] == 1) {
        m_iNalLengthSize = (extradata[4] & 0x03) + 1;
    } else if (codec == AV_CODEC_ID_HEVC) {
        if (IsHvccRecord(extradata, size))
            m_iNalLengthSize = (extradata[21] & 0x03) + 1;
        m_iTopTemporalId = HevcTopTemporalId(extradata, size);
    }
}

bool DisposablePictures::IsDisposable(const uint8_t* data, int size) const
{
    if (!data || size <= 0)
        return false;
    if (m_bIntraOnly)
        return true;
    if (m_eCodec == AV_CODEC_ID_H264)
        return IsDisposableH264(data, size);
    if (m_eCodec == AV_CODEC_ID_HEVC && m_iTopTemporalId >= 0)
        return IsDisposableHevc(data, size);
    return false;
}

bool DisposablePictures::IsDisposable(const AVPacket& packet) const
{
    for (const AVPacketSideDataType eKept :
         {AV_PKT_DATA_PALETTE, AV_PKT_DATA_NEW_EXTRADATA, AV_PKT_DATA_PARAM_CHANGE}) {
        if (av_packet_get_side_data(&packet, eKept, nullptr))
            return false;
    }
    return IsDisposable(packet.data, packet.size);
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
