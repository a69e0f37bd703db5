/*
 * Keeps the bitmap given to SetImage and draws it in the middle of the client area on paint.
 */
#include "controls/ImageViewCtrl.h"

#include <wx/dcclient.h>

wxBEGIN_EVENT_TABLE(ImageViewCtrl, wxControl)
    EVT_PAINT(ImageViewCtrl::OnPaint)
wxEND_EVENT_TABLE()

ImageViewCtrl::ImageViewCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                             const wxValidator& validator, const wxString& name)
    : wxControl(parent, id, pos, size, style, validator, name)
{
}

void ImageViewCtrl::SetImage(const wxBitmap& bitmap, bool bResize)
{
    m_bitmap = bitmap;
    if (!m_bitmap.IsOk())
        return;
    if (bResize) {
        const wxSize size = m_bitmap.GetSize();
        // Equal minimum and maximum sizes keep a sizer from stretching the control; the -1 pair
        // below leaves its position alone.
        SetMinSize(size);
        SetMaxSize(size);
        SetSize(-1, -1, size.x, size.y);
    }
    Refresh();
}

void ImageViewCtrl::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (!m_bitmap.IsOk())
        return;
    const wxRect client = GetClientRect();
    // The offsets go negative for a bitmap larger than the client area, which is then cut equally
    // on both sides.
    dc.DrawBitmap(m_bitmap, client.x + (client.width - m_bitmap.GetWidth()) / 2,
                  client.y + (client.height - m_bitmap.GetHeight()) / 2, true);
}
