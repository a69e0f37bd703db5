/*
 * Shows a picture and lets the user drag a crop rectangle over it. The crop is kept in picture
 * pixels; CalcImagePosition places the picture in the window, CalcScaledCropRect maps the crop
 * there, and TranslateMousePosToRealCrop maps the mouse back. A press picks a handle and records
 * the grab offset and the starting crop, and moves pass through MovePointToMousePosition to
 * SetCropRect. Painting uses two cached bitmaps at the displayed size, a plain one and a lightened
 * one for the area outside the crop.
 */
#include "controls/SelectCropCtrl.h"

#include "controls/ImageUtils.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include <algorithm>

const wxSize SelectCropCtrl::movePointSize(9, 9);
// Must stay above iImageMargin, which is computed from it: statics in one source file are
// initialised in order of definition.
const wxSize SelectCropCtrl::movePointOffset(6, 6);
// In picture pixels, not window pixels; applied when a handle is dragged, not by SetCropRect.
const wxSize SelectCropCtrl::minimalCropSize(24, 24);

wxBEGIN_EVENT_TABLE(SelectCropCtrl, wxControl)
    EVT_LEFT_DOWN(SelectCropCtrl::OnLMouseDown)
    EVT_LEFT_DCLICK(SelectCropCtrl::OnLMouseDown) // a quick second press is still a press
    EVT_MOTION(SelectCropCtrl::OnMouseMove)
    EVT_LEFT_UP(SelectCropCtrl::OnLMouseUp)
    EVT_MOUSE_CAPTURE_LOST(SelectCropCtrl::OnMouseCaptureLost)
    EVT_ERASE_BACKGROUND(SelectCropCtrl::OnEraseBackground)
    EVT_PAINT(SelectCropCtrl::OnPaint)
wxEND_EVENT_TABLE()

SelectCropCtrl::SelectCropCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                               const wxValidator& validator, const wxString& name)
    : m_bgColor(255, 255, 255, 255), m_movePoint(MP_NONE), m_cropEnabled(true), m_noScaleToFit(false)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, style, validator, name);
}

// pictureSize sets the crop's coordinate system and may differ from the bitmap's size, so a
// reduced bitmap can stand for a larger picture. If either side is not positive, the bitmap's own
// size is used.
void SelectCropCtrl::SetImage(const wxBitmap& bitmap, const wxSize& pictureSize)
{
    m_bitmap = bitmap;
    m_pictureSize = pictureSize.x > 0 && pictureSize.y > 0 ? pictureSize : bitmap.IsOk() ? bitmap.GetSize() : wxSize();
    if (m_bitmap.IsOk()) {
        // Forced, because a new bitmap shown at the same size as the old one would otherwise leave
        // the old picture in the cache.
        UpdateCashedScaledImages(CalcImagePosition(GetClientRect()).GetSize(), true);
        SetCropRect(wxRect(m_pictureSize));
    }
    Refresh();
}

void SelectCropCtrl::SetCropRect(const wxRect& rect)
{
    if (rect == m_cropRect || !m_bitmap.IsOk())
        return;
    // Parts outside the picture are cut off: (90, 90) sized 50x50 in a 100x100 picture becomes
    // 10x10. With cropping disabled the stored rectangle stays as it was.
    if (m_cropEnabled)
        m_cropRect = wxRect(rect).Intersect(wxRect(m_pictureSize));
    Refresh();
}

wxRect SelectCropCtrl::GetCropRect() const
{
    if (!m_bitmap.IsOk())
        return wxRect();
    // Disabling the crop reports the whole picture but keeps m_cropRect, which counts again once
    // cropping is enabled.
    return m_cropEnabled ? m_cropRect : wxRect(m_pictureSize);
}

void SelectCropCtrl::EnableCrop()
{
    if (m_cropEnabled)
        return;
    m_cropEnabled = true;
    Refresh();
}

void SelectCropCtrl::DisableCrop()
{
    if (!m_cropEnabled)
        return;
    m_cropEnabled = false;
    // The cursor may still have a resize shape from the last mouse move.
    SetCursor(wxNullCursor);
    Refresh();
}

void SelectCropCtrl::EnableScaleToFit()
{
    if (!m_noScaleToFit)
        return;
    // The cache is not touched here; OnPaint asks for the new size and has it rebuilt if that
    // differs.
    m_noScaleToFit = false;
    Refresh();
}

