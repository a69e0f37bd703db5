/*
 * Offers a fixed table of sizes and remembers the chosen row in m_iSelectedIndex, which selects
 * the button, the width and the height alike. SetResolution first maps an arbitrary size to a row,
 * while a click stores the row and then sends the event, so a receiver that calls GetResolution
 * reads the new size.
 */
#include "settings/ResolutionPanel3GP.h"

#include "settings/LabelledBoxSizer.h"
#include "settings/SettingsEvents.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace {
enum { ID_SIZE = 1000 };

// The first class not below the value, else the largest.
int RoundUpToClass(const int32_t* piClasses, int iValue)
{
    // The scan relies on ascending tables; zero or a negative value gets class 0.
    for (int i = 0; i < ResolutionPanel3GP::iCountSizes; ++i) {
        if (piClasses[i] >= iValue)
            return i;
    }
    return ResolutionPanel3GP::iCountSizes - 1;
}
} // namespace

wxBEGIN_EVENT_TABLE(ResolutionPanel3GP, wxPanel)
    EVT_RADIOBUTTON(ID_SIZE, ResolutionPanel3GP::OnRadioButtonChanged)
wxEND_EVENT_TABLE()

ResolutionPanel3GP::ResolutionPanel3GP(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style,
                                       const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
{
    auto* pBoxSizer = new LabelledBoxSizer(wxVERTICAL, this, "Resolution (Width x Height)");
    wxWindow* pBox = pBoxSizer->GetStaticBox();
    for (int i = 0; i < iCountSizes; ++i) {
        m_RadioButtons[i] = new wxRadioButton(pBox, ID_SIZE, wxString::Format("%ix%i", widths3gp[i], heights3gp[i]),
                                              wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        pBoxSizer->Add(m_RadioButtons[i], 1, wxALL | wxEXPAND, 5);
    }
    m_RadioButtons[m_iSelectedIndex]->SetValue(true);
    // GetBestSize below is worked out from the sizer, so this has to come first.
    SetSizer(pBoxSizer);
    // At least 155 x 100, and never less than the labels need.
    wxSize min = GetBestSize();
    min.IncTo(wxSize(155, 100));
    SetMinSize(min);
}

ResolutionPanel3GP::~ResolutionPanel3GP() = default;

wxSize ResolutionPanel3GP::GetResolution() const
{
    return wxSize(widths3gp[m_iSelectedIndex], heights3gp[m_iSelectedIndex]);
}

void ResolutionPanel3GP::SetResolution(const wxSize& size)
{
    m_iSelectedIndex = CalcIndexFromResolution(size);
    m_RadioButtons[m_iSelectedIndex]->SetValue(true);
}

int ResolutionPanel3GP::CalcIndexFromResolution(const wxSize& size) const
{
    // Both classes lie in 0 to iCountSizes - 1, so their mean does too, and the integer division
    // drops a half towards the smaller size. With the H.263 sizes in ascending order, 720x480
    // gives class 4 for the width (above 704) and 3 for the height; 7 / 2 selects 3, which is
    // 704x576.
    return (RoundUpToClass(widths3gp, size.GetWidth()) + RoundUpToClass(heights3gp, size.GetHeight())) / 2;
}

void ResolutionPanel3GP::SendResolutionChangedEvent()
{
    SendSettingsEvent(this, wxRESOLUTION_CHANGED);
}

void ResolutionPanel3GP::OnRadioButtonChanged(wxCommandEvent&)
{
    for (int i = 0; i < iCountSizes; ++i) {
        if (m_RadioButtons[i]->GetValue()) {
            m_iSelectedIndex = i;
            SendResolutionChangedEvent();
            return;
        }
    }
}
