#pragma once
// The most bytes the output may take: a check box that turns the limit on and the size in kB
// (1 kB = 1000 bytes, as file managers count). User changes send wxSIZE_LIMIT_CHANGED.

#include <wx/panel.h>

#include <cstdint>

class wxCheckBox;
class wxSpinCtrl;

class SizeLimitPanel : public wxPanel {
public:
    SizeLimitPanel(wxWindow* parent, int id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
                   const wxString& name = wxPanelNameStr);
    ~SizeLimitPanel() override;

    // In bytes, whole kB; 0 when there is no limit.
    int64_t GetSizeLimit() const;
    // 0 or less turns the limit off; a size is rounded down to whole kB within 1 kB to 10 GB.
    void SetSizeLimit(int64_t iBytes);
    void SendSizeLimitChangedEvent();

private:
    void OnCheckBoxChanged(wxCommandEvent& event);
    void OnSpinValueChanged(wxSpinEvent& event);

    wxCheckBox* m_pLimited;
    wxSpinCtrl* m_pKilobytes;

    wxDECLARE_EVENT_TABLE();
};
