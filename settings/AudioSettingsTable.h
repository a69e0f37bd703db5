#pragma once
// What a general audio panel offers: descending sample rates and bit rates, and per sample rate the
// index of the highest bit rate allowed in stereo and in mono.

#include <cstdint>
#include <memory>

class AudioSettingsTable {
public:
    // Arrays of these lengths, zero-filled on request, otherwise for the owner to write.
    AudioSettingsTable(int32_t iCountSampleRates, int32_t iCountBitrates, bool bZeroFill);
    AudioSettingsTable(const AudioSettingsTable& other);
    AudioSettingsTable& operator=(const AudioSettingsTable& other);
    ~AudioSettingsTable();

    int32_t GetCountSampleRates() const { return m_iCountSampleRates; }
    int32_t GetCountBitrates() const { return m_iCountBitrates; }
    int32_t* GetSampleRates() { return m_piSampleRates.get(); }
    const int32_t* GetSampleRates() const { return m_piSampleRates.get(); }
    int32_t* GetBitrates() { return m_piBitrates.get(); }
    const int32_t* GetBitrates() const { return m_piBitrates.get(); }
    int32_t* GetMaxStereoBitrates() { return m_piMaxStereoBitrates.get(); }
    const int32_t* GetMaxStereoBitrates() const { return m_piMaxStereoBitrates.get(); }
    int32_t* GetMaxMonoBitrates() { return m_piMaxMonoBitrates.get(); }
    const int32_t* GetMaxMonoBitrates() const { return m_piMaxMonoBitrates.get(); }

private:
    int32_t m_iCountSampleRates;
    std::unique_ptr<int32_t[]> m_piSampleRates;
    int32_t m_iCountBitrates;
    std::unique_ptr<int32_t[]> m_piBitrates;
    std::unique_ptr<int32_t[]> m_piMaxStereoBitrates;
    std::unique_ptr<int32_t[]> m_piMaxMonoBitrates;
};