void SelectCropCtrl::DisableScaleToFit()
{
    if (m_noScaleToFit)
        return;
    m_noScaleToFit = true;
    Refresh();
}

void SelectCropCtrl::SetBGColor(wxColour colour)
{
    if (colour == m_bgColor)
        return;
    m_bgColor = colour;
    Refresh();
}

namespace {
// The margin leaves room for the corner handles, which reach outside the picture.
const int iImageMargin = SelectCropCtrl::movePointOffset.x + 1;

// The largest size of the picture's shape inside a window of the client's size, margins kept.
wxSize FitInto(const wxSize& picture, const wxSize& client)
{
    // In a client of 214x114 the 7-pixel margins leave 200x100. A 400x300 picture at full width
    // would be 150 high, so the height decides and the result is 133x100. A tiny window can give
    // zero or negative sizes, which the users of the rectangle must check.
    const wxSize available(client.x - 2 * iImageMargin, client.y - 2 * iImageMargin);
    const int h = picture.y * available.x / picture.x;
    if (h <= available.y)
        return wxSize(available.x, h);
    return wxSize(picture.x * available.y / picture.y, available.y);
}
} // namespace

// Uses the same calculation as CalcImagePosition, so a bitmap made at this size needs no rescaling
// when shown to fit.
wxSize SelectCropCtrl::CalcFitSize(const wxSize& pictureSize) const
{
    if (pictureSize.x <= 0 || pictureSize.y <= 0)
        return wxSize();
    return FitInto(pictureSize, GetClientSize());
}

wxRect SelectCropCtrl::CalcImagePosition(const wxRect& clientRect) const
{
    if (!m_bitmap.IsOk())
        return wxRect();
    // Unscaled, a picture larger than the client gets a negative position and is cut at both
    // sides.
    if (m_noScaleToFit)
        return wxRect(wxPoint((clientRect.width - m_pictureSize.x) / 2, (clientRect.height - m_pictureSize.y) / 2),
                      m_pictureSize);
    const wxSize fit = FitInto(m_pictureSize, clientRect.GetSize());
    // What the fitted picture leaves free is halved to centre it: 67 spare pixels across give x =
    // 33 + 7 = 40.
    const wxSize spare(clientRect.width - 2 * iImageMargin - fit.x, clientRect.height - 2 * iImageMargin - fit.y);
    return wxRect(wxPoint(spare.x / 2 + iImageMargin, spare.y / 2 + iImageMargin), fit);
}

// Maps the crop into the window and insets it by one pixel per side. With the picture at half size
// at (40, 7), a crop at (100, 60) sized 200x150 becomes (91, 38) sized 98x73. A very small crop
// can come out with no positive size.
wxRect SelectCropCtrl::CalcScaledCropRect(const wxRect& imageRect) const
{
    if (!m_bitmap.IsOk())
        return wxRect();
    const double sx = double(imageRect.width) / m_pictureSize.x;
    const double sy = double(imageRect.height) / m_pictureSize.y;
    return wxRect(int(m_cropRect.x * sx) + imageRect.x + 1, int(m_cropRect.y * sy) + imageRect.y + 1,
                  int(m_cropRect.width * sx) - 2, int(m_cropRect.height * sy) - 2);
}

// Places the 9-pixel handles across the rectangle's border. For x 91 and width 98, the left ones
// start at 85, 6 pixels outside, and the right ones at 185. MP_CENTER is the whole rectangle, so
// it overlaps the handles.
wxRect SelectCropCtrl::CalcMovePointPosition(MovePoint movePoint, const wxRect& scaled)
{
    const int s = movePointSize.x;
    const int o = movePointOffset.x;
    const int iLeft = scaled.x - o;
    const int iMiddleX = scaled.x + (scaled.width - s) / 2;
    const int iRight = scaled.x + scaled.width - s + o - 1;
    const int iTop = scaled.y - o;
    const int iMiddleY = scaled.y + (scaled.height - s) / 2;
    const int iBottom = scaled.y + scaled.height - s + o - 1;
    switch (movePoint) {
    case MP_TOP_LEFT:
        return wxRect(wxPoint(iLeft, iTop), movePointSize);
    case MP_TOP:
        return wxRect(wxPoint(iMiddleX, iTop), movePointSize);
    case MP_TOP_RIGHT:
        return wxRect(wxPoint(iRight, iTop), movePointSize);
    case MP_RIGHT:
        return wxRect(wxPoint(iRight, iMiddleY), movePointSize);
    case MP_BOTTOM_RIGHT:
        return wxRect(wxPoint(iRight, iBottom), movePointSize);
    case MP_BOTTOM:
        return wxRect(wxPoint(iMiddleX, iBottom), movePointSize);
    case MP_BOTTOM_LEFT:
        return wxRect(wxPoint(iLeft, iBottom), movePointSize);
    case MP_LEFT:
        return wxRect(wxPoint(iLeft, iMiddleY), movePointSize);
    case MP_CENTER:
        return scaled;
    default:
        return wxRect();
    }
}

