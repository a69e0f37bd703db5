#include "engine/HevcWavefront.h"

#include "engine/NalUnits.h"

#include <cstddef>
#include <vector>

namespace {
// The bits of a NAL unit after its two header bytes, the emulation-prevention bytes (00 00 03)
// taken out. Reading past the end gives zeros and marks the reading failed.
class PayloadBits {
public:
    PayloadBits(const uint8_t* nal, int size)
    {
        int iZeros = 0;
        for (int i = 2; i < size; ++i) {
            if (iZeros >= 2 && nal[i] == 3) {
                iZeros = 0;
                continue;
            }
            iZeros = nal[i] == 0 ? iZeros + 1 : 0;
            m_Bytes.push_back(nal[i]);
        }
    }

    uint32_t Read(int iCount)
    {
        uint32_t uValue = 0;
        for (int i = 0; i < iCount; ++i) {
            if (m_iBit >= 8 * m_Bytes.size()) {
                m_bFailed = true;
                return 0;
            }
            uValue = (uValue << 1) | ((m_Bytes[m_iBit / 8] >> (7 - m_iBit % 8)) & 1);
            ++m_iBit;
        }
        return uValue;
    }
    // An exp-Golomb code: ue(v), or the bits of an se(v).
    void SkipGolomb()
    {
        int iZeros = 0;
        while (!m_bFailed && Read(1) == 0)
            if (++iZeros > 31)
                m_bFailed = true;
        Read(iZeros);
    }
    bool Failed() const { return m_bFailed; }

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_iBit = 0;
    bool m_bFailed = false;
};

// entropy_coding_sync_enabled_flag set and tiles_enabled_flag not; false when the PPS is cut short.
bool IsWavefrontPps(const uint8_t* nal, int size)
{
    PayloadBits bits(nal, size);
    bits.SkipGolomb(); // pps_pic_parameter_set_id
    bits.SkipGolomb(); // pps_seq_parameter_set_id
    // dependent slice segments, output flag present, 3 extra slice header bits, sign data hiding,
    // cabac init present
    bits.Read(7);
    bits.SkipGolomb(); // num_ref_idx_l0_default_active_minus1
    bits.SkipGolomb(); // num_ref_idx_l1_default_active_minus1
    bits.SkipGolomb(); // init_qp_minus26
    bits.Read(2); // constrained intra prediction, transform skip
    if (bits.Read(1)) // cu_qp_delta_enabled_flag
        bits.SkipGolomb(); // diff_cu_qp_delta_depth
    bits.SkipGolomb(); // pps_cb_qp_offset
    bits.SkipGolomb(); // pps_cr_qp_offset
    bits.Read(4); // slice chroma qp offsets present, weighted pred, weighted bipred, transquant bypass
    const bool bTiles = bits.Read(1);
    const bool bWavefront = bits.Read(1);
    return !bits.Failed() && bWavefront && !bTiles;
}
} // namespace

bool IsHevcWavefront(const uint8_t* extradata, int size)
{
    int iPictureSets = 0;
    bool bAll = true;
    ForEachHevcParameterSet(extradata, size, [&](const uint8_t* nal, int iSize) {
        if (hevc::NalType(nal) != hevc::kPps)
            return true;
        ++iPictureSets;
        bAll = IsWavefrontPps(nal, iSize);
        return bAll;
    });
    return iPictureSets > 0 && bAll;
}
