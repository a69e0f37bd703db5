#pragma once
// The settings page of 3GP and 3G2: H.263 video at one of five sizes, AMR-NB audio at 8000 Hz mono.

#include "settings/CodecParamPage.h"

class AudioSettingsPanel3GP;
class OutputFormatPanel;
class PictureFitPanel;
class ResolutionPanel3GP;
class SizeLimitPanel;
class VQualitySettingsPanel;

class CodecParamPage3GP : public CodecParamPage {
public:
    // Normalises params to what the page can express.
    CodecParamPage3GP(tCodecParams& params, wxWindow* parent);
    ~CodecParamPage3GP() override;

    enumOutputCodec GetCodecIdFromIndex(int index) const;
    int GetIndexFromCodecId(enumOutputCodec kind) const;

private:
    void OnResolutionChanged(wxCommandEvent& event);
    void OnVideoQualityChanged(wxCommandEvent& event);
    void OnAudioSettingsChanged(wxCommandEvent& event);
    void OnOutputFormatChanged(wxCommandEvent& event);
    void OnPictureFitChanged(wxCommandEvent& event);
    void OnSizeLimitChanged(wxCommandEvent& event);

    ResolutionPanel3GP* m_pResolutionPanel;
    VQualitySettingsPanel* m_pVQualityPanel;
    AudioSettingsPanel3GP* m_pAudioPanel;
    OutputFormatPanel* m_pOutputFormatPanel;
    PictureFitPanel* m_pPictureFitPanel;
    SizeLimitPanel* m_pSizeLimitPanel;

    wxDECLARE_EVENT_TABLE();
};