SelectCropCtrl::MovePoint SelectCropCtrl::GetMovePointFromMousePosition(const wxPoint& position) const
{
    const wxRect scaled = CalcScaledCropRect(CalcImagePosition(GetClientRect()));
    // Handles are tested before the interior because they cover part of it. The loop needs the
    // eight handle values to be consecutive in the enum; where handles of a small crop overlap,
    // the lower value wins.
    for (int i = MP_TOP_LEFT; i <= MP_LEFT; ++i)
        if (CalcMovePointPosition(MovePoint(i), scaled).Contains(position))
            return MovePoint(i);
    return scaled.Contains(position) ? MP_CENTER : MP_NONE;
}

void SelectCropCtrl::UpdateCashedScaledImages(const wxSize& size, bool bForce)
{
    if (!bForce && m_scaledBitmap.IsOk() && m_scaledBitmap.GetSize() == size)
        return;
    // A window too small to show anything (not laid out yet) has nothing to cache.
    if (size.x <= 0 || size.y <= 0) {
        // Null bitmaps make OnPaint stop after the background.
        m_scaledBitmap = m_dimmedBitmap = wxNullBitmap;
        return;
    }
    wxImage image = m_bitmap.ConvertToImage();
    // A bitmap made at the size shown (the preview's) is shown as it is.
    if (image.GetSize() != size)
        image.Rescale(size.x, size.y, wxIMAGE_QUALITY_NORMAL);
    // Made before the blend, which changes the image in place; the other way round the plain
    // bitmap would be lightened too.
    m_scaledBitmap = image.GetSize() == m_bitmap.GetSize() ? m_bitmap : wxBitmap(image);
    // Mixes in 60/255 white: black becomes 60, while white stays 255.
    BlendImageWithColor(image, 255, 255, 255, 60);
    m_dimmedBitmap = wxBitmap(image);
}

void SelectCropCtrl::OnEraseBackground(wxEraseEvent&)
{
}

void SelectCropCtrl::OnPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    const wxRect client = GetClientRect();
    dc.SetBrush(wxBrush(m_bgColor));
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawRectangle(client);
    if (!m_bitmap.IsOk())
        return;

    const wxRect image = CalcImagePosition(client);
    // Not forced, so repaints at an unchanged size reuse the cached bitmaps; a resized window is
    // picked up here.
    UpdateCashedScaledImages(image.GetSize(), false);
    if (!m_scaledBitmap.IsOk())
        return;
    // With cropping on, the lightened picture goes down first and DrawCropRect then restores the
    // inside of the crop from the plain one.
    dc.DrawBitmap(m_cropEnabled ? m_dimmedBitmap : m_scaledBitmap, image.GetPosition());
    if (m_cropEnabled)
        DrawCropRect(dc, image);
}

void SelectCropCtrl::DrawCropRect(wxDC& dc, const wxRect& imageRect) const
{
    const wxRect scaled = CalcScaledCropRect(imageRect);
    if (scaled.width > 0 && scaled.height > 0) {
        wxMemoryDC source;
        source.SelectObjectAsSource(m_scaledBitmap);
        // The source position is relative to the picture's corner: with the picture at (40, 7),
        // window position (91, 38) is read from (51, 31).
        dc.Blit(scaled.GetPosition(), scaled.GetSize(), &source, scaled.GetPosition() - imageRect.GetPosition(),
                wxCOPY);
    }
    // Handles come after the copy so that it does not paint over their inner parts.
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    for (int i = MP_TOP_LEFT; i <= MP_LEFT; ++i)
        dc.DrawRectangle(CalcMovePointPosition(MovePoint(i), scaled));
}

