/*
 * Keeps the chosen fit in m_eFit and shows it on radio buttons whose index equals the enumeration
 * value. A click runs OnRadioButtonChanged, which stores the index of the set button before it
 * sends the event, so a receiver that calls GetPictureFit gets the new choice. SetPictureFit
 * updates value and buttons and sends nothing itself.
 */
#include "settings/PictureFitPanel.h"

#include "settings/LabelledBoxSizer.h"
#include "settings/SettingsEvents.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace {
enum { ID_FIT = 1000 };
}

wxBEGIN_EVENT_TABLE(PictureFitPanel, wxPanel)
    EVT_RADIOBUTTON(ID_FIT, PictureFitPanel::OnRadioButtonChanged)
wxEND_EVENT_TABLE()

PictureFitPanel::PictureFitPanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style,
                                 const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
{
    // m_eFit indexes m_RadioButtons, and a button's index is cast back to the enumeration.
    static_assert(PICTURE_FIT == 0 && PICTURE_FILL == 1 && PICTURE_STRETCH == 2, "buttons follow the values");
    const char* const labels[iCountFits] = {"Fit", "Fill", "Stretch"};

    auto* pBoxSizer = new LabelledBoxSizer(wxVERTICAL, this, "Picture fit");
    wxWindow* pBox = pBoxSizer->GetStaticBox();
    pBoxSizer->AddStretchSpacer(1);
    for (int i = 0; i < iCountFits; ++i) {
        // wxRB_GROUP on the first button starts the group that the others join; the shared id lets
        // one event table entry serve them all.
        m_RadioButtons[i] =
            new wxRadioButton(pBox, ID_FIT, labels[i], wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        pBoxSizer->Add(m_RadioButtons[i], 0, wxALL | wxEXPAND, 5);
        pBoxSizer->AddStretchSpacer(1);
    }
    m_RadioButtons[m_eFit]->SetValue(true);
    SetSizer(pBoxSizer);
}

PictureFitPanel::~PictureFitPanel() = default;

enumPictureFit PictureFitPanel::GetPictureFit() const
{
    return m_eFit;
}

void PictureFitPanel::SetPictureFit(enumPictureFit fit)
{
    // Another value, say 7, becomes Fit before it serves as an index below.
    m_eFit = (fit == PICTURE_FILL || fit == PICTURE_STRETCH) ? fit : PICTURE_FIT;
    m_RadioButtons[m_eFit]->SetValue(true);
}

void PictureFitPanel::SendPictureFitChangedEvent()
{
    SendSettingsEvent(this, wxPICTURE_FIT_CHANGED);
}

void PictureFitPanel::OnRadioButtonChanged(wxCommandEvent&)
{
    for (int i = 0; i < iCountFits; ++i) {
        if (m_RadioButtons[i]->GetValue()) {
            m_eFit = static_cast<enumPictureFit>(i);
            SendPictureFitChangedEvent();
            return;
        }
    }
}
