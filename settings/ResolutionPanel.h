#pragma once
// Any output picture size from 24 to 2048 pixels each way, with two spin controls.
// User changes send wxRESOLUTION_CHANGED.

#include <wx/panel.h>

class wxSpinCtrl;
class wxSpinEvent;

class ResolutionPanel : public wxPanel {
public:
    ResolutionPanel(wxWindow* parent, int id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
                    const wxString& name = wxPanelNameStr);
    ~ResolutionPanel() override;

    wxSize GetResolution() const;
    // Each side is brought into 24-2048.
    void SetResolution(const wxSize& size);
    void SendResolutionChangedEvent();

private:
    void OnSpinValueChanged(wxSpinEvent& event);

    wxSpinCtrl* m_pWidth;
    wxSpinCtrl* m_pHeight;

    wxDECLARE_EVENT_TABLE();
};
