/*
 * Draws a zoomable timeline and lets the mouse drag its selection and current time. The state is a
 * set of times in seconds: media length, visible range, selection and current time.
 * CalcTimelineRect gives the strip from which painting, hit testing and the mapping between pixels
 * and times are worked out. A press picks an arrow, moves change the times, and a release or a
 * lost capture ends the drag through EndDrag. The arrow and background bitmaps are static, shared
 * by the controls, and must be loaded by the module before a control is constructed.
 */
#include "controls/RangeBarCtrl.h"

#include "controls/BuiltinImages.h"
#include "utils/DurationText.h"

#include <wx/dcbuffer.h>
#include <wx/module.h>

#include <algorithm>

wxDEFINE_EVENT(wxBEGIN_TIME_ARROW_MOVED, wxCommandEvent);
wxDEFINE_EVENT(wxEND_TIME_ARROW_MOVED, wxCommandEvent);
wxDEFINE_EVENT(wxCURRENT_TIME_ARROW_MOVED, wxCommandEvent);

wxBitmap RangeBarCtrl::UpSliderBitmap;
wxBitmap RangeBarCtrl::DownSliderBitmap;
wxSize RangeBarCtrl::ArrowSize;
wxBitmap RangeBarCtrl::SliderBgLeftBitmap;
wxBitmap RangeBarCtrl::SliderBgCenterBitmap;
wxBitmap RangeBarCtrl::SliderBgRightBitmap;

namespace {
const wxColour SELECTION_COLOUR(120, 255, 120);
const wxColour OUTSIDE_COLOUR(120, 120, 255);
const wxColour TIME_BAR_COLOUR(204, 204, 204);

// Bitmaps need the toolkit running, and must go before it shuts down: a module does both.
class RangeBarBitmapsModule : public wxModule {
public:
    // wxWidgets initialises modules before the application's own OnInit, so ArrowSize is known by
    // the time a constructor there computes its height from it.
    bool OnInit() override
    {
        RangeBarCtrl::UpSliderBitmap = wxBitmap(CreateImageFromMemRawImage(rbSliderUp));
        RangeBarCtrl::DownSliderBitmap = wxBitmap(CreateImageFromMemRawImage(rbSliderDown));
        RangeBarCtrl::ArrowSize = wxSize(rbSliderDown.width, rbSliderDown.height);
        RangeBarCtrl::SliderBgLeftBitmap = wxBitmap(CreateImageFromMemRawImage(rbSliderBgLeft));
        RangeBarCtrl::SliderBgCenterBitmap = wxBitmap(CreateImageFromMemRawImage(rbSliderBgCenter));
        RangeBarCtrl::SliderBgRightBitmap = wxBitmap(CreateImageFromMemRawImage(rbSliderBgRight));
        return true;
    }
    // ArrowSize is a plain pair of numbers and holds no toolkit resource, so it can stay.
    void OnExit() override
    {
        RangeBarCtrl::UpSliderBitmap = wxNullBitmap;
        RangeBarCtrl::DownSliderBitmap = wxNullBitmap;
        RangeBarCtrl::SliderBgLeftBitmap = wxNullBitmap;
        RangeBarCtrl::SliderBgCenterBitmap = wxNullBitmap;
        RangeBarCtrl::SliderBgRightBitmap = wxNullBitmap;
    }

private:
    wxDECLARE_DYNAMIC_CLASS(RangeBarBitmapsModule);
};
wxIMPLEMENT_DYNAMIC_CLASS(RangeBarBitmapsModule, wxModule);
} // namespace

wxBEGIN_EVENT_TABLE(RangeBarCtrl, wxControl)
    EVT_LEFT_DOWN(RangeBarCtrl::OnLMouseDown)
    EVT_LEFT_DCLICK(RangeBarCtrl::OnLMouseDown) // a quick second press is still a press
    EVT_MOTION(RangeBarCtrl::OnMouseMove)
    EVT_LEFT_UP(RangeBarCtrl::OnLMouseUp)
    EVT_MOUSE_CAPTURE_LOST(RangeBarCtrl::OnMouseCaptureLost)
    EVT_PAINT(RangeBarCtrl::OnPaint)
    EVT_ERASE_BACKGROUND(RangeBarCtrl::OnEraseBackground)
wxEND_EVENT_TABLE()

