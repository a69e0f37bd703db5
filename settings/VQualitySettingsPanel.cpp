/*
 * Three sliders hold the values, and a label beside each shows its number. The label doubles as
 * the record of what was last shown: a scroll event goes to its slider's handler, ShowValue
 * compares slider and label, and only a difference updates the label and sends wxVQUALITY_CHANGED.
 * The setters refresh the label as well, so a notification that follows them with the same value
 * is not reported as a user's change. Bit rates are kbit/s on the slider and bit/s in the public
 * methods.
 */
#include "settings/VQualitySettingsPanel.h"

#include "settings/LabelledBoxSizer.h"
#include "settings/SettingsEvents.h"

#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {
enum { ID_QUALITY = 1000, ID_BITRATE = 1001, ID_FPS = 1002 };
const int iFlags = wxALL | wxEXPAND;
const long iSliderStyle = wxSL_HORIZONTAL | wxSL_AUTOTICKS;
// Wide enough to pick a value with the mouse; the toolkit's default is a stub.
const wxSize sliderSize(160, wxDefaultCoord);

// True when the label had to change, i.e. the slider holds a value not shown or reported yet.
bool ShowValue(wxStaticText* pLabel, const wxSlider* pSlider)
{
    const wxString value = wxString::Format("%i", pSlider->GetValue());
    // This comparison filters the repeats: with 12 on both sides nothing is sent, and a move to 13
    // passes once.
    if (pLabel->GetLabel() == value)
        return false;
    pLabel->SetLabel(value);
    return true;
}

void SetBoundedValue(wxSlider* pSlider, int iValue)
{
    // std::clamp needs a lower bound that is not above the upper one, so ranges must be passed in
    // order.
    pSlider->SetValue(std::clamp(iValue, pSlider->GetMin(), pSlider->GetMax()));
}

// Keeps the value inside the new range whatever the toolkit does with it.
void SetBoundedRange(wxSlider* pSlider, int iMin, int iMax)
{
    // Read before SetRange, which may move the value itself. With 10 in 0-20, a new range of 12-31
    // ends at 12, and 2-31 keeps 10.
    const int iValue = pSlider->GetValue();
    pSlider->SetRange(iMin, iMax);
    SetBoundedValue(pSlider, iValue);
}
} // namespace

// GTK follows each step of a slider with a "changed" notification of the same value: the handlers
// report each new value once.
wxBEGIN_EVENT_TABLE(VQualitySettingsPanel, wxPanel)
    EVT_COMMAND_SCROLL(ID_QUALITY, VQualitySettingsPanel::OnQualitySliderMover)
    EVT_COMMAND_SCROLL(ID_BITRATE, VQualitySettingsPanel::OnBitrateSliderMover)
    EVT_COMMAND_SCROLL(ID_FPS, VQualitySettingsPanel::OnFpsSliderMover)
wxEND_EVENT_TABLE()

VQualitySettingsPanel::VQualitySettingsPanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size,
                                             long style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
{
    auto* pBoxSizer = new LabelledBoxSizer(wxHORIZONTAL, this, "Video quality settings");
    wxWindow* pBox = pBoxSizer->GetStaticBox();

    m_pQuality = new wxSlider(pBox, ID_QUALITY, 10, 0, 20, wxDefaultPosition, sliderSize, iSliderStyle);
    m_pBitrate = new wxSlider(pBox, ID_BITRATE, 5000, 500, 15000, wxDefaultPosition, sliderSize, iSliderStyle);
    m_pFps = new wxSlider(pBox, ID_FPS, 15, 5, 15, wxDefaultPosition, sliderSize, iSliderStyle);
    // The texts must equal the start values above; otherwise the first scroll notification, even
    // without a move, would count as a change.
    m_pQualityLabel = new wxStaticText(pBox, wxID_ANY, "10");
    m_pBitrateLabel = new wxStaticText(pBox, wxID_ANY, "5000");
    m_pFpsLabel = new wxStaticText(pBox, wxID_ANY, "15");

    // Captions, sliders and labels form three columns; the same order and proportion 1 in each
    // keep the parts of a row level.
    auto* pCaptions = new wxBoxSizer(wxVERTICAL);
    for (const char* pszCaption : {"Quality:", "Bitrate\n(kbps):", "FPS:"})
        pCaptions->Add(new wxStaticText(pBox, wxID_ANY, pszCaption, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT), 1,
                       iFlags, 0);
    auto* pSliders = new wxBoxSizer(wxVERTICAL);
    auto* pLabels = new wxBoxSizer(wxVERTICAL);
    for (wxSlider* pSlider : {m_pQuality, m_pBitrate, m_pFps})
        pSliders->Add(pSlider, 1, iFlags, 0);
    // Room for the widest value any slider can hold, so that the column never has to grow.
    const int iLabelWidth = m_pBitrateLabel->GetTextExtent("15000").x;
    for (wxStaticText* pLabel : {m_pQualityLabel, m_pBitrateLabel, m_pFpsLabel}) {
        pLabel->SetMinSize(wxSize(iLabelWidth, wxDefaultCoord));
        pLabels->Add(pLabel, 1, iFlags, 0);
    }

    pBoxSizer->Add(pCaptions, 0, iFlags, 5);
    pBoxSizer->Add(pSliders, 1, iFlags, 5);
    pBoxSizer->Add(pLabels, 0, iFlags, 5);
    SetSizer(pBoxSizer);
}

