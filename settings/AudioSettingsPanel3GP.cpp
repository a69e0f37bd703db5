/*
 * Offers a fixed set of bit rates as radio buttons, with a check box for audio on or off.
 * m_iSelectedIndex holds the choice: GetBitrate reads it rather than the buttons, so SetBitrate
 * and the radio handler keep the two in step. Switching audio off only greys the buttons, and the
 * index stays. Just the user's changes send the event.
 */
#include "settings/AudioSettingsPanel3GP.h"

#include "settings/LabelledBoxSizer.h"
#include "settings/SettingsEvents.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {
// All the radio buttons share ID_BITRATE, so one event table entry serves them all.
enum { ID_BITRATE = 1000, ID_ENABLED = 1001 };
const int iFlags = wxALL | wxEXPAND;
const int iButtonsPerColumn = 4;
} // namespace

wxBEGIN_EVENT_TABLE(AudioSettingsPanel3GP, wxPanel)
    EVT_RADIOBUTTON(ID_BITRATE, AudioSettingsPanel3GP::OnRadioButtonChanged)
    EVT_CHECKBOX(ID_ENABLED, AudioSettingsPanel3GP::OnCheckBoxChanged)
wxEND_EVENT_TABLE()

AudioSettingsPanel3GP::AudioSettingsPanel3GP(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size,
                                             long style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
{
    auto* pBoxSizer = new LabelledBoxSizer(wxVERTICAL, this, "Audio settings");
    wxWindow* pBox = pBoxSizer->GetStaticBox();

    m_pEnabled = new wxCheckBox(pBox, ID_ENABLED, "Enabled");
    m_pEnabled->SetValue(true);

    auto* pRow = new wxBoxSizer(wxHORIZONTAL);
    pRow->Add(new wxStaticText(pBox, wxID_ANY, "Bitrate\n(kbps):"), 1, iFlags, 5);
    wxBoxSizer* pColumn = nullptr;
    for (int i = 0; i < iCountBitrates; ++i) {
        // Starts a new column at every fourth button: i = 0 and i = 4 for eight rates.
        if (i % iButtonsPerColumn == 0) {
            pColumn = new wxBoxSizer(wxVERTICAL);
            pRow->Add(pColumn, 1, iFlags, 5);
        }
        // Only the first button carries wxRB_GROUP, which makes all that follow one group, across
        // the columns too; a second one would allow two rates at once. The label is in kbps with
        // two decimals, so 4750 reads 4.75.
        m_RadioButtons[i] = new wxRadioButton(pBox, ID_BITRATE, wxString::Format("%-.2lf", bitrates3gp[i] / 1000.0),
                                              wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        pColumn->Add(m_RadioButtons[i], 1, iFlags, 5);
    }
    m_RadioButtons[m_iSelectedIndex]->SetValue(true);

    pBoxSizer->Add(m_pEnabled, 0, iFlags, 5);
    pBoxSizer->Add(pRow, 1, iFlags, 5);
    SetSizer(pBoxSizer);
}

AudioSettingsPanel3GP::~AudioSettingsPanel3GP() = default;

bool AudioSettingsPanel3GP::IsAudioEnabled() const
{
    return m_pEnabled->GetValue();
}

// The buttons are switched here because SetValue on the check box sends no event.
void AudioSettingsPanel3GP::SetAudioEnabled(bool on)
{
    if (m_pEnabled->GetValue() == on)
        return;
    m_pEnabled->SetValue(on);
    EnableRadioButtons(on);
}

int AudioSettingsPanel3GP::GetBitrate() const
{
    return bitrates3gp[m_iSelectedIndex];
}

void AudioSettingsPanel3GP::SetBitrate(int bps)
{
    // The index is set along with the button, as SetValue does not call OnRadioButtonChanged. The
    // group clears the button set before.
    m_iSelectedIndex = CalcIndexFromBitrate(bps);
    m_RadioButtons[m_iSelectedIndex]->SetValue(true);
}

int AudioSettingsPanel3GP::CalcIndexFromBitrate(int bps) const
{
    // Takes the first rate that is high enough, which relies on ascending order. This rounds up,
    // where AudioSettingsPanel rounds down: between 4750 and 5150, a request for 5000 gives 5150.
    // Above the highest rate, the last one is used.
    for (int i = 0; i < iCountBitrates; ++i) {
        if (bitrates3gp[i] >= bps)
            return i;
    }
    return iCountBitrates - 1;
}

void AudioSettingsPanel3GP::SendABitrateChangedEvent()
{
    SendSettingsEvent(this, wxAUDIO_SETTINGS_CHANGED);
}

void AudioSettingsPanel3GP::EnableRadioButtons(bool on)
{
    for (wxRadioButton* pButton : m_RadioButtons)
        pButton->Enable(on);
}

// The shared id does not tell which button was pressed, so the one now set is looked for; its
// index is stored before the event goes out, so that GetBitrate gives the new rate.
void AudioSettingsPanel3GP::OnRadioButtonChanged(wxCommandEvent&)
{
    for (int i = 0; i < iCountBitrates; ++i) {
        if (m_RadioButtons[i]->GetValue()) {
            m_iSelectedIndex = i;
            SendABitrateChangedEvent();
            return;
        }
    }
}

void AudioSettingsPanel3GP::OnCheckBoxChanged(wxCommandEvent&)
{
    EnableRadioButtons(m_pEnabled->GetValue());
    SendABitrateChangedEvent();
}
