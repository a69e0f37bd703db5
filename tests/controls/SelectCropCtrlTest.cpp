/*
 * Checks how SelectCropCtrl places a picture in its window, keeps a crop rectangle in picture
 * pixels, and changes that rectangle when its handles or its inside are dragged. Two coordinate
 * systems meet here: crop rectangles count picture pixels, while handles and mouse moves count
 * window pixels. The fixture's window and picture give a scale of 1.25 between them, and most
 * expected numbers follow from it. Setting a picture resets the crop rectangle, so tests that need
 * a particular one set it afterwards. The drag tests compute the handle's position from the
 * control only after that.
 */
#include "controls/SelectCropCtrl.h"

#include "tests/controls/ControlsTestPanel.h"

#include <wx/image.h>

namespace {
// Makes a gradient with red rising to the right and green rising downwards. The division by the
// size keeps each value at 254 or less, and a width or height of 1 simply gives 0.
wxBitmap Picture(int iWidth, int iHeight)
{
    wxImage image(iWidth, iHeight);
    for (int y = 0; y < iHeight; ++y)
        for (int x = 0; x < iWidth; ++x)
            image.SetRGB(x, y, x * 255 / iWidth, y * 255 / iHeight, 128);
    return wxBitmap(image);
}

class SelectCropTest : public ControlsGuiTest {
protected:
    void SetUp() override
    {
        ControlsGuiTest::SetUp();
        // The window exceeds 400 by 300 by twice the 7-pixel margin, which makes the scale for a
        // 320 by 240 picture exactly 1.25 in both directions.
        m_pCrop = new SelectCropCtrl(m_pPanel, 0, wxPoint(10, 10), wxSize(414, 314), wxBORDER_NONE);
        m_pCrop->SetImage(Picture(320, 240)); // shown at (7, 7, 400, 300): 1.25 window pixels a pixel
        PumpEvents();
    }

    // The crop rectangle in window pixels, taken from the control's present state, so it changes
    // with each SetCropRect or SetImage.
    wxRect Scaled() const { return m_pCrop->CalcScaledCropRect(m_pCrop->CalcImagePosition(m_pCrop->GetClientRect())); }
    wxPoint HandleCentre(SelectCropCtrl::MovePoint movePoint) const
    {
        // A handle is 9 pixels wide, so the integer half of 4 gives its true middle pixel.
        const wxRect square = SelectCropCtrl::CalcMovePointPosition(movePoint, Scaled());
        return wxPoint(square.x + square.width / 2, square.y + square.height / 2);
    }

    SelectCropCtrl* m_pCrop = nullptr;
};
} // namespace

TEST_F(SelectCropTest, ImageRectangleScalesToFitOrCentres)
{
    // The smaller of the two scales wins: 640 by 240 gets 400 / 640 = 0.625, becomes 400 by 150
    // and is centred at 7 + (300 - 150) / 2 = 82. Without scaling the margin plays no part, and a
    // picture larger than the window gets a negative origin: (100 - 320) / 2 = -110.
    const struct {
        wxSize client, picture;
        bool bScale;
        wxRect expected;
    } cases[] = {
        // a 7-pixel margin keeps the corner handles inside the window
        {{414, 314}, {320, 240}, true, {7, 7, 400, 300}},       {{414, 314}, {640, 240}, true, {7, 82, 400, 150}},
        {{414, 314}, {240, 640}, true, {151, 7, 112, 300}},     {{414, 314}, {320, 240}, false, {47, 37, 320, 240}},
        {{100, 100}, {320, 240}, false, {-110, -70, 320, 240}},
    };
    for (const auto& c : cases) {
        m_pCrop->SetImage(Picture(c.picture.x, c.picture.y));
        if (c.bScale)
            m_pCrop->EnableScaleToFit();
        else
            m_pCrop->DisableScaleToFit();
        // The client rectangle is passed in, so other window sizes can be tried without resizing
        // the control.
        EXPECT_EQ(m_pCrop->CalcImagePosition(wxRect(c.client)), c.expected) << c.picture.x << "x" << c.picture.y;
    }
    m_pCrop->SetImage(wxNullBitmap);
    EXPECT_EQ(m_pCrop->CalcImagePosition(wxRect(0, 0, 414, 314)), wxRect());
}

