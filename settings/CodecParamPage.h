#pragma once
// The common base of the codec parameter pages: a panel that edits a record it does not own.

#include "CodecParams.h"

#include <wx/panel.h>

class AudioSettingsPanel;
class VQualitySettingsPanel;

class CodecParamPage : public wxPanel {
public:
    // The record must outlive the page.
    CodecParamPage(tCodecParams& params, wxWindow* parent);
    ~CodecParamPage() override;

protected:
    // Window ids of the four panels, which the pages' event tables bind.
    enum { ID_RESOLUTION_PANEL = 1000, ID_VQUALITY_PANEL = 1001, ID_AUDIO_PANEL = 1002, ID_FORMAT_PANEL = 1003 };

    // Resolution and quality on top, audio and output format below.
    void LayoutPanels(wxWindow* pResolution, wxWindow* pVQuality, wxWindow* pAudio, wxWindow* pFormat);
    void StoreResolution(const wxSize& size);
    // Moves the video quality panel to the record within these frame rates and keeps what it accepts.
    void NormaliseVideoQuality(VQualitySettingsPanel* pPanel, int iMinFps, int iMaxFps);
    void StoreVideoQuality(const VQualitySettingsPanel* pPanel);
    void StoreAudio(const AudioSettingsPanel* pPanel);

    tCodecParams& m_Params;
};
