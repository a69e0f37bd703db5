/*
 * Builds the settings page for the 3GP family and keeps the record in step with its panels. The
 * constructor creates the panels, lays them out, then sets each one from the record and reads it
 * back, so the record already fits the page before the user touches anything. After that the event
 * table routes each panel's change to a handler that stores just that panel's values. Sample rate
 * and channel count are not read from a panel; the constructor fixes them.
 */
#include "settings/CodecParamPage3GP.h"

#include "settings/AudioSettingsPanel3GP.h"
#include "settings/OutputFormatPanel.h"
#include "settings/PictureFitPanel.h"
#include "settings/ResolutionPanel3GP.h"
#include "settings/SettingsEvents.h"
#include "settings/SizeLimitPanel.h"
#include "settings/VQualitySettingsPanel.h"

// The ids match those given to the panels in the constructor; a panel created with another id
// would change on screen without the record following.
wxBEGIN_EVENT_TABLE(CodecParamPage3GP, CodecParamPage)
    EVT_RESOLUTION_CHANGED(ID_RESOLUTION_PANEL, CodecParamPage3GP::OnResolutionChanged)
    EVT_VQUALITY_CHANGED(ID_VQUALITY_PANEL, CodecParamPage3GP::OnVideoQualityChanged)
    EVT_AUDIO_SETTINGS_CHANGED(ID_AUDIO_PANEL, CodecParamPage3GP::OnAudioSettingsChanged)
    EVT_OUTPUT_FORMAT_CHANGED(ID_FORMAT_PANEL, CodecParamPage3GP::OnOutputFormatChanged)
    EVT_PICTURE_FIT_CHANGED(ID_PICTURE_FIT_PANEL, CodecParamPage3GP::OnPictureFitChanged)
    EVT_SIZE_LIMIT_CHANGED(ID_SIZE_LIMIT_PANEL, CodecParamPage3GP::OnSizeLimitChanged)
wxEND_EVENT_TABLE()

CodecParamPage3GP::CodecParamPage3GP(tCodecParams& params, wxWindow* parent) : CodecParamPage(params, parent)
{
    // The order of the labels is the index that GetCodecIdFromIndex and GetIndexFromCodecId
    // translate: 0 for 3gp, 1 for 3g2.
    const wxString formats[] = {"3gp format", "3g2 format"};

    m_pResolutionPanel = new ResolutionPanel3GP(this, ID_RESOLUTION_PANEL, wxDefaultPosition, wxDefaultSize,
                                                wxTAB_TRAVERSAL, "ResolutionPanel3GP");
    m_pVQualityPanel = new VQualitySettingsPanel(this, ID_VQUALITY_PANEL, wxDefaultPosition, wxDefaultSize,
                                                 wxTAB_TRAVERSAL, "VQualitySettingsPanel");
    m_pAudioPanel = new AudioSettingsPanel3GP(this, ID_AUDIO_PANEL, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                              "AudioSettingsPanel3GP");
    m_pOutputFormatPanel = new OutputFormatPanel(WXSIZEOF(formats), formats, this, ID_FORMAT_PANEL, wxDefaultPosition,
                                                 wxDefaultSize, wxTAB_TRAVERSAL, "OutputFormatPanel");
    m_pPictureFitPanel = new PictureFitPanel(this, ID_PICTURE_FIT_PANEL, wxDefaultPosition, wxDefaultSize,
                                             wxTAB_TRAVERSAL, "PictureFitPanel");
    m_pSizeLimitPanel = new SizeLimitPanel(this, ID_SIZE_LIMIT_PANEL, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                           "SizeLimitPanel");
    LayoutPanels(m_pResolutionPanel, m_pVQualityPanel, m_pPictureFitPanel, m_pAudioPanel, m_pOutputFormatPanel,
                 m_pSizeLimitPanel);

    // A format of another family is replaced here: OUTPUT_MOV maps to index 0 and is read back as
    // OUTPUT_3GP.
    m_pOutputFormatPanel->SetFormatIndex(GetIndexFromCodecId(m_Params.eOutputCodec));
    m_Params.eOutputCodec = GetCodecIdFromIndex(m_pOutputFormatPanel->GetFormatIndex());

    m_pAudioPanel->SetBitrate(m_Params.iAudioBitrate);
    m_Params.iAudioBitrate = m_pAudioPanel->GetBitrate();
    m_pAudioPanel->SetAudioEnabled(m_Params.bAudioEnabled);
    m_Params.bAudioEnabled = m_pAudioPanel->IsAudioEnabled();

    m_pResolutionPanel->SetResolution(wxSize(m_Params.iWidth, m_Params.iHeight));
    StoreResolution(m_pResolutionPanel->GetResolution());

    // Down to what a phone streams over a slow link.
    NormaliseVideoQuality(m_pVQualityPanel, 5, 15, 16000);
    NormalisePictureFit(m_pPictureFitPanel);
    NormaliseSizeLimit(m_pSizeLimitPanel);

    // AMR-NB is always 8000 Hz mono.
    m_Params.iAudioChannels = 1;
    m_Params.iAudioSampleRate = 8000;
}

// The panels are children of the page, so wxWidgets deletes them with it.
CodecParamPage3GP::~CodecParamPage3GP() = default;

enumOutputCodec CodecParamPage3GP::GetCodecIdFromIndex(int index) const
{
    // An index other than 1, even a negative one, gives OUTPUT_3GP, so the result is a format of
    // this family.
    return index == 1 ? OUTPUT_3G2 : OUTPUT_3GP;
}

int CodecParamPage3GP::GetIndexFromCodecId(enumOutputCodec kind) const
{
    return kind == OUTPUT_3G2 ? 1 : 0;
}

void CodecParamPage3GP::OnResolutionChanged(wxCommandEvent&)
{
    StoreResolution(m_pResolutionPanel->GetResolution());
}

void CodecParamPage3GP::OnVideoQualityChanged(wxCommandEvent&)
{
    StoreVideoQuality(m_pVQualityPanel);
}

void CodecParamPage3GP::OnAudioSettingsChanged(wxCommandEvent&)
{
    // Only these two fields are taken; the 8000 Hz and mono set by the constructor stay as they
    // are.
    m_Params.iAudioBitrate = m_pAudioPanel->GetBitrate();
    m_Params.bAudioEnabled = m_pAudioPanel->IsAudioEnabled();
}

void CodecParamPage3GP::OnOutputFormatChanged(wxCommandEvent&)
{
    m_Params.eOutputCodec = GetCodecIdFromIndex(m_pOutputFormatPanel->GetFormatIndex());
}

void CodecParamPage3GP::OnPictureFitChanged(wxCommandEvent&)
{
    StorePictureFit(m_pPictureFitPanel);
}

void CodecParamPage3GP::OnSizeLimitChanged(wxCommandEvent&)
{
    StoreSizeLimit(m_pSizeLimitPanel);
}
