#pragma once
// How the crop rectangle becomes the output picture, as three radio buttons: Fit, Fill, Stretch.
// User changes send wxPICTURE_FIT_CHANGED.

#include "engine/CodecParams.h"

#include <wx/panel.h>

#include <array>

class wxRadioButton;

class PictureFitPanel : public wxPanel {
public:
    static constexpr int iCountFits = 3;

    PictureFitPanel(wxWindow* parent, int id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
                    const wxString& name = wxPanelNameStr);
    ~PictureFitPanel() override;

    enumPictureFit GetPictureFit() const;
    // A value that is none of the three selects Fit.
    void SetPictureFit(enumPictureFit fit);
    void SendPictureFitChangedEvent();

private:
    void OnRadioButtonChanged(wxCommandEvent& event);

    enumPictureFit m_eFit = PICTURE_FIT;
    // In the order of the enumeration's values.
    std::array<wxRadioButton*, iCountFits> m_RadioButtons{};

    wxDECLARE_EVENT_TABLE();
};
