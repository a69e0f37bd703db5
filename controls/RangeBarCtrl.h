#pragma once
// The timeline: a media time with a selection (begin and end arrows below the strip) and a
// current time (arrow above it), dragged with the mouse, zoomable to the selection.

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/event.h>

// Sent as wxCommandEvent with the control's id and no data; read the times from the control.
// Static tables: EVT_COMMAND(id, wxCURRENT_TIME_ARROW_MOVED, Handler).
wxDECLARE_EVENT(wxBEGIN_TIME_ARROW_MOVED, wxCommandEvent);
wxDECLARE_EVENT(wxEND_TIME_ARROW_MOVED, wxCommandEvent);
wxDECLARE_EVENT(wxCURRENT_TIME_ARROW_MOVED, wxCommandEvent);

class RangeBarCtrl : public wxControl {
public:
    enum DraggedArrow { ARROW_BEGIN = 0, ARROW_END = 1, ARROW_CURRENT = 2, ARROW_NONE = 3 };
    enum TimelinePart { PART_BEFORE = 0, PART_SELECTION = 1, PART_AFTER = 2 };

    RangeBarCtrl(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = 0, const wxValidator& validator = wxDefaultValidator,
                 const wxString& name = "RangeBarCtrl");

    // All times in seconds from the start of the media. Setters send no events.
    void SetMediaTime(double dTime);
    // Back to how a new control shows no media: a second with a part of it selected.
    void Reset();
    double GetMediaTime() const { return m_dMediaTime; }
    double GetSelectionStart() const { return m_dSelectionStart; }
    double GetSelectionEnd() const { return m_dSelectionEnd; }
    double GetCurrentTime() const { return m_dCurrentTime; }
    double GetVisibleStart() const { return m_dVisibleStart; }
    double GetVisibleEnd() const { return m_dVisibleEnd; }
    void SetSelection(double dFirst, double dSecond);
    void SetCurrentTime(double dTime);

    void FitToSelection();
    void FitToMediaTime();

    void SetSendEventsOnlyOnEndDrag(bool bOnlyOnEndDrag) { m_bSendEventsOnlyOnEndDrag = bOnlyOnEndDrag; }
    bool IsSendEventsOnlyOnEndDrag() const { return m_bSendEventsOnlyOnEndDrag; }

    virtual wxSize GetArrowSize() const;
    virtual int GetTimeBarHeight() const;
    // Geometry, from the client rectangle (timeline: the strip's rectangle).
    virtual wxRect CalcArrowRect(DraggedArrow arrow, const wxRect& client) const;
    virtual wxRect CalcTimelineRect(const wxRect& client) const;
    double TranslateFromXToTime(int x, const wxRect& timeline) const;
    int CalcStartSelectionX(const wxRect& timeline) const;
    int CalcEndSelectionX(const wxRect& timeline) const;
    int CalcCurrentPositionX(const wxRect& timeline) const;
    DraggedArrow GetArrowIdFromPoint(const wxPoint& point, const wxRect& client) const;

    static wxBitmap UpSliderBitmap;
    static wxBitmap DownSliderBitmap;
    static wxSize ArrowSize;
    static wxBitmap SliderBgLeftBitmap;
    static wxBitmap SliderBgCenterBitmap;
    static wxBitmap SliderBgRightBitmap;

protected:
    virtual void Paint(wxDC& dc) const;
    virtual void DrawArrow(wxDC& dc, int x, int y, bool bCurrent) const;
    virtual void DrawTimelineBg(wxDC& dc, const wxRect& timeline) const;
    virtual void DrawTimelinePart(wxDC& dc, const wxRect& rect, TimelinePart part) const;
    virtual void DrawTimeBar(wxDC& dc, wxString text, int x, int y, bool bAbove) const;

private:
    void OnLMouseDown(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLMouseUp(wxMouseEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);

    void EndDrag();
    void SendEvent(wxEventType type);
    double ClampToSelection(double dTime) const;
    int CalcTimeX(double dTime, const wxRect& timeline) const;

    double m_dMediaTime = 1.0;
    double m_dSelectionStart;
    double m_dSelectionEnd;
    double m_dCurrentTime;
    double m_dVisibleStart;
    double m_dVisibleEnd;
    DraggedArrow m_DraggedArrow;
    double m_dTimeAtDragStart;
    bool m_bSendEventsOnlyOnEndDrag;

    wxDECLARE_EVENT_TABLE();
};
