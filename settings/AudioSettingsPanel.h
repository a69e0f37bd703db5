#pragma once
// Audio settings whose sample rate, channel mode and bit rate can be chosen; the bit rates on offer
// depend on the sample rate and on mono or stereo. User changes send wxAUDIO_SETTINGS_CHANGED.

#include "settings/AudioSettingsTable.h"

#include <wx/panel.h>

class wxCheckBox;
class wxChoice;

class AudioSettingsPanel : public wxPanel {
public:
    AudioSettingsPanel(const AudioSettingsTable& table, wxWindow* parent, int id = wxID_ANY,
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = wxTAB_TRAVERSAL, const wxString& name = wxPanelNameStr);
    ~AudioSettingsPanel() override;

    bool IsAudioEnabled() const;
    // Disabled controls keep their values; the "Enabled" box itself stays usable.
    void SetAudioEnabled(bool on);
    bool IsStereo() const;
    void SetStereo(bool stereo);
    int GetSamplesPerSecond() const;
    // Selects the highest table rate not above hz, or the lowest one.
    void SetSamplesPerSecond(int hz);
    int GetSamplesPerSecondFromIndex(int index) const;
    int GetBitrate() const;
    // Selects the highest allowed bit rate not above bps, or the nearest end of the list.
    void SetBitrate(int bps);
    int GetBitrateFromIndex(int item, bool stereo, int sampleRateIndex) const;
    // Lists the bit rates allowed now, keeping the selected one when it still is.
    void RebuildBitrateChoice();
    void SendSettingsChangedEvent();

private:
    void EnableAudioControls(bool on);

    void OnStereoChanged(wxCommandEvent& event);
    void OnEnabledAudioChanged(wxCommandEvent& event);
    void OnSamplesPerSecondChanged(wxCommandEvent& event);
    void OnBitrateChanged(wxCommandEvent& event);

    wxCheckBox* m_pEnabled;
    wxCheckBox* m_pStereo;
    wxChoice* m_pSampleRateChoice;
    wxChoice* m_pBitrateChoice;
    AudioSettingsTable m_Table;
    int32_t m_iListStart = 0;

    wxDECLARE_EVENT_TABLE();
};
