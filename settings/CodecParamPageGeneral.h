#pragma once
// What the MP4 and Flash pages share: audio chosen from a table, a free picture size, video
// quality and a choice among the family's formats.

#include "settings/CodecParamPage.h"

#include <cstdint>

class AudioSettingsTable;
class OutputFormatPanel;
class PictureFitPanel;
class ResolutionPanel;
class SizeLimitPanel;

class CodecParamPageGeneral : public CodecParamPage {
public:
    ~CodecParamPageGeneral() override;

    virtual enumOutputCodec GetCodecIdFromIndex(int index) const = 0;
    virtual int GetIndexFromCodecId(enumOutputCodec kind) const = 0;

protected:
    CodecParamPageGeneral(tCodecParams& params, wxWindow* parent);

    static AudioSettingsTable MakeAudioTable(int32_t iCountSampleRates, const int32_t* piSampleRates,
                                             int32_t iCountBitrates, const int32_t* piBitrates,
                                             const int32_t* piMaxStereoBitrates, const int32_t* piMaxMonoBitrates);
    // Builds the six panels and normalises the record with them; the page's constructor calls
    // it, so that its own format mapping is in place.
    void CreatePanels(const AudioSettingsTable& table, int iCountFormats, const wxString* formats);

private:
    void OnResolutionChanged(wxCommandEvent& event);
    void OnVideoQualityChanged(wxCommandEvent& event);
    void OnAudioSettingsChanged(wxCommandEvent& event);
    void OnOutputFormatChanged(wxCommandEvent& event);
    void OnPictureFitChanged(wxCommandEvent& event);
    void OnSizeLimitChanged(wxCommandEvent& event);

    ResolutionPanel* m_pResolution = nullptr;
    VQualitySettingsPanel* m_pVQuality = nullptr;
    AudioSettingsPanel* m_pAudio = nullptr;
    OutputFormatPanel* m_pFormat = nullptr;
    PictureFitPanel* m_pPictureFit = nullptr;
    SizeLimitPanel* m_pSizeLimit = nullptr;

    wxDECLARE_EVENT_TABLE();
};
