#include "CodecParamPageSWF.h"

#include "AudioSettingsPanel.h"
#include "OutputFormatPanel.h"
#include "ResolutionPanel.h"
#include "SettingsEvents.h"
#include "VQualitySettingsPanel.h"

#include <algorithm>

wxBEGIN_EVENT_TABLE(CodecParamPageSWF, CodecParamPage)
    EVT_RESOLUTION_CHANGED(ID_RESOLUTION_PANEL, CodecParamPageSWF::OnResolutionChanged)
    EVT_VQUALITY_CHANGED(ID_VQUALITY_PANEL, CodecParamPageSWF::OnVideoQualityChanged)
    EVT_AUDIO_SETTINGS_CHANGED(ID_AUDIO_PANEL, CodecParamPageSWF::OnAudioSettingsChanged)
    EVT_OUTPUT_FORMAT_CHANGED(ID_FORMAT_PANEL, CodecParamPageSWF::OnOutputFormatChanged)
wxEND_EVENT_TABLE()

CodecParamPageSWF::CodecParamPageSWF(tCodecParams& params, wxWindow* parent) : CodecParamPage(params, parent)
{
    static const int32_t iSampleRates[] = {44100, 22050, 11025};
    static const int32_t iCountSampleRates = WXSIZEOF(iSampleRates);
    static const int32_t iBitRates[] = {320000, 288000, 256000, 224000, 192000, 160000,
                                        128000, 96000,  64000,  32000,  16000};
    static const int32_t iCountBitRates = WXSIZEOF(iBitRates);
    static const int32_t iMaxStereoBitrates[iCountSampleRates] = {0, 2, 6};
    static const int32_t iMaxMonoBitrates[iCountSampleRates] = {2, 6, 8};
    const wxString formats[] = {"swf format", "flv format"};

    AudioSettingsTable table(iCountSampleRates, iCountBitRates, false);
    std::copy_n(iSampleRates, iCountSampleRates, table.GetSampleRates());
    std::copy_n(iBitRates, iCountBitRates, table.GetBitrates());
    std::copy_n(iMaxStereoBitrates, iCountSampleRates, table.GetMaxStereoBitrates());
    std::copy_n(iMaxMonoBitrates, iCountSampleRates, table.GetMaxMonoBitrates());

    m_pResolutionPanel = new ResolutionPanel(this, ID_RESOLUTION_PANEL, wxDefaultPosition, wxDefaultSize,
                                             wxTAB_TRAVERSAL, "ResolutionPanel");
    m_pVQualityPanel = new VQualitySettingsPanel(this, ID_VQUALITY_PANEL, wxDefaultPosition, wxDefaultSize,
                                                 wxTAB_TRAVERSAL, "VQualitySettingsPanel");
    m_pAudioPanel = new AudioSettingsPanel(table, this, ID_AUDIO_PANEL, wxDefaultPosition, wxDefaultSize,
                                           wxTAB_TRAVERSAL, "AudioSettingsPanel");
    m_pOutputFormatPanel = new OutputFormatPanel(WXSIZEOF(formats), formats, this, ID_FORMAT_PANEL,
                                                 wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                                 "OutputFormatPanel");
    LayoutPanels(m_pResolutionPanel, m_pVQualityPanel, m_pAudioPanel, m_pOutputFormatPanel);

    m_pOutputFormatPanel->SetFormatIndex(GetIndexFromCodecId(m_Params.eOutputCodec));
    m_Params.eOutputCodec = GetCodecIdFromIndex(m_pOutputFormatPanel->GetFormatIndex());
    NormaliseAudio(m_pAudioPanel);
    m_pResolutionPanel->SetResolution(wxSize(m_Params.iWidth, m_Params.iHeight));
    StoreResolution(m_pResolutionPanel->GetResolution());
    NormaliseVideoQuality(m_pVQualityPanel, 5, 30);
}

CodecParamPageSWF::~CodecParamPageSWF() = default;

enumOutputCodec CodecParamPageSWF::GetCodecIdFromIndex(int index) const
{
    return index == 1 ? OUTPUT_FLV : OUTPUT_SWF;
}

int CodecParamPageSWF::GetIndexFromCodecId(enumOutputCodec kind) const
{
    return kind == OUTPUT_FLV ? 1 : 0;
}

void CodecParamPageSWF::OnResolutionChanged(wxCommandEvent&)
{
    StoreResolution(m_pResolutionPanel->GetResolution());
}

void CodecParamPageSWF::OnVideoQualityChanged(wxCommandEvent&)
{
    StoreVideoQuality(m_pVQualityPanel);
}

void CodecParamPageSWF::OnAudioSettingsChanged(wxCommandEvent&)
{
    StoreAudio(m_pAudioPanel);
}

void CodecParamPageSWF::OnOutputFormatChanged(wxCommandEvent&)
{
    m_Params.eOutputCodec = GetCodecIdFromIndex(m_pOutputFormatPanel->GetFormatIndex());
}
