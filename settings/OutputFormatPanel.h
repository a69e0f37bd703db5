#pragma once
// The container variant within a format family, as a column of radio buttons with the page's labels.
// User changes send wxOUTPUT_FORMAT_CHANGED.

#include <wx/panel.h>

#include <cstdint>
#include <vector>

class wxRadioButton;

class OutputFormatPanel : public wxPanel {
public:
    // names holds count labels; a negative count means none.
    OutputFormatPanel(int count, const wxString* names, wxWindow* parent, int id = wxID_ANY,
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                      long style = wxTAB_TRAVERSAL, const wxString& name = wxPanelNameStr);
    ~OutputFormatPanel() override;

    int GetFormatIndex() const;
    // An index outside the buttons is ignored.
    void SetFormatIndex(int index);
    void SendOutputFormatChangedEvent();

private:
    void OnRadioButtonChanged(wxCommandEvent& event);

    int32_t m_iCountFormats;
    int32_t m_iSelectedIndex = 0;
    std::vector<wxRadioButton*> m_RadioButtons;

    wxDECLARE_EVENT_TABLE();
};
