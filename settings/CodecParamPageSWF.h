#pragma once
// The settings page of SWF and FLV: FLV1 video with MP3 audio.

#include "CodecParamPage.h"

class AudioSettingsPanel;
class OutputFormatPanel;
class ResolutionPanel;
class VQualitySettingsPanel;

class CodecParamPageSWF : public CodecParamPage {
public:
    // Normalises params to what the page can express.
    CodecParamPageSWF(tCodecParams& params, wxWindow* parent);
    ~CodecParamPageSWF() override;

    enumOutputCodec GetCodecIdFromIndex(int index) const;
    int GetIndexFromCodecId(enumOutputCodec kind) const;

private:
    void OnResolutionChanged(wxCommandEvent& event);
    void OnVideoQualityChanged(wxCommandEvent& event);
    void OnAudioSettingsChanged(wxCommandEvent& event);
    void OnOutputFormatChanged(wxCommandEvent& event);

    ResolutionPanel* m_pResolutionPanel;
    VQualitySettingsPanel* m_pVQualityPanel;
    AudioSettingsPanel* m_pAudioPanel;
    OutputFormatPanel* m_pOutputFormatPanel;

    wxDECLARE_EVENT_TABLE();
};