void SelectCropCtrl::SetMovePointCursor(MovePoint movePoint)
{
    // Indexed by MovePoint, so the order must follow the enum, with MP_CENTER as the last entry.
    // MP_NONE has no entry and is sorted out before the lookup.
    static const wxStockCursor CURSORS[] = {wxCURSOR_SIZENWSE, wxCURSOR_SIZENS,   wxCURSOR_SIZENESW,
                                            wxCURSOR_SIZEWE,   wxCURSOR_SIZENWSE, wxCURSOR_SIZENS,
                                            wxCURSOR_SIZENESW, wxCURSOR_SIZEWE,   wxCURSOR_SIZING};
    SetCursor(movePoint == MP_NONE ? wxNullCursor : wxCursor(CURSORS[movePoint]));
}

// Gives the window point of the crop that the handle stands for. Right and bottom are the last
// pixels inside, which matches the + 1 when MovePointToMousePosition turns them back into sizes.
wxPoint SelectCropCtrl::CalcDragPoint(MovePoint movePoint, const wxRect& scaled, const wxPoint& mouse)
{
    // For an edge only the coordinate across it matters; the other follows the mouse.
    const int iRight = scaled.x + scaled.width - 1;
    const int iBottom = scaled.y + scaled.height - 1;
    switch (movePoint) {
    case MP_TOP_LEFT:
    case MP_CENTER:
        return scaled.GetPosition();
    case MP_TOP:
        return wxPoint(mouse.x, scaled.y);
    case MP_TOP_RIGHT:
        return wxPoint(iRight, scaled.y);
    case MP_RIGHT:
        return wxPoint(iRight, mouse.y);
    case MP_BOTTOM_RIGHT:
        return wxPoint(iRight, iBottom);
    case MP_BOTTOM:
        return wxPoint(mouse.x, iBottom);
    case MP_BOTTOM_LEFT:
        return wxPoint(scaled.x, iBottom);
    case MP_LEFT:
        return wxPoint(scaled.x, mouse.y);
    default:
        return mouse;
    }
}

void SelectCropCtrl::OnLMouseDown(wxMouseEvent& event)
{
    if (!IsEditable())
        return;
    const wxPoint mouse = event.GetPosition();
    m_movePoint = GetMovePointFromMousePosition(mouse);
    SetMovePointCursor(m_movePoint);
    if (m_movePoint == MP_NONE)
        return;
    const wxRect scaled = CalcScaledCropRect(CalcImagePosition(GetClientRect()));
    // Keeps the crop from jumping when a handle is grabbed off its exact point: a press at (88,
    // 40) for a corner at (91, 38) stores (3, -2), which is added to later mouse positions.
    m_dragOffset = CalcDragPoint(m_movePoint, scaled, mouse) - mouse;
    // Proportional drags take their ratio from this fixed start, so rounding does not build up
    // from move to move.
    m_dragStartCrop = GetCropRect();
    if (!HasCapture())
        CaptureMouse();
}

void SelectCropCtrl::OnMouseMove(wxMouseEvent& event)
{
    if (!IsEditable())
        return;
    const wxPoint mouse = event.GetPosition();
    // During a drag the cursor stays with the grabbed handle, even when the pointer has run ahead
    // of it.
    SetMovePointCursor(m_movePoint != MP_NONE ? m_movePoint : GetMovePointFromMousePosition(mouse));
    // Meta is the Command key on macOS; elsewhere Ctrl (CmdDown) is the reachable modifier.
    if (m_movePoint != MP_NONE)
        MovePointToMousePosition(m_movePoint, mouse, m_dragOffset, event.MetaDown() || event.CmdDown());
}

void SelectCropCtrl::OnLMouseUp(wxMouseEvent&)
{
    // The capture goes back even if the picture or crop mode changed during the drag.
    m_movePoint = MP_NONE;
    if (HasCapture())
        ReleaseMouse();
    if (IsEditable())
        SetCursor(wxNullCursor);
}

// The capture is already lost, so there is nothing to release; only the drag state is cleared.
void SelectCropCtrl::OnMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    m_movePoint = MP_NONE;
}

