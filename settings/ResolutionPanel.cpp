/*
 * Two bounded spin controls hold the size themselves; the panel keeps no copy, so GetResolution
 * reads whatever they contain at that moment. A change by the user in either one reaches
 * OnSpinValueChanged, which sends one event for the pair, and the receiver asks for both sides.
 * SetResolution goes through SetBounded and sends no event itself.
 */
#include "settings/ResolutionPanel.h"

#include "settings/LabelledBoxSizer.h"
#include "settings/SettingsEvents.h"

#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {
enum { ID_SIZE = 1000 };
const int iFlags = wxALL | wxEXPAND;
const int iMinSide = 24;
const int iMaxSide = 2048;

void SetBounded(wxSpinCtrl* pSpin, int iValue)
{
    // The bounds are read from the control, so a new range in the constructor needs no change
    // here.
    pSpin->SetValue(std::clamp(iValue, pSpin->GetMin(), pSpin->GetMax()));
}
} // namespace

wxBEGIN_EVENT_TABLE(ResolutionPanel, wxPanel)
    EVT_SPINCTRL(ID_SIZE, ResolutionPanel::OnSpinValueChanged)
wxEND_EVENT_TABLE()

ResolutionPanel::ResolutionPanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style,
                                 const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
{
    auto* pBoxSizer = new LabelledBoxSizer(wxHORIZONTAL, this, "Resolution (Width x Height)");
    wxWindow* pBox = pBoxSizer->GetStaticBox();

    m_pWidth = new wxSpinCtrl(pBox, ID_SIZE, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, iMinSide,
                              iMaxSide, 640);
    m_pHeight = new wxSpinCtrl(pBox, ID_SIZE, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                               iMinSide, iMaxSide, 480);

    // Captions and spin controls stand in two separate columns; the same borders and stretch
    // spacers in each help to keep the rows level.
    auto* pCaptions = new wxBoxSizer(wxVERTICAL);
    pCaptions->Add(new wxStaticText(pBox, wxID_ANY, "Width:"), 0, iFlags, 5);
    pCaptions->AddStretchSpacer(1);
    pCaptions->Add(new wxStaticText(pBox, wxID_ANY, "Height:"), 0, iFlags, 5);
    pCaptions->AddStretchSpacer(1);
    auto* pSpins = new wxBoxSizer(wxVERTICAL);
    pSpins->Add(m_pWidth, 0, iFlags, 5);
    pSpins->AddStretchSpacer(1);
    pSpins->Add(m_pHeight, 0, iFlags, 5);
    pSpins->AddStretchSpacer(1);

    pBoxSizer->Add(pCaptions, 0, iFlags, 5);
    pBoxSizer->Add(pSpins, 0, iFlags, 5);
    SetSizer(pBoxSizer);
}

ResolutionPanel::~ResolutionPanel() = default;

wxSize ResolutionPanel::GetResolution() const
{
    return wxSize(m_pWidth->GetValue(), m_pHeight->GetValue());
}

void ResolutionPanel::SetResolution(const wxSize& size)
{
    // Each side is limited on its own, so the proportions can change: 4096x1024 becomes 2048x1024,
    // and 100x10 becomes 100x24.
    SetBounded(m_pWidth, size.GetWidth());
    SetBounded(m_pHeight, size.GetHeight());
}

void ResolutionPanel::SendResolutionChangedEvent()
{
    SendSettingsEvent(this, wxRESOLUTION_CHANGED);
}

void ResolutionPanel::OnSpinValueChanged(wxSpinEvent&)
{
    SendResolutionChangedEvent();
}
