#include "CodecParamPageSWF.h"

#include "AudioSettingsTable.h"
#include "OutputFormatPanel.h"
#include "ResolutionPanel.h"
#include "SettingsEvents.h"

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

    m_Panels = CreateGeneralPanels(MakeAudioTable(iCountSampleRates, iSampleRates, iCountBitRates, iBitRates,
                                                  iMaxStereoBitrates, iMaxMonoBitrates),
                                   WXSIZEOF(formats), formats);
    m_Panels.pFormat->SetFormatIndex(GetIndexFromCodecId(m_Params.eOutputCodec));
    m_Params.eOutputCodec = GetCodecIdFromIndex(m_Panels.pFormat->GetFormatIndex());
    NormaliseGeneralPanels(m_Panels);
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
    StoreResolution(m_Panels.pResolution->GetResolution());
}

void CodecParamPageSWF::OnVideoQualityChanged(wxCommandEvent&)
{
    StoreVideoQuality(m_Panels.pVQuality);
}

void CodecParamPageSWF::OnAudioSettingsChanged(wxCommandEvent&)
{
    StoreAudio(m_Panels.pAudio);
}

void CodecParamPageSWF::OnOutputFormatChanged(wxCommandEvent&)
{
    m_Params.eOutputCodec = GetCodecIdFromIndex(m_Panels.pFormat->GetFormatIndex());
}
