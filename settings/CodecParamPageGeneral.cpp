/*
 * Supplies the body of a page whose audio limits and format list come from the derived class.
 * Creation takes two steps: the constructor here only passes the record on, and the derived
 * constructor then calls CreatePanels with its table and labels. That call creates the panels,
 * pushes the record into them and reads it back; afterwards the event handlers copy each panel's
 * change into the record. The panel pointers are null until CreatePanels has run.
 */
#include "settings/CodecParamPageGeneral.h"

#include "settings/AudioSettingsPanel.h"
#include "settings/AudioSettingsTable.h"
#include "settings/OutputFormatPanel.h"
#include "settings/PictureFitPanel.h"
#include "settings/ResolutionPanel.h"
#include "settings/SettingsEvents.h"
#include "settings/SizeLimitPanel.h"
#include "settings/VQualitySettingsPanel.h"

#include <algorithm>

// The derived pages declare no table of their own, so wxWidgets finds these entries for them
// through inheritance.
wxBEGIN_EVENT_TABLE(CodecParamPageGeneral, CodecParamPage)
    EVT_RESOLUTION_CHANGED(ID_RESOLUTION_PANEL, CodecParamPageGeneral::OnResolutionChanged)
    EVT_VQUALITY_CHANGED(ID_VQUALITY_PANEL, CodecParamPageGeneral::OnVideoQualityChanged)
    EVT_AUDIO_SETTINGS_CHANGED(ID_AUDIO_PANEL, CodecParamPageGeneral::OnAudioSettingsChanged)
    EVT_OUTPUT_FORMAT_CHANGED(ID_FORMAT_PANEL, CodecParamPageGeneral::OnOutputFormatChanged)
    EVT_PICTURE_FIT_CHANGED(ID_PICTURE_FIT_PANEL, CodecParamPageGeneral::OnPictureFitChanged)
    EVT_SIZE_LIMIT_CHANGED(ID_SIZE_LIMIT_PANEL, CodecParamPageGeneral::OnSizeLimitChanged)
wxEND_EVENT_TABLE()

CodecParamPageGeneral::CodecParamPageGeneral(tCodecParams& params, wxWindow* parent) : CodecParamPage(params, parent)
{
}

CodecParamPageGeneral::~CodecParamPageGeneral() = default;

AudioSettingsTable CodecParamPageGeneral::MakeAudioTable(int32_t iCountSampleRates, const int32_t* piSampleRates,
                                                         int32_t iCountBitrates, const int32_t* piBitrates,
                                                         const int32_t* piMaxStereoBitrates,
                                                         const int32_t* piMaxMonoBitrates)
{
    AudioSettingsTable table(iCountSampleRates, iCountBitrates, false);
    // The two maximum arrays are copied by the sample rate count, since they hold one entry per
    // sample rate; the caller's arrays must be at least that long.
    std::copy_n(piSampleRates, iCountSampleRates, table.GetSampleRates());
    std::copy_n(piBitrates, iCountBitrates, table.GetBitrates());
    std::copy_n(piMaxStereoBitrates, iCountSampleRates, table.GetMaxStereoBitrates());
    std::copy_n(piMaxMonoBitrates, iCountSampleRates, table.GetMaxMonoBitrates());
    return table;
}

void CodecParamPageGeneral::CreatePanels(const AudioSettingsTable& table, int iCountFormats, const wxString* formats)
{
    // Each panel gets the page as its parent, which owns and deletes it. A second call would add
    // another six beside the first.
    m_pResolution = new ResolutionPanel(this, ID_RESOLUTION_PANEL, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                        "ResolutionPanel");
    m_pVQuality = new VQualitySettingsPanel(this, ID_VQUALITY_PANEL, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                            "VQualitySettingsPanel");
    m_pAudio = new AudioSettingsPanel(table, this, ID_AUDIO_PANEL, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                      "AudioSettingsPanel");
    m_pFormat = new OutputFormatPanel(iCountFormats, formats, this, ID_FORMAT_PANEL, wxDefaultPosition, wxDefaultSize,
                                      wxTAB_TRAVERSAL, "OutputFormatPanel");
    m_pPictureFit = new PictureFitPanel(this, ID_PICTURE_FIT_PANEL, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                        "PictureFitPanel");
    m_pSizeLimit = new SizeLimitPanel(this, ID_SIZE_LIMIT_PANEL, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                      "SizeLimitPanel");
    LayoutPanels(m_pResolution, m_pVQuality, m_pPictureFit, m_pAudio, m_pFormat, m_pSizeLimit);

    // Both mappings are virtual and pure in this class, so this cannot run from its constructor. A
    // format from outside the family is replaced here: on the MP4 page OUTPUT_FLV gives index 0
    // and comes back as OUTPUT_MP4.
    m_pFormat->SetFormatIndex(GetIndexFromCodecId(m_Params.eOutputCodec));
    m_Params.eOutputCodec = GetCodecIdFromIndex(m_pFormat->GetFormatIndex());

    // The channel mode goes in after the bit rate, so that a mono record gets the mono maximum.
    m_pAudio->SetSamplesPerSecond(m_Params.iAudioSampleRate);
    m_pAudio->SetBitrate(m_Params.iAudioBitrate);
    m_pAudio->SetAudioEnabled(m_Params.bAudioEnabled);
    // A record with 6 channels asks for stereo just like one with 2. StoreAudio then takes over
    // what the panel settled on.
    m_pAudio->SetStereo(m_Params.iAudioChannels >= 2);
    StoreAudio(m_pAudio);

    m_pResolution->SetResolution(wxSize(m_Params.iWidth, m_Params.iHeight));
    StoreResolution(m_pResolution->GetResolution());

    // Frame rates run from 5 to 30 and bit rates start at 5000, against an upper 15 and a lower
    // 16000 on the 3GP page.
    NormaliseVideoQuality(m_pVQuality, 5, 30, 5000);
    NormalisePictureFit(m_pPictureFit);
    NormaliseSizeLimit(m_pSizeLimit);
}

void CodecParamPageGeneral::OnResolutionChanged(wxCommandEvent&)
{
    StoreResolution(m_pResolution->GetResolution());
}

void CodecParamPageGeneral::OnVideoQualityChanged(wxCommandEvent&)
{
    StoreVideoQuality(m_pVQuality);
}

void CodecParamPageGeneral::OnAudioSettingsChanged(wxCommandEvent&)
{
    // All four audio fields are read again, whichever control was changed.
    StoreAudio(m_pAudio);
}

void CodecParamPageGeneral::OnOutputFormatChanged(wxCommandEvent&)
{
    m_Params.eOutputCodec = GetCodecIdFromIndex(m_pFormat->GetFormatIndex());
}

void CodecParamPageGeneral::OnPictureFitChanged(wxCommandEvent&)
{
    StorePictureFit(m_pPictureFit);
}

void CodecParamPageGeneral::OnSizeLimitChanged(wxCommandEvent&)
{
    StoreSizeLimit(m_pSizeLimit);
}
