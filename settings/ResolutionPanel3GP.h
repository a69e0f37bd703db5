#pragma once
// One of the five H.263 picture sizes that 3GP video allows, as radio buttons.
// User changes send wxRESOLUTION_CHANGED.

#include "engine/CodecParams.h"

#include <wx/panel.h>

#include <array>
#include <cstdint>

class wxRadioButton;

class ResolutionPanel3GP : public wxPanel {
public:
    static constexpr int iCountSizes = iCount3gpResolutions;
    // The sizes the 3GP output accepts.
    static constexpr const int32_t (&widths3gp)[iCountSizes] = piVIdeoWidth;
    static constexpr const int32_t (&heights3gp)[iCountSizes] = piVIdeoHeight;

    ResolutionPanel3GP(wxWindow* parent, int id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                       const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
                       const wxString& name = wxPanelNameStr);
    ~ResolutionPanel3GP() override;

    wxSize GetResolution() const;
    void SetResolution(const wxSize& size);
    // Rounds width and height up to a size class each and takes the class between them.
    int CalcIndexFromResolution(const wxSize& size) const;
    void SendResolutionChangedEvent();

private:
    void OnRadioButtonChanged(wxCommandEvent& event);

    int32_t m_iSelectedIndex = 2;
    std::array<wxRadioButton*, iCountSizes> m_RadioButtons{};

    wxDECLARE_EVENT_TABLE();
};