RangeBarCtrl::RangeBarCtrl(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style,
                           const wxValidator& validator, const wxString& name)
    : m_DraggedArrow(ARROW_NONE), m_dTimeAtDragStart(0.5), m_bSendEventsOnlyOnEndDrag(true)
{
    // The whole control is painted by OnPaint, into a buffer, so nothing flickers.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The base class was default-constructed, so the window comes into being here, with its
    // background style already chosen.
    Create(parent, id, pos, size, style, validator, name);
    Reset();
    // Room for a label and an arrow row above and below the strip. CalcTimelineRect takes 6 of the
    // 8 extra pixels, so without a border the strip is 2 pixels high. Change both formulas
    // together.
    const int iHeight = 2 * (GetCharHeight() + 2 + ArrowSize.y) + 8;
    SetMinSize(wxSize(80, iHeight));
    SetMaxSize(wxSize(2048, iHeight));
    SetSize(wxSize(std::clamp(GetSize().x, 80, 2048), iHeight));
}

void RangeBarCtrl::Reset()
{
    m_dMediaTime = 1.0;
    m_dSelectionStart = 0.3;
    m_dSelectionEnd = 0.7;
    m_dCurrentTime = 0.5;
    m_dVisibleStart = 0.0;
    m_dVisibleEnd = 1.0;
    Refresh(true, nullptr);
}

void RangeBarCtrl::SetMediaTime(double dTime)
{
    // A length of zero would make the visible range empty, and CalcTimeX divides by that range.
    m_dMediaTime = dTime == 0 ? 1.0 : dTime;
    m_dSelectionStart = m_dVisibleStart = 0;
    m_dSelectionEnd = m_dVisibleEnd = m_dMediaTime;
    m_dCurrentTime = m_dMediaTime / 2;
    Refresh(true, nullptr);
}

// Accepts the ends in either order and limits them to the visible range, not to the whole media.
// With a selection of 30 to 40, dragging the begin arrow to 50 calls this with (50, 40) and gives
// 40 to 50.
void RangeBarCtrl::SetSelection(double dFirst, double dSecond)
{
    if (dFirst > dSecond)
        std::swap(dFirst, dSecond);
    const double dStart = std::max(m_dVisibleStart, dFirst);
    const double dEnd = std::min(m_dVisibleEnd, dSecond);
    // The current time is pulled to the nearer edge when the selection leaves it behind: at 35, a
    // selection of 40 to 50 moves it to 40. OnMouseMove and EndDrag notice this by comparing
    // values.
    if (dStart > m_dCurrentTime)
        m_dCurrentTime = dStart;
    if (m_dCurrentTime > dEnd)
        m_dCurrentTime = dEnd;
    m_dSelectionStart = dStart;
    m_dSelectionEnd = dEnd;
    Refresh(true, nullptr);
}

void RangeBarCtrl::SetCurrentTime(double dTime)
{
    m_dCurrentTime = ClampToSelection(dTime);
    Refresh(true, nullptr);
}

double RangeBarCtrl::ClampToSelection(double dTime) const
{
    return std::min(std::max(dTime, m_dSelectionStart), m_dSelectionEnd);
}

// Zooms to the selection plus 15% of its length on either side, kept within the media. In 100
// seconds of media, a selection of 20 to 40 has a margin of 3 and shows 17 to 43.
void RangeBarCtrl::FitToSelection()
{
    // A view of one second or less is not zoomed further.
    if (m_dVisibleEnd - m_dVisibleStart <= 1.0)
        return;
    double dMargin = (m_dSelectionEnd - m_dSelectionStart) / 100 * 15;
    // An empty selection has no margin of its own, and the view would shrink to nothing; a
    // thousandth of the media keeps it open.
    if (dMargin == 0)
        dMargin = m_dMediaTime / 1000;
    m_dVisibleStart = std::max(0.0, m_dSelectionStart - dMargin);
    m_dVisibleEnd = std::min(m_dMediaTime, m_dSelectionEnd + dMargin);
    Refresh(true, nullptr);
}

// Also widens what can be selected again, since SetSelection stops at the visible range.
void RangeBarCtrl::FitToMediaTime()
{
    m_dVisibleStart = 0;
    m_dVisibleEnd = m_dMediaTime;
    Refresh(true, nullptr);
}

wxSize RangeBarCtrl::GetArrowSize() const
{
    return ArrowSize;
}

int RangeBarCtrl::GetTimeBarHeight() const
{
    return GetCharHeight() + 2;
}

