/*
 * Owns the four arrays behind an audio panel's choices, and copies them in full, so that no two
 * tables share memory. The getters hand out plain pointers into the arrays, which are valid only
 * as long as the table keeps them.
 */
#include "settings/AudioSettingsTable.h"

#include <algorithm>

namespace {
// A negative count gives an empty array. Without bZeroFill the values are indeterminate and must
// be written before they are read.
std::unique_ptr<int32_t[]> NewArray(int32_t iCount, bool bZeroFill)
{
    const size_t count = static_cast<size_t>(std::max(iCount, 0));
    return bZeroFill ? std::make_unique<int32_t[]>(count) : std::unique_ptr<int32_t[]>(new int32_t[count]);
}

std::unique_ptr<int32_t[]> CopyArray(const int32_t* piSource, int32_t iCount)
{
    auto copy = NewArray(iCount, false);
    std::copy(piSource, piSource + std::max(iCount, 0), copy.get());
    return copy;
}
} // namespace

// Both maximum arrays are as long as the sample rates, one entry for each. The counts are clamped
// like the lengths in NewArray, so loops over them stay within the arrays.
AudioSettingsTable::AudioSettingsTable(int32_t iCountSampleRates, int32_t iCountBitrates, bool bZeroFill)
    : m_iCountSampleRates(std::max(iCountSampleRates, 0)), m_piSampleRates(NewArray(iCountSampleRates, bZeroFill)),
      m_iCountBitrates(std::max(iCountBitrates, 0)), m_piBitrates(NewArray(iCountBitrates, bZeroFill)),
      m_piMaxStereoBitrates(NewArray(iCountSampleRates, bZeroFill)),
      m_piMaxMonoBitrates(NewArray(iCountSampleRates, bZeroFill))
{
}

AudioSettingsTable::AudioSettingsTable(const AudioSettingsTable& other)
    : m_iCountSampleRates(other.m_iCountSampleRates),
      m_piSampleRates(CopyArray(other.GetSampleRates(), other.m_iCountSampleRates)),
      m_iCountBitrates(other.m_iCountBitrates), m_piBitrates(CopyArray(other.GetBitrates(), other.m_iCountBitrates)),
      m_piMaxStereoBitrates(CopyArray(other.GetMaxStereoBitrates(), other.m_iCountSampleRates)),
      m_piMaxMonoBitrates(CopyArray(other.GetMaxMonoBitrates(), other.m_iCountSampleRates))
{
}

// All allocation happens in the copy, so if it throws, this table is unchanged. The swap leaves
// the old arrays to the copy, which frees them; pointers taken from the getters earlier are then
// invalid.
AudioSettingsTable& AudioSettingsTable::operator=(const AudioSettingsTable& other)
{
    if (this != &other) {
        AudioSettingsTable copy(other);
        std::swap(m_iCountSampleRates, copy.m_iCountSampleRates);
        std::swap(m_piSampleRates, copy.m_piSampleRates);
        std::swap(m_iCountBitrates, copy.m_iCountBitrates);
        std::swap(m_piBitrates, copy.m_piBitrates);
        std::swap(m_piMaxStereoBitrates, copy.m_piMaxStereoBitrates);
        std::swap(m_piMaxMonoBitrates, copy.m_piMaxMonoBitrates);
    }
    return *this;
}

AudioSettingsTable::~AudioSettingsTable() = default;