TEST_F(SelectCropTest, CropRectangleFollowsPictureAndCropMode)
{
    EXPECT_EQ(m_pCrop->GetCropRect(), wxRect(0, 0, 320, 240)); // SetImage selects the whole picture

    m_pCrop->SetCropRect(wxRect(300, 200, 100, 100));
    EXPECT_EQ(m_pCrop->GetCropRect(), wxRect(300, 200, 20, 40)); // clipped to the picture
    m_pCrop->SetCropRect(wxRect(400, 300, 10, 10));
    // Only the size is compared; the position of an empty rectangle is left open.
    EXPECT_EQ(m_pCrop->GetCropRect().GetSize(), wxSize(0, 0)); // no overlap

    m_pCrop->SetCropRect(wxRect(10, 20, 30, 40));
    m_pCrop->DisableCrop();
    EXPECT_FALSE(m_pCrop->IsCropEnabled());
    // While cropping is off the whole picture is reported, but the stored rectangle survives and
    // comes back with EnableCrop.
    EXPECT_EQ(m_pCrop->GetCropRect(), wxRect(0, 0, 320, 240));
    m_pCrop->SetCropRect(wxRect(50, 50, 50, 50)); // not stored while disabled
    m_pCrop->EnableCrop();
    EXPECT_EQ(m_pCrop->GetCropRect(), wxRect(10, 20, 30, 40));

    m_pCrop->SetImage(Picture(64, 48));
    EXPECT_EQ(m_pCrop->GetCropRect(), wxRect(0, 0, 64, 48));

    m_pCrop->SetImage(wxNullBitmap);
    EXPECT_EQ(m_pCrop->GetCropRect(), wxRect());
    // With no picture there is nothing to clip against, so the rectangle stays empty.
    m_pCrop->SetCropRect(wxRect(1, 1, 5, 5));
    EXPECT_EQ(m_pCrop->GetCropRect(), wxRect());
}

TEST_F(SelectCropTest, SettersAndDefaults)
{
    EXPECT_TRUE(m_pCrop->IsScaleToFit());
    EXPECT_EQ(m_pCrop->GetBGColor(), wxColour(255, 255, 255, 255));
    m_pCrop->SetBGColor(wxColour(10, 20, 30));
    EXPECT_EQ(m_pCrop->GetBGColor(), wxColour(10, 20, 30));
    m_pCrop->DisableScaleToFit();
    EXPECT_FALSE(m_pCrop->IsScaleToFit());
}

TEST_F(SelectCropTest, HandlesSitOnTheScaledRectangle)
{
    const wxRect scaled = Scaled();
    // The frame is the scaled area drawn in by one pixel on each side: 7 to 8, and 400 to 398.
    EXPECT_EQ(scaled, wxRect(8, 8, 398, 298));
    m_pCrop->SetCropRect(wxRect(40, 40, 160, 120));
    // 7 + 40 * 1.25 + 1 = 58, and 160 * 1.25 - 2 = 198.
    EXPECT_EQ(Scaled(), wxRect(58, 58, 198, 148));

    const wxRect S(58, 58, 198, 148);
    const struct {
        SelectCropCtrl::MovePoint movePoint;
        wxPoint topLeft;
    } cases[] = {
        {SelectCropCtrl::MP_TOP_LEFT, {52, 52}},       {SelectCropCtrl::MP_TOP, {152, 52}},
        {SelectCropCtrl::MP_TOP_RIGHT, {252, 52}},     {SelectCropCtrl::MP_RIGHT, {252, 127}},
        {SelectCropCtrl::MP_BOTTOM_RIGHT, {252, 202}}, {SelectCropCtrl::MP_BOTTOM, {152, 202}},
        {SelectCropCtrl::MP_BOTTOM_LEFT, {52, 202}},   {SelectCropCtrl::MP_LEFT, {52, 127}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SelectCropCtrl::CalcMovePointPosition(c.movePoint, S), wxRect(c.topLeft, wxSize(9, 9)))
            << c.movePoint;
        // The offset of 4 is the middle of the 9 by 9 square, so each handle must be found at its
        // own centre.
        EXPECT_EQ(m_pCrop->GetMovePointFromMousePosition(c.topLeft + wxPoint(4, 4)), c.movePoint);
    }
    EXPECT_EQ(SelectCropCtrl::CalcMovePointPosition(SelectCropCtrl::MP_CENTER, S), S);

    // The top left handle covers 52 to 60 in both directions, so 60 hits it and 61 is already
    // inside. The frame ends at column 255, so 256 misses between two handles, while the top right
    // handle still reaches column 260.
    const struct {
        wxPoint point;
        SelectCropCtrl::MovePoint expected;
    } hits[] = {
        {{60, 60}, SelectCropCtrl::MP_TOP_LEFT}, // handles win over the inside
        {{61, 61}, SelectCropCtrl::MP_CENTER},     {{246, 196}, SelectCropCtrl::MP_CENTER},
        {{256, 156}, SelectCropCtrl::MP_NONE},     {{36, 36}, SelectCropCtrl::MP_NONE},
        {{260, 60}, SelectCropCtrl::MP_TOP_RIGHT}, {{261, 60}, SelectCropCtrl::MP_NONE},
    };
    for (const auto& h : hits)
        EXPECT_EQ(m_pCrop->GetMovePointFromMousePosition(h.point), h.expected) << h.point.x << "," << h.point.y;
}