// Half an arrow's width is left free at the sides so that an arrow at either end still fits. With
// 17-pixel arrows and a client 300 wide, the strip runs from x 8 to 290.
wxRect RangeBarCtrl::CalcTimelineRect(const wxRect& client) const
{
    const wxSize arrow = GetArrowSize();
    const int iTimeBar = GetTimeBarHeight();
    return wxRect(client.x + arrow.x / 2, client.y + iTimeBar + arrow.y + 3, client.width - arrow.x,
                  client.height - 2 * (arrow.y + iTimeBar) - 6);
}

// The arrow rectangles overlap the strip by one pixel row: the lower two start on its last row,
// the upper one ends on its first. ARROW_NONE gets an empty rectangle, which contains no point.
wxRect RangeBarCtrl::CalcArrowRect(DraggedArrow arrow, const wxRect& client) const
{
    const wxRect timeline = CalcTimelineRect(client);
    const wxSize size = GetArrowSize();
    switch (arrow) {
    case ARROW_BEGIN:
        return wxRect(wxPoint(CalcStartSelectionX(timeline) - size.x / 2, timeline.y + timeline.height - 1), size);
    case ARROW_END:
        return wxRect(wxPoint(CalcEndSelectionX(timeline) - size.x / 2, timeline.y + timeline.height - 1), size);
    case ARROW_CURRENT:
        return wxRect(wxPoint(CalcCurrentPositionX(timeline) - size.x / 2, timeline.y - size.y + 1), size);
    default:
        return wxRect();
    }
}

// An x outside the strip gives a time outside the visible range; the mouse handlers limit it
// through SetSelection or ClampToSelection.
double RangeBarCtrl::TranslateFromXToTime(int x, const wxRect& timeline) const
{
    return m_dVisibleStart + double(x - timeline.x) / timeline.width * (m_dVisibleEnd - m_dVisibleStart);
}

// Scales by width - 1 so that the visible end lands on the strip's last pixel: for a strip at x 8,
// 200 wide, showing 0 to 100, time 100 maps to 207. TranslateFromXToTime scales by the full width,
// so x 108 becomes 50 and comes back as 107.
int RangeBarCtrl::CalcTimeX(double dTime, const wxRect& timeline) const
{
    return timeline.x + int((timeline.width - 1) * (dTime - m_dVisibleStart) / (m_dVisibleEnd - m_dVisibleStart));
}

int RangeBarCtrl::CalcStartSelectionX(const wxRect& timeline) const
{
    return CalcTimeX(m_dSelectionStart, timeline);
}

int RangeBarCtrl::CalcEndSelectionX(const wxRect& timeline) const
{
    return CalcTimeX(m_dSelectionEnd, timeline);
}

int RangeBarCtrl::CalcCurrentPositionX(const wxRect& timeline) const
{
    return CalcTimeX(m_dCurrentTime, timeline);
}

RangeBarCtrl::DraggedArrow RangeBarCtrl::GetArrowIdFromPoint(const wxPoint& point, const wxRect& client) const
{
    // Where the two lower arrows overlap, the end arrow is found first.
    for (DraggedArrow arrow : {ARROW_CURRENT, ARROW_END, ARROW_BEGIN})
        if (CalcArrowRect(arrow, client).Contains(point))
            return arrow;
    return ARROW_NONE;
}

// The handler runs before this returns, so callers store the new times first and the handler can
// read them from the control.
void RangeBarCtrl::SendEvent(wxEventType type)
{
    wxCommandEvent event(type, GetId());
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
}

void RangeBarCtrl::OnLMouseDown(wxMouseEvent& event)
{
    // Saved before the jump below, so that a plain click on the strip counts as a change when
    // EndDrag compares.
    m_dTimeAtDragStart = m_dCurrentTime;
    const wxRect client = GetClientRect();
    m_DraggedArrow = GetArrowIdFromPoint(event.GetPosition(), client);
    // A press that hits no arrow moves the current time there, within the selection, and goes on
    // as a drag of the current arrow.
    if (m_DraggedArrow == ARROW_NONE) {
        m_dCurrentTime = ClampToSelection(TranslateFromXToTime(event.GetX(), CalcTimelineRect(client)));
        Refresh(true, nullptr);
        m_DraggedArrow = ARROW_CURRENT;
    }
    // Captures must be paired with releases, so a capture already held is not taken twice.
    if (!HasCapture())
        CaptureMouse();
}

