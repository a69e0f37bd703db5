/*
 * Copies values between the settings panels and the parameter record that a page was given by
 * reference, so a change lands in the caller's record at once. A Normalise method pushes the
 * record's value into a panel and then calls the matching Store method, which reads the panel
 * back, so the two agree afterwards. The Store methods also serve alone, when a panel reports a
 * change by the user. The panels are created by the derived pages and arranged here.
 */
#include "settings/CodecParamPage.h"

#include "engine/QualityScale.h"
#include "settings/AudioSettingsPanel.h"
#include "settings/PictureFitPanel.h"
#include "settings/SizeLimitPanel.h"
#include "settings/VQualitySettingsPanel.h"

#include <wx/sizer.h>

#include <algorithm>

namespace {
const int iFlags = wxALL | wxEXPAND;
const int iMaxVideoBitrate = 15000000;
} // namespace

CodecParamPage::CodecParamPage(tCodecParams& params, wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER), m_Params(params)
{
}

CodecParamPage::~CodecParamPage() = default;

void CodecParamPage::LayoutPanels(wxWindow* pResolution, wxWindow* pVQuality, wxWindow* pPictureFit, wxWindow* pAudio,
                                  wxWindow* pFormat, wxWindow* pSizeLimit)
{
    // Spare width in the top row goes to the quality panel alone, by its proportion of 1;
    // resolution and picture fit keep their minimum width.
    auto* pTop = new wxBoxSizer(wxHORIZONTAL);
    pTop->Add(pResolution, 0, iFlags, 5);
    pTop->Add(pVQuality, 1, iFlags, 5);
    pTop->Add(pPictureFit, 0, iFlags, 5);
    auto* pBottom = new wxBoxSizer(wxHORIZONTAL);
    pBottom->Add(pAudio, 1, iFlags, 5);
    auto* pRightColumn = new wxBoxSizer(wxVERTICAL);
    pRightColumn->Add(pFormat, 1, iFlags, 0);
    pRightColumn->Add(pSizeLimit, 0, iFlags, 0);
    pBottom->Add(pRightColumn, 0, iFlags, 5);

    auto* pSizer = new wxBoxSizer(wxVERTICAL);
    pSizer->Add(pTop, 1, iFlags, 0);
    pSizer->Add(pBottom, 1, iFlags, 0);
    SetSizer(pSizer);
}

void CodecParamPage::StoreResolution(const wxSize& size)
{
    m_Params.iWidth = size.GetWidth();
    m_Params.iHeight = size.GetHeight();
}

void CodecParamPage::NormaliseVideoQuality(VQualitySettingsPanel* pPanel, int iMinFps, int iMaxFps,
                                           int iMinVideoBitrate)
{
    // Each range goes in ahead of its value, so that the value meets this page's limits and not
    // those the panel had before.
    pPanel->SetQualityRange(0, iMaxQuality);
    // Bounding the interval first gives the same quality and keeps the quality from overflowing.
    pPanel->SetQuality(QualityFromGopSize(std::clamp(m_Params.iGopSize, 0, iMaxQuality)));
    pPanel->SetBitrateRange(iMinVideoBitrate, iMaxVideoBitrate);
    pPanel->SetBitrate(m_Params.iVideoBitrate);
    pPanel->SetFpsRange(iMinFps, iMaxFps);
    pPanel->SetFps(m_Params.iFps);
    StoreVideoQuality(pPanel);
}

void CodecParamPage::StoreVideoQuality(const VQualitySettingsPanel* pPanel)
{
    // The record holds a GOP size while the panel works with a quality, so the value is converted
    // on the way in and converted back here.
    m_Params.iGopSize = GopSizeFromQuality(pPanel->GetQuality());
    m_Params.iVideoBitrate = pPanel->GetBitrate();
    m_Params.iFps = pPanel->GetFps();
}

void CodecParamPage::StoreAudio(const AudioSettingsPanel* pPanel)
{
    m_Params.iAudioSampleRate = pPanel->GetSamplesPerSecond();
    m_Params.iAudioBitrate = pPanel->GetBitrate();
    m_Params.bAudioEnabled = pPanel->IsAudioEnabled();
    // Stereo is stored as 2 and anything else as 1, so higher channel counts do not survive.
    m_Params.iAudioChannels = pPanel->IsStereo() ? 2 : 1;
}

void CodecParamPage::NormalisePictureFit(PictureFitPanel* pPanel)
{
    pPanel->SetPictureFit(m_Params.ePictureFit);
    StorePictureFit(pPanel);
}

void CodecParamPage::StorePictureFit(const PictureFitPanel* pPanel)
{
    m_Params.ePictureFit = pPanel->GetPictureFit();
}

void CodecParamPage::NormaliseSizeLimit(SizeLimitPanel* pPanel)
{
    pPanel->SetSizeLimit(m_Params.iSizeLimit);
    StoreSizeLimit(pPanel);
}

void CodecParamPage::StoreSizeLimit(const SizeLimitPanel* pPanel)
{
    m_Params.iSizeLimit = pPanel->GetSizeLimit();
}
