#pragma once
// The settings page of MP4, PSP and MOV: MPEG-4 video with AAC audio.

#include "CodecParamPage.h"

class CodecParamPageMP4 : public CodecParamPage {
public:
    // Normalises params to what the page can express.
    CodecParamPageMP4(tCodecParams& params, wxWindow* parent);
    ~CodecParamPageMP4() override;

    enumOutputCodec GetCodecIdFromIndex(int index) const;
    int GetIndexFromCodecId(enumOutputCodec kind) const;

private:
    void OnResolutionChanged(wxCommandEvent& event);
    void OnVideoQualityChanged(wxCommandEvent& event);
    void OnAudioSettingsChanged(wxCommandEvent& event);
    void OnOutputFormatChanged(wxCommandEvent& event);

    tGeneralPanels m_Panels;

    wxDECLARE_EVENT_TABLE();
};