// Needs a displayed picture of non-zero size, since it divides by it; MovePointToMousePosition
// checks that first. At half size at (40, 7), window point (140, 57) gives picture point (200,
// 100).
wxPoint SelectCropCtrl::TranslateMousePosToRealCrop(const wxPoint& position) const
{
    const wxRect image = CalcImagePosition(GetClientRect());
    return wxPoint(int(double(m_pictureSize.x) / image.width * (position.x - image.x)),
                   int(double(m_pictureSize.y) / image.height * (position.y - image.y)));
}

// Turns the mouse position into a new crop: map it to picture pixels, bind it to the diagonal if
// asked, move the edges the handle controls, then apply the limits. Edges that do not move are
// taken from the current crop R, the ratio from the starting crop D.
void SelectCropCtrl::MovePointToMousePosition(MovePoint movePoint, const wxPoint& mouse, const wxPoint& offset,
                                              bool bProportional)
{
    if (movePoint == MP_NONE || CalcImagePosition(GetClientRect()).IsEmpty())
        return;
    wxPoint p = TranslateMousePosToRealCrop(mouse + offset);
    const wxRect R = GetCropRect();
    const wxSize m = minimalCropSize;
    const wxRect D = m_dragStartCrop;
    const wxRect bounds(m_pictureSize);

    const bool bFalling = movePoint == MP_TOP_LEFT || movePoint == MP_BOTTOM_RIGHT;
    const bool bRising = movePoint == MP_TOP_RIGHT || movePoint == MP_BOTTOM_LEFT;
    // A start rectangle one pixel wide or high has no diagonal to keep.
    const bool bHasDiagonal = D.width > 1 && D.height > 1 && R.width > 1 && R.height > 1;
    if (bProportional && bHasDiagonal && (bFalling || bRising)) {
        // Clipped first, because y is then derived from x alone and could otherwise fall outside
        // the picture.
        p = ClipPointToRect(p, CalcProportionalMaxCropRect(bFalling, R, bounds));
        // For a start crop at (100, 60) sized 201x101, x 150 on the falling diagonal gives y = 50
        // * 100 / 200 + 60 = 85. On the rising one y grows as x moves left, so x 250 gives 85.
        if (bFalling)
            p.y = (p.x - D.x) * (D.height - 1) / (D.width - 1) + D.y;
        else
            p.y = (D.width + D.x - p.x - 1) * (D.height - 1) / (D.width - 1) + D.y;
    }

    wxRect N = R;
    const bool bMovesLeft = movePoint == MP_TOP_LEFT || movePoint == MP_BOTTOM_LEFT || movePoint == MP_LEFT;
    const bool bMovesTop = movePoint == MP_TOP_LEFT || movePoint == MP_TOP || movePoint == MP_TOP_RIGHT;
    const bool bMovesRight = movePoint == MP_TOP_RIGHT || movePoint == MP_RIGHT || movePoint == MP_BOTTOM_RIGHT;
    const bool bMovesBottom = movePoint == MP_BOTTOM_RIGHT || movePoint == MP_BOTTOM || movePoint == MP_BOTTOM_LEFT;
    if (movePoint == MP_CENTER) {
        N.x = p.x;
        N.y = p.y;
    }
    // The right edge stays where it is. With R from 100 and 200 wide, a drag to 290 would leave 10
    // pixels, so x becomes 276 and the width is raised to 24 further down. The top edge works the
    // same way.
    if (bMovesLeft) {
        N.x = p.x;
        N.width = R.x + R.width - p.x;
        if (N.width < m.x)
            N.x = R.x + R.width - m.x;
    }
    if (bMovesTop) {
        N.y = p.y;
        N.height = R.y + R.height - p.y;
        if (N.height < m.y)
            N.y = R.y + R.height - m.y;
    }
    // p is the last pixel inside the crop, hence the + 1. Too small a size is raised below, which
    // moves this edge and not the opposite one.
    if (bMovesRight)
        N.width = p.x - R.x + 1;
    if (bMovesBottom)
        N.height = p.y - R.y + 1;
    // Moving the whole crop must keep its size, so it is pushed back inside here instead of being
    // cut by SetCropRect: 200 wide at x 250 in a 400-wide picture goes to x 200.
    if (movePoint == MP_CENTER) {
        N.x = std::max(N.x, 0);
        N.y = std::max(N.y, 0);
        if (N.x + N.width - 1 >= bounds.width)
            N.x = bounds.width - N.width;
        if (N.y + N.height - 1 >= bounds.height)
            N.y = bounds.height - N.height;
    }
    N.width = std::max(N.width, m.x);
    N.height = std::max(N.height, m.y);
    // Edges dragged beyond the picture are cut here. In a picture narrower than 24 pixels this cut
    // also overrides the minimum size.
    SetCropRect(N);
}