void RangeBarCtrl::OnMouseMove(wxMouseEvent& event)
{
    if (m_DraggedArrow == ARROW_NONE)
        return;
    const double dTime = TranslateFromXToTime(event.GetX(), CalcTimelineRect(GetClientRect()));
    // Moving a selection edge can push the current time along, which needs an event of its own
    // after the edge's event.
    const double dCurrentBefore = m_dCurrentTime;
    switch (m_DraggedArrow) {
    case ARROW_BEGIN:
        SetSelection(dTime, m_dSelectionEnd);
        if (!m_bSendEventsOnlyOnEndDrag)
            SendEvent(wxBEGIN_TIME_ARROW_MOVED);
        break;
    case ARROW_END:
        SetSelection(m_dSelectionStart, dTime);
        if (!m_bSendEventsOnlyOnEndDrag)
            SendEvent(wxEND_TIME_ARROW_MOVED);
        break;
    case ARROW_CURRENT:
        m_dCurrentTime = ClampToSelection(dTime);
        Refresh(true, nullptr);
        break;
    default:
        break;
    }
    if (!m_bSendEventsOnlyOnEndDrag && m_dCurrentTime != dCurrentBefore)
        SendEvent(wxCURRENT_TIME_ARROW_MOVED);
}

void RangeBarCtrl::OnLMouseUp(wxMouseEvent&)
{
    EndDrag();
    if (HasCapture())
        ReleaseMouse();
}

// The capture is already gone here, so unlike OnLMouseUp this must not release it.
void RangeBarCtrl::OnMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    EndDrag();
}

void RangeBarCtrl::EndDrag()
{
    // A release without a press here (the press went to another window) ends no drag.
    if (m_DraggedArrow == ARROW_NONE)
        return;
    // Without this flag the moves have already reported their changes. With it, a begin or end
    // drag is reported even if the arrow stayed put, the current time only if it differs from its
    // value at the press.
    if (m_bSendEventsOnlyOnEndDrag) {
        if (m_DraggedArrow == ARROW_BEGIN)
            SendEvent(wxBEGIN_TIME_ARROW_MOVED);
        else if (m_DraggedArrow == ARROW_END)
            SendEvent(wxEND_TIME_ARROW_MOVED);
        if (m_dCurrentTime != m_dTimeAtDragStart)
            SendEvent(wxCURRENT_TIME_ARROW_MOVED);
    }
    // Cleared after the events because the arrow decides which one is sent; a further call then
    // finds no drag to end.
    m_DraggedArrow = ARROW_NONE;
}

// Left empty to suppress the default erase, which would flash before OnPaint draws.
void RangeBarCtrl::OnEraseBackground(wxEraseEvent&)
{
}

void RangeBarCtrl::OnPaint(wxPaintEvent&)
{
    // This DC requires the wxBG_STYLE_PAINT set in the constructor; the buffer is cleared first
    // because its old content is undefined.
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    dc.SetFont(GetFont());
    Paint(dc);
}

void RangeBarCtrl::Paint(wxDC& dc) const
{
    const wxRect timeline = CalcTimelineRect(GetClientRect());
    const int iStartX = CalcStartSelectionX(timeline);
    const int iEndX = CalcEndSelectionX(timeline);
    const int iCurrentX = CalcCurrentPositionX(timeline);
    const int iBottom = timeline.y + timeline.height - 1;

    // Later items cover earlier ones: track, coloured parts, arrows, current-time line, then
    // labels, with the current time's label last.
    DrawTimelineBg(dc, timeline);
    DrawTimelinePart(dc, wxRect(timeline.x, timeline.y, iStartX - timeline.x + 2, timeline.height), PART_BEFORE);
    // Neighbouring parts overlap by a pixel or two so no gap shows. With edges at 50 and 90, the
    // first part ends at 51, this one covers 51 to 91 and the last starts at 90.
    DrawTimelinePart(dc, wxRect(iStartX + 1, timeline.y, iEndX - iStartX + 1, timeline.height), PART_SELECTION);
    DrawTimelinePart(dc, wxRect(iEndX, timeline.y, timeline.x + timeline.width - iEndX, timeline.height), PART_AFTER);

    DrawArrow(dc, iStartX, iBottom, false);
    DrawArrow(dc, iEndX, iBottom, false);
    DrawArrow(dc, iCurrentX, timeline.y, true);

    dc.SetPen(*wxBLACK_PEN);
    // DrawLine leaves out its end point, hence the + 1 to reach the strip's last row.
    dc.DrawLine(iCurrentX, timeline.y, iCurrentX, iBottom + 1);

    const int iArrowHeight = GetArrowSize().y;
    // The cast cuts off fractions of a millisecond: 1.2345 seconds becomes 1234.
    const auto label = [](double dSeconds) { return msToString(static_cast<long long>(dSeconds * 1000)); };
    DrawTimeBar(dc, label(m_dSelectionStart), iStartX, timeline.y + timeline.height + iArrowHeight + 1, false);
    DrawTimeBar(dc, label(m_dSelectionEnd), iEndX, timeline.y + timeline.height + iArrowHeight + 1, false);
    DrawTimeBar(dc, label(m_dCurrentTime), iCurrentX, timeline.y - iArrowHeight - 1, true);
}