VQualitySettingsPanel::~VQualitySettingsPanel() = default;

int VQualitySettingsPanel::GetQuality() const
{
    return m_pQuality->GetValue();
}

void VQualitySettingsPanel::SetQuality(int q)
{
    SetBoundedValue(m_pQuality, q);
    ShowValue(m_pQualityLabel, m_pQuality);
}

void VQualitySettingsPanel::SetQualityRange(int min, int max)
{
    // A narrower range can move the value. The label follows, but this class sends no event for
    // it, so a caller that needs the result reads GetQuality again.
    SetBoundedRange(m_pQuality, min, max);
    ShowValue(m_pQualityLabel, m_pQuality);
}

int VQualitySettingsPanel::GetQualityMinValue() const
{
    return m_pQuality->GetMin();
}

int VQualitySettingsPanel::GetQualityMaxValue() const
{
    return m_pQuality->GetMax();
}

int VQualitySettingsPanel::GetBitrate() const
{
    return m_pBitrate->GetValue() * 1000;
}

void VQualitySettingsPanel::SetBitrate(int bps)
{
    // Integer division drops the rest: 1234567 becomes 1234 on the slider, and GetBitrate then
    // returns 1234000.
    SetBoundedValue(m_pBitrate, bps / 1000);
    ShowValue(m_pBitrateLabel, m_pBitrate);
}

void VQualitySettingsPanel::SetBitrateRange(int minBps, int maxBps)
{
    // Both bounds are truncated like the value, so a minimum of 64500 bit/s lets the slider go
    // down to 64000.
    SetBoundedRange(m_pBitrate, minBps / 1000, maxBps / 1000);
    ShowValue(m_pBitrateLabel, m_pBitrate);
}

int VQualitySettingsPanel::GetBitrateMinValue() const
{
    return m_pBitrate->GetMin() * 1000;
}

int VQualitySettingsPanel::GetBitrateMaxValue() const
{
    return m_pBitrate->GetMax() * 1000;
}

int VQualitySettingsPanel::GetFps() const
{
    return m_pFps->GetValue();
}

void VQualitySettingsPanel::SetFps(int fps)
{
    SetBoundedValue(m_pFps, fps);
    ShowValue(m_pFpsLabel, m_pFps);
}

void VQualitySettingsPanel::SetFpsRange(int min, int max)
{
    SetBoundedRange(m_pFps, min, max);
    ShowValue(m_pFpsLabel, m_pFps);
}

int VQualitySettingsPanel::GetFpsMinValue() const
{
    return m_pFps->GetMin();
}

int VQualitySettingsPanel::GetFpsMaxValue() const
{
    return m_pFps->GetMax();
}

void VQualitySettingsPanel::SendQualityChangedEvent()
{
    // One event type covers the three sliders and does not tell which one moved.
    SendSettingsEvent(this, wxVQUALITY_CHANGED);
}

void VQualitySettingsPanel::OnQualitySliderMover(wxScrollEvent&)
{
    // ShowValue comes first so that the label already matches when the receiver reacts or the same
    // value is notified again.
    if (ShowValue(m_pQualityLabel, m_pQuality))
        SendQualityChangedEvent();
}

void VQualitySettingsPanel::OnBitrateSliderMover(wxScrollEvent&)
{
    if (ShowValue(m_pBitrateLabel, m_pBitrate))
        SendQualityChangedEvent();
}

void VQualitySettingsPanel::OnFpsSliderMover(wxScrollEvent&)
{
    if (ShowValue(m_pFpsLabel, m_pFps))
        SendQualityChangedEvent();
}