TEST_F(SelectCropTest, PressAndReleaseWithoutMotionKeepsTheRectangle)
{
    m_pCrop->SetCropRect(wxRect(40, 40, 160, 120));
    for (auto movePoint : {SelectCropCtrl::MP_TOP_LEFT, SelectCropCtrl::MP_BOTTOM_RIGHT, SelectCropCtrl::MP_CENTER,
                           SelectCropCtrl::MP_LEFT}) {
        // The inside has no handle, so a window point within the frame and clear of all eight
        // handles is used.
        const wxPoint point = movePoint == SelectCropCtrl::MP_CENTER ? wxPoint(156, 126) : HandleCentre(movePoint);
        MoveTo(m_pCrop, point);
        Press();
        Release();
        // The rectangle must come back exactly, although the press works in window pixels and the
        // rectangle in picture pixels.
        EXPECT_EQ(m_pCrop->GetCropRect(), wxRect(40, 40, 160, 120)) << movePoint;
        EXPECT_FALSE(m_pCrop->HasCapture());
    }
}

TEST_F(SelectCropTest, DraggingHandlesAndTheInside)
{
    // Moves are divided by 1.25: for "inside", 25 and 50 become 20 and 40, so (40, 40) goes to
    // (60, 80). For "left past right" the right edge at 200 stays and the minimum of 24 puts the
    // left one at 176. For "bottom-left out" the left edge is 40 - 38.4 = 1.6, rounded to 2, and
    // the bottom is cut at 240.
    const struct {
        const char* name;
        SelectCropCtrl::MovePoint movePoint;
        wxPoint move; // window pixels
        wxRect expected;
    } cases[] = {
        // 1.25 window pixels a picture pixel; the opposite sides stay.
        {"bottom-right", SelectCropCtrl::MP_BOTTOM_RIGHT, {50, 25}, {40, 40, 199, 139}},
        {"top", SelectCropCtrl::MP_TOP, {0, -25}, {40, 20, 160, 140}},
        {"inside", SelectCropCtrl::MP_CENTER, {25, 50}, {60, 80, 160, 120}},
        // left edge past the right edge: 24 wide, right edge unmoved
        {"left past right", SelectCropCtrl::MP_LEFT, {330, 0}, {176, 40, 24, 120}},
        // top edge past the bottom edge: 24 high, bottom edge unmoved
        {"top past bottom", SelectCropCtrl::MP_TOP, {0, 300}, {40, 136, 160, 24}},
        // right edge past the left edge: the left edge stays and the minimum width holds
        {"right past left", SelectCropCtrl::MP_RIGHT, {-300, 0}, {40, 40, 24, 120}},
        // the inside stops with its right edge on the last picture column
        {"inside past right", SelectCropCtrl::MP_CENTER, {400, 0}, {160, 40, 160, 120}},
        {"inside past top-left", SelectCropCtrl::MP_CENTER, {-150, -110}, {0, 0, 160, 120}},
        // a corner dragged out of the picture is clipped to it
        {"bottom-left out", SelectCropCtrl::MP_BOTTOM_LEFT, {-48, 150}, {2, 40, 198, 200}},
    };
    for (const auto& c : cases) {
        // Every case starts from the same rectangle, so none builds on the result of the one
        // before.
        m_pCrop->SetCropRect(wxRect(40, 40, 160, 120));
        PumpEvents();
        const wxPoint from = c.movePoint == SelectCropCtrl::MP_CENTER ? wxPoint(156, 126) : HandleCentre(c.movePoint);
        Drag(m_pCrop, from, from + c.move);
        const wxRect r = m_pCrop->GetCropRect();
        EXPECT_EQ(r, c.expected) << c.name << ": " << r.x << "," << r.y << "," << r.width << "," << r.height;
        EXPECT_FALSE(m_pCrop->HasCapture());
    }
}

