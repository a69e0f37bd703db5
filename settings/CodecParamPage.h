#pragma once
// The common base of the codec parameter pages: a panel that edits a record it does not own.

#include "engine/CodecParams.h"

#include <wx/panel.h>

class AudioSettingsPanel;
class PictureFitPanel;
class SizeLimitPanel;
class VQualitySettingsPanel;

class CodecParamPage : public wxPanel {
public:
    // The record must outlive the page.
    CodecParamPage(tCodecParams& params, wxWindow* parent);
    ~CodecParamPage() override;

protected:
    // Window ids of the six panels, which the pages' event tables bind.
    enum {
        ID_RESOLUTION_PANEL = 1000,
        ID_VQUALITY_PANEL = 1001,
        ID_AUDIO_PANEL = 1002,
        ID_FORMAT_PANEL = 1003,
        ID_PICTURE_FIT_PANEL = 1004,
        ID_SIZE_LIMIT_PANEL = 1005
    };

    // Resolution, quality and picture fit on top, audio, output format and size limit below.
    void LayoutPanels(wxWindow* pResolution, wxWindow* pVQuality, wxWindow* pPictureFit, wxWindow* pAudio,
                      wxWindow* pFormat, wxWindow* pSizeLimit);
    void StoreResolution(const wxSize& size);
    // Moves the video quality panel to the record within these frame rates and bit rates (up to
    // 15000 kbit/s) and keeps what it accepts.
    void NormaliseVideoQuality(VQualitySettingsPanel* pPanel, int iMinFps, int iMaxFps, int iMinVideoBitrate);
    void StoreVideoQuality(const VQualitySettingsPanel* pPanel);
    void StoreAudio(const AudioSettingsPanel* pPanel);
    // Moves the panel to the record's picture fit and keeps what it accepts.
    void NormalisePictureFit(PictureFitPanel* pPanel);
    void StorePictureFit(const PictureFitPanel* pPanel);
    // Moves the panel to the record's size limit and keeps what it accepts.
    void NormaliseSizeLimit(SizeLimitPanel* pPanel);
    void StoreSizeLimit(const SizeLimitPanel* pPanel);

    tCodecParams& m_Params;
};
