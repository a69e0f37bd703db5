#pragma once
// Shows one bitmap, centred, at its natural size.

#include <wx/bitmap.h>
#include <wx/control.h>

class ImageViewCtrl : public wxControl {
public:
    ImageViewCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = 0, const wxValidator& validator = wxDefaultValidator,
                  const wxString& name = "ImageViewCtrl");

    // An invalid bitmap is ignored. bResize: the control takes exactly the bitmap's size, for good.
    void SetImage(const wxBitmap& bitmap, bool bResize);

private:
    void OnPaint(wxPaintEvent& event);

    wxBitmap m_bitmap;

    wxDECLARE_EVENT_TABLE();
};
