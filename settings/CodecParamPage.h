#pragma once
// The common base of the codec parameter pages: a panel that edits a record it does not own.

#include "CodecParams.h"

#include <cstdint>

#include <wx/panel.h>

class AudioSettingsPanel;
class AudioSettingsTable;
class OutputFormatPanel;
class ResolutionPanel;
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

    // The panels of a page whose audio is chosen from a table (MP4 and Flash).
    struct tGeneralPanels {
        ResolutionPanel* pResolution;
        VQualitySettingsPanel* pVQuality;
        AudioSettingsPanel* pAudio;
        OutputFormatPanel* pFormat;
    };
    static AudioSettingsTable MakeAudioTable(int32_t iCountSampleRates, const int32_t* piSampleRates,
                                             int32_t iCountBitrates, const int32_t* piBitrates,
                                             const int32_t* piMaxStereoBitrates, const int32_t* piMaxMonoBitrates);
    tGeneralPanels CreateGeneralPanels(const AudioSettingsTable& table, int iCountFormats, const wxString* formats);
    // Moves audio, resolution and video to the record and keeps what the panels accept; the output
    // format is the page's own business.
    void NormaliseGeneralPanels(const tGeneralPanels& panels);

    tCodecParams& m_Params;
};
