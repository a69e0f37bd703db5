/*
 * Shows a table of sample rates and bit rates as controls and turns the selections back into
 * numbers. The bit rate list is a tail of the table's descending rates: m_iListStart is the table
 * index of its first item, so item n stands for table entry m_iListStart + n. A change of sample
 * rate or channel mode moves that start, so both the setters and the user's handlers go through
 * RebuildBitrateChoice. The setters change the controls silently; the handlers also send the
 * change event.
 */
#include "settings/AudioSettingsPanel.h"

#include "settings/LabelledBoxSizer.h"
#include "settings/SettingsEvents.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {
enum { ID_STEREO = 1000, ID_ENABLED = 1001, ID_SAMPLE_RATE = 1002, ID_BITRATE = 1003 };
const int iFlags = wxALL | wxEXPAND;
} // namespace

wxBEGIN_EVENT_TABLE(AudioSettingsPanel, wxPanel)
    EVT_CHECKBOX(ID_STEREO, AudioSettingsPanel::OnStereoChanged)
    EVT_CHECKBOX(ID_ENABLED, AudioSettingsPanel::OnEnabledAudioChanged)
    EVT_CHOICE(ID_SAMPLE_RATE, AudioSettingsPanel::OnSamplesPerSecondChanged)
    EVT_CHOICE(ID_BITRATE, AudioSettingsPanel::OnBitrateChanged)
wxEND_EVENT_TABLE()

AudioSettingsPanel::AudioSettingsPanel(const AudioSettingsTable& table, wxWindow* parent, int id, const wxPoint& pos,
                                       const wxSize& size, long style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name), m_Table(table)
{
    auto* pBoxSizer = new LabelledBoxSizer(wxVERTICAL, this, "Audio settings");
    wxWindow* pBox = pBoxSizer->GetStaticBox();

    m_pEnabled = new wxCheckBox(pBox, ID_ENABLED, "Enabled");
    m_pStereo = new wxCheckBox(pBox, ID_STEREO, "Stereo");
    m_pSampleRateChoice = new wxChoice(pBox, ID_SAMPLE_RATE);
    m_pBitrateChoice = new wxChoice(pBox, ID_BITRATE);
    m_pEnabled->SetValue(true);
    m_pStereo->SetValue(true);

    auto* pCaptions = new wxBoxSizer(wxVERTICAL);
    pCaptions->Add(new wxStaticText(pBox, wxID_ANY, "Samples per second:"), 1, iFlags, 5);
    pCaptions->Add(new wxStaticText(pBox, wxID_ANY, "Bitrate (kbps):"), 1, iFlags, 5);
    auto* pChoices = new wxBoxSizer(wxVERTICAL);
    pChoices->Add(m_pSampleRateChoice, 1, iFlags, 5);
    pChoices->Add(m_pBitrateChoice, 1, iFlags, 5);
    auto* pRow = new wxBoxSizer(wxHORIZONTAL);
    pRow->Add(pCaptions, 0, iFlags, 5);
    pRow->Add(pChoices, 1, iFlags, 5);

    pBoxSizer->Add(m_pEnabled, 0, iFlags, 5);
    pBoxSizer->Add(pRow, 1, iFlags, 5);
    pBoxSizer->Add(m_pStereo, 0, iFlags, 5);
    SetSizer(pBoxSizer);

    // Items go in table order, so a selection in this choice is also an index into the sample
    // rates and both maximum arrays.
    for (int i = 0; i < m_Table.GetCountSampleRates(); ++i)
        m_pSampleRateChoice->Append(wxString::Format("%i", m_Table.GetSampleRates()[i]));
    // Must come before the rebuild, which looks up the list's start by the selected sample rate.
    // The bit rate list is still empty then, so its first item, the highest rate allowed, gets
    // selected.
    m_pSampleRateChoice->SetSelection(0);
    RebuildBitrateChoice();
}

AudioSettingsPanel::~AudioSettingsPanel() = default;

bool AudioSettingsPanel::IsAudioEnabled() const
{
    return m_pEnabled->GetValue();
}

// SetValue sends no event in wxWidgets, so the handler does not run and the other controls are
// switched here.
void AudioSettingsPanel::SetAudioEnabled(bool on)
{
    if (m_pEnabled->GetValue() == on)
        return;
    m_pEnabled->SetValue(on);
    EnableAudioControls(on);
}

bool AudioSettingsPanel::IsStereo() const
{
    return m_pStereo->GetValue();
}

void AudioSettingsPanel::SetStereo(bool stereo)
{
    m_pStereo->SetValue(stereo);
    // Stereo and mono have their own maximum per sample rate, so the list may now start elsewhere.
    RebuildBitrateChoice();
}