void RangeBarCtrl::DrawArrow(wxDC& dc, int x, int y, bool bCurrent) const
{
    const wxSize size = GetArrowSize();
    if (bCurrent)
        dc.DrawBitmap(DownSliderBitmap, x - size.x / 2, y - size.y, true);
    else
        dc.DrawBitmap(UpSliderBitmap, x - size.x / 2, y, true);
}

void RangeBarCtrl::DrawTimelineBg(wxDC& dc, const wxRect& timeline) const
{
    const int iTileWidth = SliderBgCenterBitmap.GetWidth();
    const int iTileHeight = SliderBgCenterBitmap.GetHeight();
    // Centres the tile on the strip: a 6-pixel tile starts 2 rows above a strip 2 rows high and
    // ends 2 below it.
    const int iTileY = timeline.y - iTileHeight / 2 + 1;
    // The last tile usually runs past the strip's end and is cut by the clipping. The region must
    // be removed before the end pieces are drawn, because they reach outside it.
    dc.SetClippingRegion(timeline.x, iTileY, timeline.width, iTileHeight);
    for (int iOffset = 0; iOffset <= timeline.width; iOffset += iTileWidth)
        dc.DrawBitmap(SliderBgCenterBitmap, timeline.x + iOffset, iTileY, true);
    dc.DestroyClippingRegion();
    dc.DrawBitmap(SliderBgLeftBitmap, timeline.x - SliderBgLeftBitmap.GetWidth() + 2,
                  timeline.y - SliderBgLeftBitmap.GetHeight() / 2 + 1, true);
    dc.DrawBitmap(SliderBgRightBitmap, timeline.x + timeline.width - 3,
                  timeline.y - SliderBgRightBitmap.GetHeight() / 2 + 1, true);
}

void RangeBarCtrl::DrawTimelinePart(wxDC& dc, const wxRect& rect, TimelinePart part) const
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(part == PART_SELECTION ? SELECTION_COLOUR : OUTSIDE_COLOUR));
    dc.DrawRectangle(rect);
}

// Draws a label as a pill: two circles of diameter d joined by a rectangle from one centre to the
// other. y is the pill's top, or its bottom when bAbove is set.
void RangeBarCtrl::DrawTimeBar(wxDC& dc, wxString text, int x, int y, bool bAbove) const
{
    if (text.empty())
        text = "0s";
    wxCoord tw = 0, th = 0;
    dc.GetTextExtent(text, &tw, &th);
    const int iWidth = tw <= 14 ? 15 : tw;
    const int hw = iWidth / 2;
    const int d = th + 4;
    const int r = d / 2;

    // Keep the whole pill inside the control.
    const wxSize client = GetClientSize();
    if (x - hw - r - 1 < 0)
        x = r + hw + 1;
    // Checked after the left edge, so the right edge wins in a control too narrow for both. With
    // hw 20, r 10, d 20 and a client 300 wide, x 295 would end at 328 and is moved to 267, which
    // ends at 300.
    if (x + hw - r + 3 + d > client.x)
        x = client.x - hw + r - 3 - d;
    if (bAbove)
        y -= d;
    y = std::max(0, std::min(y, client.y - d));

    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(TIME_BAR_COLOUR));
    dc.DrawEllipse(x + hw - r + 3, y, d, d);
    dc.DrawEllipse(x - hw - r - 1, y, d, d);
    dc.DrawRectangle(x - hw - 1, y, iWidth + 4, d);
    dc.DrawText(text, x - tw / 2 + 2, y + 1);
}
