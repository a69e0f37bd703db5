#pragma once
// The settings page of SWF and FLV: FLV1 video with MP3 audio.

#include "CodecParamPage.h"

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

    tGeneralPanels m_Panels;

    wxDECLARE_EVENT_TABLE();
};