int AudioSettingsPanel::GetSamplesPerSecond() const
{
    return GetSamplesPerSecondFromIndex(m_pSampleRateChoice->GetSelection());
}

void AudioSettingsPanel::SetSamplesPerSecond(int hz)
{
    // The rates descend, so the first one not above hz is the highest such. With 48000, 44100 and
    // 32000, a request for 46000 selects 44100, and 8000 finds none and keeps the last, 32000.
    int index = m_Table.GetCountSampleRates() - 1;
    for (int i = 0; i < m_Table.GetCountSampleRates(); ++i) {
        if (m_Table.GetSampleRates()[i] <= hz) {
            index = i;
            break;
        }
    }
    m_pSampleRateChoice->SetSelection(index);
    RebuildBitrateChoice();
}

// The index is used as it is, so it must lie within the table's sample rates.
int AudioSettingsPanel::GetSamplesPerSecondFromIndex(int index) const
{
    return m_Table.GetSampleRates()[index];
}

int AudioSettingsPanel::GetBitrate() const
{
    return m_Table.GetBitrates()[m_iListStart + m_pBitrateChoice->GetSelection()];
}

void AudioSettingsPanel::SetBitrate(int bps)
{
    // The search runs over the whole table, not just the rates listed, so k is a table index until
    // the list's start is taken off.
    int k = m_Table.GetCountBitrates() - 1;
    for (int i = 0; i < m_Table.GetCountBitrates(); ++i) {
        if (m_Table.GetBitrates()[i] <= bps) {
            k = i;
            break;
        }
    }
    // A rate above the list's first gives a negative item and is raised to 0. With the list
    // starting at entry 2, k = 3 selects item 1, and k = 0 gives -2 and so item 0.
    m_pBitrateChoice->SetSelection(std::max(k - m_iListStart, 0));
}

// Works from the arguments alone, whatever the controls show. Items count from the highest rate
// allowed: with a maximum at entry 2, item 1 is table entry 3.
int AudioSettingsPanel::GetBitrateFromIndex(int item, bool stereo, int sampleRateIndex) const
{
    const int32_t* piMax = stereo ? m_Table.GetMaxStereoBitrates() : m_Table.GetMaxMonoBitrates();
    return m_Table.GetBitrates()[piMax[sampleRateIndex] + item];
}

void AudioSettingsPanel::RebuildBitrateChoice()
{
    // The selected rate is read while the old items and the old m_iListStart still belong
    // together; after Clear the selection is gone. Nothing is selected on the first call, from the
    // constructor.
    const bool bKeep = m_pBitrateChoice->GetSelection() != wxNOT_FOUND;
    const int iKeptBitrate = bKeep ? GetBitrate() : 0;

    const int iSampleRate = m_pSampleRateChoice->GetSelection();
    const int32_t* piMax = IsStereo() ? m_Table.GetMaxStereoBitrates() : m_Table.GetMaxMonoBitrates();
    const int32_t iListStart = piMax[iSampleRate];

    m_pBitrateChoice->Clear();
    for (int i = iListStart; i < m_Table.GetCountBitrates(); ++i)
        m_pBitrateChoice->Append(wxString::Format("%i", m_Table.GetBitrates()[i] / 1000));
    // Set before SetBitrate below, which subtracts it. If the start moves from 0 to 1, a kept
    // entry 2 goes from item 2 to item 1, while entry 0 is no longer allowed and becomes item 0,
    // the new highest.
    m_iListStart = iListStart;

    if (bKeep)
        SetBitrate(iKeptBitrate);
    else
        m_pBitrateChoice->SetSelection(0);
}

void AudioSettingsPanel::SendSettingsChangedEvent()
{
    SendSettingsEvent(this, wxAUDIO_SETTINGS_CHANGED);
}

void AudioSettingsPanel::EnableAudioControls(bool on)
{
    m_pStereo->Enable(on);
    m_pSampleRateChoice->Enable(on);
    m_pBitrateChoice->Enable(on);
}

// The list is rebuilt before the event goes out, so that GetBitrate already answers for the new
// mode.
void AudioSettingsPanel::OnStereoChanged(wxCommandEvent&)
{
    RebuildBitrateChoice();
    SendSettingsChangedEvent();
}

void AudioSettingsPanel::OnEnabledAudioChanged(wxCommandEvent&)
{
    EnableAudioControls(m_pEnabled->GetValue());
    SendSettingsChangedEvent();
}

void AudioSettingsPanel::OnSamplesPerSecondChanged(wxCommandEvent&)
{
    RebuildBitrateChoice();
    SendSettingsChangedEvent();
}

void AudioSettingsPanel::OnBitrateChanged(wxCommandEvent&)
{
    SendSettingsChangedEvent();
}
