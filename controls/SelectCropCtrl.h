#pragma once
// The preview: one picture, scaled to fit or at its own size, with an editable crop rectangle
// kept in picture pixels. Sends no events: the owner reads the rectangle when it needs it.

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/control.h>

class SelectCropCtrl : public wxControl {
public:
    // Which part of the crop rectangle the mouse holds.
    enum MovePoint {
        MP_NONE = -1,
        MP_TOP_LEFT = 0,
        MP_TOP,
        MP_TOP_RIGHT,
        MP_RIGHT,
        MP_BOTTOM_RIGHT,
        MP_BOTTOM,
        MP_BOTTOM_LEFT,
        MP_LEFT,
        MP_CENTER
    };

    static const wxSize movePointSize; // a handle square, window pixels
    static const wxSize movePointOffset; // how far a corner handle reaches outside the rectangle
    static const wxSize minimalCropSize; // smallest rectangle a drag makes, picture pixels

    SelectCropCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = 0,
                   const wxValidator& validator = wxDefaultValidator, const wxString& name = "SelectCropCtrl");

    // Shows a new picture; with crop enabled the rectangle becomes the whole picture.
    // pictureSize: the picture's own size, which the crop rectangle counts in, when the bitmap
    // is a smaller copy of it (see CalcFitSize); by default the bitmap's.
    void SetImage(const wxBitmap& bitmap, const wxSize& pictureSize = wxDefaultSize);

    // Stored clipped to the picture, and only while crop is enabled.
    void SetCropRect(const wxRect& rect);
    // In picture pixels: empty without a picture, the whole picture while crop is disabled.
    wxRect GetCropRect() const;

    void EnableCrop();
    void DisableCrop();
    bool IsCropEnabled() const { return m_cropEnabled; }

    void EnableScaleToFit();
    void DisableScaleToFit();
    bool IsScaleToFit() const { return !m_noScaleToFit; }

    void SetBGColor(wxColour colour);
    wxColour GetBGColor() const { return m_bgColor; }

    // Geometry in window pixels.
    wxRect CalcImagePosition(const wxRect& clientRect) const;
    // The size a picture of pictureSize is shown at, scaled to fit the window as it is now:
    // a bitmap of that size is shown as it is.
    wxSize CalcFitSize(const wxSize& pictureSize) const;
    wxRect CalcScaledCropRect(const wxRect& imageRect) const;
    static wxRect CalcMovePointPosition(MovePoint movePoint, const wxRect& scaledCrop);
    MovePoint GetMovePointFromMousePosition(const wxPoint& position) const;

private:
    void OnLMouseDown(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLMouseUp(wxMouseEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnPaint(wxPaintEvent& event);

    bool IsEditable() const { return m_bitmap.IsOk() && m_cropEnabled; }
    void UpdateCashedScaledImages(const wxSize& size, bool bForce);
    void DrawCropRect(wxDC& dc, const wxRect& imageRect) const;
    void SetMovePointCursor(MovePoint movePoint);
    static wxPoint CalcDragPoint(MovePoint movePoint, const wxRect& scaledCrop, const wxPoint& mouse);
    wxPoint TranslateMousePosToRealCrop(const wxPoint& position) const;
    void MovePointToMousePosition(MovePoint movePoint, const wxPoint& mouse, const wxPoint& offset, bool bProportional);

    wxRect m_cropRect;
    wxBitmap m_bitmap;
    wxSize m_pictureSize; // what m_bitmap shows, in the picture's own pixels
    wxColour m_bgColor;
    MovePoint m_movePoint;
    wxPoint m_dragOffset;
    wxRect m_dragStartCrop;
    wxBitmap m_scaledBitmap;
    wxBitmap m_dimmedBitmap;
    bool m_cropEnabled;
    bool m_noScaleToFit;

    wxDECLARE_EVENT_TABLE();
};

// The point moved into the rectangle's pixels.
wxPoint ClipPointToRect(const wxPoint& point, const wxRect& rect);
// Where the infinite lines a1-a2 and b1-b2 cross, or (0, 0) when they do not.
wxPoint CalcLinesIntersectPoint(wxPoint a1, wxPoint a2, wxPoint b1, wxPoint b2);
// The largest rectangle inside bounds whose diagonal (top-left to bottom-right when bDiagonal,
// else top-right to bottom-left) lies on the same line as that of crop.
wxRect CalcProportionalMaxCropRect(bool bDiagonal, const wxRect& crop, const wxRect& bounds);