wxPoint ClipPointToRect(const wxPoint& point, const wxRect& rect)
{
    return wxPoint(std::min(std::max(point.x, rect.x), rect.x + rect.width - 1),
                   std::min(std::max(point.y, rect.y), rect.y + rect.height - 1));
}

// Treats both pairs as endless lines and truncates the result to whole pixels. Slopes are x per y,
// so vertical lines need no special case and horizontal ones are handled first. Parallel lines
// give (0, 0), which looks like a real crossing there; the caller's bHasDiagonal test rules that
// case out.
wxPoint CalcLinesIntersectPoint(wxPoint a1, wxPoint a2, wxPoint b1, wxPoint b2)
{
    if (a1.y == a2.y) {
        if (b1.y == b2.y)
            return wxPoint(0, 0);
        return wxPoint(int(b2.x - double(b2.x - b1.x) * (b2.y - a1.y) / (b2.y - b1.y)), a1.y);
    }
    if (b1.y == b2.y)
        return wxPoint(int(a2.x - double(a2.x - a1.x) * (a2.y - b1.y) / (a2.y - a1.y)), b1.y);
    const double ka = double(a2.x - a1.x) / (a2.y - a1.y);
    const double kb = double(b2.x - b1.x) / (b2.y - b1.y);
    if (ka == kb)
        return wxPoint(0, 0);
    const double y = ((b1.x - a1.x) + ka * a1.y - kb * b1.y) / (ka - kb);
    const double x = ka * (y - a1.y) + a1.x;
    return wxPoint(int(x), int(y));
}

// Extends the crop's diagonal to the picture's edges and returns the rectangle between the two
// crossings. In a 101x101 picture, a 21x21 crop at (20, 10) has a falling diagonal that crosses
// the top at (10, 0) and the right at (100, 90), giving (10, 0) sized 91x91.
wxRect CalcProportionalMaxCropRect(bool bDiagonal, const wxRect& crop, const wxRect& bounds)
{
    const int iRight = bounds.x + bounds.width - 1;
    const int iBottom = bounds.y + bounds.height - 1;
    const wxPoint topLeft(bounds.x, bounds.y), topRight(iRight, bounds.y);
    const wxPoint bottomLeft(bounds.x, iBottom), bottomRight(iRight, iBottom);

    const int iCropRight = crop.x + crop.width - 1;
    const int iCropBottom = crop.y + crop.height - 1;
    const wxPoint a1 = bDiagonal ? wxPoint(crop.x, crop.y) : wxPoint(iCropRight, crop.y);
    const wxPoint a2 = bDiagonal ? wxPoint(iCropRight, iCropBottom) : wxPoint(crop.x, iCropBottom);
    const wxPoint iR = CalcLinesIntersectPoint(a1, a2, topRight, bottomRight);
    const wxPoint iB = CalcLinesIntersectPoint(a1, a2, bottomLeft, bottomRight);
    const wxPoint iL = CalcLinesIntersectPoint(a1, a2, topLeft, bottomLeft);
    const wxPoint iT = CalcLinesIntersectPoint(a1, a2, topLeft, topRight);

    wxPoint first, last; // top-left and bottom-right corner pixels
    if (bDiagonal) {
        // Of the two crossings at one end, the one reached first from inside the picture counts:
        // the larger x at the left end, the smaller x at the right.
        first = iT.x > iL.x ? iT : iL;
        last = iB.x < iR.x ? iB : iR;
    } else {
        // On a rising diagonal the left crossing supplies left and bottom, the right one supplies
        // right and top, so the corners are put together from both.
        const wxPoint lower = iB.x > iL.x ? iB : iL;
        const wxPoint upper = iT.x < iR.x ? iT : iR;
        first = wxPoint(lower.x, upper.y);
        last = wxPoint(upper.x, lower.y);
    }
    return wxRect(first.x, first.y, last.x - first.x + 1, last.y - first.y + 1);
}
