#pragma once
// AMR-NB audio settings (always 8000 Hz mono): one of the eight AMR-NB bit rates, and on or off.
// User changes send wxAUDIO_SETTINGS_CHANGED.

#include "engine/CodecParams.h"

#include <wx/panel.h>

#include <array>
#include <cstdint>

class wxCheckBox;
class wxRadioButton;

class AudioSettingsPanel3GP : public wxPanel {
public:
    static constexpr int iCountBitrates = iCount3gpAudioBitrates;
    // The AMR-NB modes the 3GP output accepts.
    static constexpr const int32_t (&bitrates3gp)[iCountBitrates] = piAudioBitrates3gp;

    AudioSettingsPanel3GP(wxWindow* parent, int id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                          const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
                          const wxString& name = wxPanelNameStr);
    ~AudioSettingsPanel3GP() override;

    bool IsAudioEnabled() const;
    void SetAudioEnabled(bool on);
    int GetBitrate() const;
    void SetBitrate(int bps);
    // The lowest AMR-NB rate not below bps, at most the highest one.
    int CalcIndexFromBitrate(int bps) const;
    void SendABitrateChangedEvent();

private:
    void EnableRadioButtons(bool on);

    void OnRadioButtonChanged(wxCommandEvent& event);
    void OnCheckBoxChanged(wxCommandEvent& event);

    int32_t m_iSelectedIndex = 4;
    std::array<wxRadioButton*, iCountBitrates> m_RadioButtons{};
    wxCheckBox* m_pEnabled;

    wxDECLARE_EVENT_TABLE();
};
