#pragma once
// Video quality, bit rate (shown in kbit/s, passed in bit/s) and frame rate on three sliders, each
// with its value beside it. User changes send wxVQUALITY_CHANGED.

#include <wx/panel.h>

class wxScrollEvent;
class wxSlider;
class wxStaticText;

class VQualitySettingsPanel : public wxPanel {
public:
    VQualitySettingsPanel(wxWindow* parent, int id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                          const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
                          const wxString& name = wxPanelNameStr);
    ~VQualitySettingsPanel() override;

    // Values outside a slider's range, set or left by a range change, go to the nearest bound.
    int GetQuality() const;
    void SetQuality(int q);
    void SetQualityRange(int min, int max);
    int GetQualityMinValue() const;
    int GetQualityMaxValue() const;

    int GetBitrate() const;
    // Truncated to whole kbit/s.
    void SetBitrate(int bps);
    void SetBitrateRange(int minBps, int maxBps);
    int GetBitrateMinValue() const;
    int GetBitrateMaxValue() const;

    int GetFps() const;
    void SetFps(int fps);
    void SetFpsRange(int min, int max);
    int GetFpsMinValue() const;
    int GetFpsMaxValue() const;

    void SendQualityChangedEvent();

private:
    void OnQualitySliderMover(wxScrollEvent& event);
    void OnBitrateSliderMover(wxScrollEvent& event);
    void OnFpsSliderMover(wxScrollEvent& event);

    wxSlider* m_pQuality;
    wxSlider* m_pBitrate;
    wxSlider* m_pFps;
    wxStaticText* m_pQualityLabel;
    wxStaticText* m_pBitrateLabel;
    wxStaticText* m_pFpsLabel;

    wxDECLARE_EVENT_TABLE();
};
