/*
 * The check box decides whether there is a limit and the spin control holds its size; GetSizeLimit
 * joins the two into one byte count in which 0 means none. The spin control is enabled only while
 * the box is ticked, a rule that the constructor, SetSizeLimit and OnCheckBoxChanged each keep.
 * Its number survives while the limit is off, so ticking the box again brings it back.
 */
#include "settings/SizeLimitPanel.h"

#include "settings/LabelledBoxSizer.h"
#include "settings/SettingsEvents.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {
enum { ID_LIMITED = 1000, ID_KILOBYTES = 1001 };
const int iFlags = wxALL | wxALIGN_CENTRE_VERTICAL;
const int iMinKilobytes = 1;
const int iMaxKilobytes = 10000000;
// About what a phone message may carry: where a limit starts when it is turned on.
const int iFirstKilobytes = 300;
} // namespace

wxBEGIN_EVENT_TABLE(SizeLimitPanel, wxPanel)
    EVT_CHECKBOX(ID_LIMITED, SizeLimitPanel::OnCheckBoxChanged)
    EVT_SPINCTRL(ID_KILOBYTES, SizeLimitPanel::OnSpinValueChanged)
wxEND_EVENT_TABLE()

SizeLimitPanel::SizeLimitPanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style,
                               const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
{
    auto* pBoxSizer = new LabelledBoxSizer(wxHORIZONTAL, this, "Size limit");
    wxWindow* pBox = pBoxSizer->GetStaticBox();
    m_pLimited = new wxCheckBox(pBox, ID_LIMITED, "At most");
    m_pKilobytes = new wxSpinCtrl(pBox, ID_KILOBYTES, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                  iMinKilobytes, iMaxKilobytes, iFirstKilobytes);
    m_pKilobytes->Enable(false);
    pBoxSizer->Add(m_pLimited, 0, iFlags, 5);
    pBoxSizer->Add(m_pKilobytes, 1, iFlags, 5);
    pBoxSizer->Add(new wxStaticText(pBox, wxID_ANY, "kB"), 0, iFlags, 5);
    SetSizer(pBoxSizer);
}

SizeLimitPanel::~SizeLimitPanel() = default;

int64_t SizeLimitPanel::GetSizeLimit() const
{
    // Widened before the multiplication: 10000000 kB is 10000000000 bytes, too much for a 32-bit
    // int.
    return m_pLimited->GetValue() ? int64_t{m_pKilobytes->GetValue()} * 1000 : 0;
}

void SizeLimitPanel::SetSizeLimit(int64_t iBytes)
{
    const bool bLimited = iBytes > 0;
    m_pLimited->SetValue(bLimited);
    m_pKilobytes->Enable(bLimited);
    // Without a limit the old number stays in place. Otherwise 1999 bytes gives 1 kB, 500 divides
    // to 0 and is raised to 1, and the clamp in 64 bits comes before the cast so that huge sizes
    // cannot wrap.
    if (bLimited)
        m_pKilobytes->SetValue(static_cast<int>(std::clamp<int64_t>(iBytes / 1000, iMinKilobytes, iMaxKilobytes)));
}

void SizeLimitPanel::SendSizeLimitChangedEvent()
{
    SendSettingsEvent(this, wxSIZE_LIMIT_CHANGED);
}

void SizeLimitPanel::OnCheckBoxChanged(wxCommandEvent&)
{
    m_pKilobytes->Enable(m_pLimited->GetValue());
    SendSizeLimitChangedEvent();
}

void SizeLimitPanel::OnSpinValueChanged(wxSpinEvent&)
{
    SendSizeLimitChangedEvent();
}
