/*
 * Shows a column of exclusive buttons and keeps the index of the chosen one, which starts at 0 and
 * is what callers read. A click updates the index and then sends the change event; setting the
 * index from code sends none. With no buttons the index stays 0.
 */
#include "settings/OutputFormatPanel.h"

#include "settings/LabelledBoxSizer.h"
#include "settings/SettingsEvents.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <algorithm>

namespace {
enum { ID_FORMAT = 1000 };
}

wxBEGIN_EVENT_TABLE(OutputFormatPanel, wxPanel)
    EVT_RADIOBUTTON(ID_FORMAT, OutputFormatPanel::OnRadioButtonChanged)
wxEND_EVENT_TABLE()

OutputFormatPanel::OutputFormatPanel(int count, const wxString* names, wxWindow* parent, int id, const wxPoint& pos,
                                     const wxSize& size, long style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name), m_iCountFormats(std::max(count, 0))
{
    auto* pBoxSizer = new LabelledBoxSizer(wxVERTICAL, this, "Output format");
    wxWindow* pBox = pBoxSizer->GetStaticBox();

    pBoxSizer->AddStretchSpacer(1);
    for (int i = 0; i < m_iCountFormats; ++i) {
        // The group flag on the first button ties the following ones to it, so choosing one clears
        // the others.
        m_RadioButtons.push_back(
            new wxRadioButton(pBox, ID_FORMAT, names[i], wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0));
        pBoxSizer->Add(m_RadioButtons.back(), 0, wxALL | wxEXPAND, 5);
        pBoxSizer->AddStretchSpacer(1);
    }
    // Agrees with the initial m_iSelectedIndex of 0.
    if (!m_RadioButtons.empty())
        m_RadioButtons.front()->SetValue(true);
    SetSizer(pBoxSizer);
}

OutputFormatPanel::~OutputFormatPanel() = default;

int OutputFormatPanel::GetFormatIndex() const
{
    return m_iSelectedIndex;
}

void OutputFormatPanel::SetFormatIndex(int index)
{
    if (index < 0 || index >= m_iCountFormats)
        return;
    m_iSelectedIndex = index;
    m_RadioButtons[index]->SetValue(true);
}

void OutputFormatPanel::SendOutputFormatChangedEvent()
{
    SendSettingsEvent(this, wxOUTPUT_FORMAT_CHANGED);
}

void OutputFormatPanel::OnRadioButtonChanged(wxCommandEvent&)
{
    // The buttons share one id, so the handler looks for the one that is on. The index is stored
    // before the event goes out, because the pages' handlers read GetFormatIndex.
    for (int i = 0; i < m_iCountFormats; ++i) {
        if (m_RadioButtons[i]->GetValue()) {
            m_iSelectedIndex = i;
            SendOutputFormatChangedEvent();
            return;
        }
    }
}