TEST_F(SelectCropTest, ProportionalCornerDragKeepsTheRatio)
{
    const wxRect start(40, 40, 160, 120);
    // Measured between corner pixels, hence the minus ones: 159 / 119, about 1.336.
    const double dRatio = double(start.width - 1) / (start.height - 1);
    // Which picture edge stops the corner depends on the ratio. For the top right, the 159 rows up
    // to the top allow only about 212 columns, which ends near 252, so the top is reached before
    // the right edge at 319.
    const struct {
        const char* name;
        SelectCropCtrl::MovePoint movePoint;
        wxPoint step; // six of these, far beyond the picture
        wxPoint fixed; // the opposite corner pixel, which stays
        int wxRect::*side; // with this field near iSide: the corner stopped at the picture edge
        int iSide;
    } cases[] = {
        {"top-right", SelectCropCtrl::MP_TOP_RIGHT, {40, -10}, {40, 159}, &wxRect::y, 1},
        {"bottom-right", SelectCropCtrl::MP_BOTTOM_RIGHT, {40, 10}, {40, 40}, &wxRect::height, 199}, // bottom 238
        {"top-left", SelectCropCtrl::MP_TOP_LEFT, {-10, -10}, {199, 159}, &wxRect::x, 0},
    };
    for (const auto& c : cases) {
        m_pCrop->SetCropRect(start);
        PumpEvents();
        const wxPoint from = HandleCentre(c.movePoint);
        MoveTo(m_pCrop, from);
        // Control goes down before the button and comes up after it, so the whole drag runs with
        // the modifier held.
        m_Simulator.KeyDown(WXK_CONTROL);
        Press();
        for (int i = 1; i <= 6; ++i)
            MoveTo(m_pCrop, from + c.step * i);
        Release();
        m_Simulator.KeyUp(WXK_CONTROL);
        PumpEvents();

        const wxRect r = m_pCrop->GetCropRect();
        // Picks the corner of the result that equals the expected one. If none of them does, the
        // bottom right corner is left and the next check fails with its position.
        const wxPoint corner = c.fixed == r.GetTopLeft() ? r.GetTopLeft()
            : c.fixed == r.GetBottomLeft()               ? r.GetBottomLeft()
                                                         : r.GetBottomRight();
        EXPECT_EQ(corner, c.fixed) << c.name;
        // The tolerance leaves room for rounding to whole pixels; at about 150 rows one pixel
        // changes the ratio by less than 0.01.
        EXPECT_NEAR(double(r.width - 1) / (r.height - 1), dRatio, 0.02) << c.name;
        EXPECT_NEAR(r.*c.side, c.iSide, 1) << c.name << ": " << r.x << "," << r.y << "," << r.width << "," << r.height;
        EXPECT_TRUE(wxRect(0, 0, 320, 240).Contains(r)) << c.name;
    }

    // Without the modifier the corner goes where the mouse goes.
    m_pCrop->SetCropRect(start);
    PumpEvents();
    const wxPoint from = HandleCentre(SelectCropCtrl::MP_TOP_RIGHT);
    Drag(m_pCrop, from, from + wxPoint(240, -60), 6);
    const wxRect r = m_pCrop->GetCropRect();
    // The move is 192 columns right and 48 rows up. Both leave the picture, so the corner is
    // clipped to its top right and the ratio is given up.
    EXPECT_EQ(r, wxRect(40, 0, 280, 160));
}

TEST_F(SelectCropTest, WithoutPictureOrCropTheMouseDoesNothing)
{
    m_pCrop->SetCropRect(wxRect(40, 40, 160, 120));
    m_pCrop->DisableCrop();
    Drag(m_pCrop, HandleCentre(SelectCropCtrl::MP_BOTTOM_RIGHT), wxPoint(100, 100));
    // Cropping is switched on again before the check, since a disabled crop reports the whole
    // picture and would hide a change.
    m_pCrop->EnableCrop();
    EXPECT_EQ(m_pCrop->GetCropRect(), wxRect(40, 40, 160, 120));
    EXPECT_FALSE(m_pCrop->HasCapture());

    m_pCrop->SetImage(wxNullBitmap);
    Drag(m_pCrop, wxPoint(156, 126), wxPoint(200, 200));
    EXPECT_FALSE(m_pCrop->HasCapture());
    EXPECT_EQ(m_pCrop->GetCropRect(), wxRect());
}

TEST_F(SelectCropTest, TinyWindowAndTinyPicturesAreSafe)
{
    // Before layout the window may be too small to show anything; painting must cope.
    auto* pTiny = new SelectCropCtrl(m_pPanel, 0, wxPoint(500, 10), wxSize(1, 1));
    pTiny->SetImage(Picture(320, 240));
    pTiny->Refresh();
    PumpEvents();
    EXPECT_EQ(pTiny->GetCropRect(), wxRect(0, 0, 320, 240));

    // A one-pixel-wide picture has no diagonal: a proportional drag is a free drag.
    m_pCrop->SetImage(Picture(1, 40));
    m_pCrop->Refresh();
    PumpEvents();
    const wxPoint from = HandleCentre(SelectCropCtrl::MP_BOTTOM_RIGHT);
    MoveTo(m_pCrop, from);
    m_Simulator.KeyDown(WXK_CONTROL);
    Press();
    MoveTo(m_pCrop, from + wxPoint(-20, -290));
    Release();
    m_Simulator.KeyUp(WXK_CONTROL);
    PumpEvents();
    // The picture is shown at 300 / 40 = 7.5, so 290 pixels up would leave about one row and the
    // minimum of 24 applies. The width cannot reach that minimum and stays at the picture's single
    // column.
    EXPECT_EQ(m_pCrop->GetCropRect().GetSize(), wxSize(1, 24));
}
