/*
 * Drives a RangeBarCtrl on a test panel and checks its times, its pixel geometry, its painted
 * labels and the events that mouse drags send. The fixture builds a new bar for each test, and its
 * helpers ask the bar where its strip and arrows are, so the mouse tests aim at whatever the
 * current times put on screen. Times therefore have to be set before a start point is computed.
 * The geometry test pins the same calculations to literal numbers, which keeps the helpers from
 * merely agreeing with the bar.
 */
#include "controls/RangeBarCtrl.h"

#include "tests/controls/ControlsTestPanel.h"

#include <wx/dcmemory.h>
#include <wx/sizer.h>

#include <cstring>

namespace {
// Exposes the label painter to draw it into a bitmap.
class TestRangeBar : public RangeBarCtrl {
public:
    using RangeBarCtrl::DrawTimeBar;
    using RangeBarCtrl::RangeBarCtrl;
};

// Holds one bar, 500 pixels wide and without a border, so client columns run from 0 to 499 and the
// literal positions in the tests count from there.
class RangeBarTest : public ControlsGuiTest {
protected:
    void SetUp() override
    {
        ControlsGuiTest::SetUp();
        // The base set-up has to come first, because the bar needs m_pPanel as its parent. The
        // height of -1 leaves the choice to the control, and the id 1006 is the one the drag test
        // expects back in an event.
        m_pBar = new TestRangeBar(m_pPanel, 1006, wxPoint(20, 20), wxSize(500, -1), wxBORDER_NONE);
        PumpEvents();
    }

    // A label row (text height plus 2) and an arrow row (19) lie both above and below the strip.
    // The remaining 8 are the strip's own 2 rows with a gap of 3 on either side.
    int Height() const { return 2 * (m_pBar->GetCharHeight() + 2 + 19) + 8; }
    wxRect Timeline() const { return m_pBar->CalcTimelineRect(m_pBar->GetClientRect()); }
    // The half width of 17 is 8 in integers, and an arrow rectangle starts 8 columns left of its
    // time, so the centre is exactly the column of that time. A drag from here by n pixels thus
    // ends n columns further, with no grab offset to subtract.
    wxPoint ArrowCentre(RangeBarCtrl::DraggedArrow arrow) const
    {
        const wxRect rect = m_pBar->CalcArrowRect(arrow, m_pBar->GetClientRect());
        return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
    }
    // Converts with the bar's present visible range, so a result is only comparable with times set
    // under that same range.
    double TimeAtX(int x) const { return m_pBar->TranslateFromXToTime(x, Timeline()); }

    // Owned by the panel, which destroys its child windows; the fixture must not delete it.
    TestRangeBar* m_pBar = nullptr;
};
} // namespace

TEST_F(RangeBarTest, StartsWithItsInitialTimesAndFixedHeight)
{
    EXPECT_DOUBLE_EQ(m_pBar->GetMediaTime(), 1.0);
    EXPECT_DOUBLE_EQ(m_pBar->GetSelectionStart(), 0.3);
    EXPECT_DOUBLE_EQ(m_pBar->GetSelectionEnd(), 0.7);
    EXPECT_DOUBLE_EQ(m_pBar->GetCurrentTime(), 0.5);
    EXPECT_TRUE(m_pBar->IsSendEventsOnlyOnEndDrag());
    EXPECT_EQ(m_pBar->GetArrowSize(), wxSize(17, 19));
    EXPECT_EQ(m_pBar->GetTimeBarHeight(), m_pBar->GetCharHeight() + 2);
    // Minimum and maximum share one height, so only the width may vary.
    EXPECT_EQ(m_pBar->GetMinSize(), wxSize(80, Height()));
    EXPECT_EQ(m_pBar->GetMaxSize(), wxSize(2048, Height()));
    EXPECT_EQ(m_pBar->GetSize(), wxSize(500, Height()));
}

TEST_F(RangeBarTest, SizersCannotStretchItPastItsLimits)
{
    auto* pSizer = new wxBoxSizer(wxVERTICAL);
    pSizer->Add(m_pBar, 1, wxEXPAND);
    const struct {
        wxSize panel, expected;
    } cases[] = {
        {{600, 400}, {600, Height()}},
        {{3000, 400}, {2048, Height()}},
    };
    for (const auto& c : cases) {
        // The sizer is not attached to the panel yet, so this call alone decides the space on
        // offer. Of 3000 columns the bar takes 2048, and the spare rows of the 400 stay unused in
        // both cases.
        pSizer->SetDimension(wxPoint(0, 0), c.panel);
        EXPECT_EQ(m_pBar->GetSize(), c.expected) << c.panel.x << "x" << c.panel.y;
    }
    // From here on the panel owns the sizer and derives its best size from it.
    m_pPanel->SetSizer(pSizer);
    // The minimum reaches the window that holds it.
    EXPECT_EQ(m_pPanel->GetBestSize(), wxSize(80, Height()));
}

TEST_F(RangeBarTest, SetMediaTimeSelectsEverything)
{
    // A media time of 0 is replaced by 1.0, so the span never becomes empty here, while a short
    // but positive 0.04 is kept. The current time lands in the middle, for example 60 for 120.
    const struct {
        double dTime, dExpected;
    } cases[] = {{0, 1.0}, {120, 120}, {0.04, 0.04}};
    for (const auto& c : cases) {
        m_pBar->SetMediaTime(c.dTime);
        EXPECT_DOUBLE_EQ(m_pBar->GetMediaTime(), c.dExpected);
        EXPECT_DOUBLE_EQ(m_pBar->GetSelectionStart(), 0);
        EXPECT_DOUBLE_EQ(m_pBar->GetSelectionEnd(), c.dExpected);
        EXPECT_DOUBLE_EQ(m_pBar->GetVisibleStart(), 0);
        EXPECT_DOUBLE_EQ(m_pBar->GetVisibleEnd(), c.dExpected);
        EXPECT_DOUBLE_EQ(m_pBar->GetCurrentTime(), c.dExpected / 2);
    }
}

TEST_F(RangeBarTest, SetSelectionOrdersClampsAndMovesTheCurrentTime)
{
    m_pBar->SetMediaTime(120); // current time 60
    // The ends arrive in reverse and are swapped to [10, 50]. The current time of 60 then lies
    // outside and is pulled back to the nearer end, 50.
    m_pBar->SetSelection(50, 10);
    EXPECT_DOUBLE_EQ(m_pBar->GetSelectionStart(), 10);
    EXPECT_DOUBLE_EQ(m_pBar->GetSelectionEnd(), 50);
    EXPECT_DOUBLE_EQ(m_pBar->GetCurrentTime(), 50);

    // This time the selection lies to the right of the current time, so 50 is raised to the start,
    // 80.
    m_pBar->SetSelection(80, 100);
    EXPECT_DOUBLE_EQ(m_pBar->GetCurrentTime(), 80);

    m_pBar->SetSelection(10, 30);
    m_pBar->FitToSelection(); // visible [7, 33]
    // Selections are limited to the visible range, not to the media time: [0, 100] shrinks to [7,
    // 33].
    m_pBar->SetSelection(0, 100);
    EXPECT_DOUBLE_EQ(m_pBar->GetSelectionStart(), 7);
    EXPECT_DOUBLE_EQ(m_pBar->GetSelectionEnd(), 33);

    m_pBar->SetCurrentTime(1000);
    EXPECT_DOUBLE_EQ(m_pBar->GetCurrentTime(), 33);
    m_pBar->SetCurrentTime(-5);
    EXPECT_DOUBLE_EQ(m_pBar->GetCurrentTime(), 7);
}

TEST_F(RangeBarTest, FitToSelectionZoomsWithAFifteenPercentMargin)
{
    // The margin is 15 percent of the selected length on each side: for 10 to 30 it is 3, which
    // gives 7 to 33. For 100 to 120 the right side would reach 123 and is cut to 120.
    const struct {
        double dStart, dEnd, dVisibleStart, dVisibleEnd;
    } cases[] = {
        {10, 30, 7, 33},
        {0, 0, 0, 0.12}, // empty selection: a thousandth of the media time
        {100, 120, 97, 120}, // clamped to the media time
        {0, 120, 0, 120},
    };
    for (const auto& c : cases) {
        // Resets the visible range to the whole media time. Without it the [7, 33] left by the
        // first case would clamp the next selection.
        m_pBar->SetMediaTime(120);
        m_pBar->SetSelection(c.dStart, c.dEnd);
        m_pBar->FitToSelection();
        EXPECT_DOUBLE_EQ(m_pBar->GetVisibleStart(), c.dVisibleStart) << c.dStart << "-" << c.dEnd;
        EXPECT_DOUBLE_EQ(m_pBar->GetVisibleEnd(), c.dVisibleEnd) << c.dStart << "-" << c.dEnd;
    }

    // Once the span is a second or less, zooming stops.
    m_pBar->SetMediaTime(120);
    m_pBar->SetSelection(0, 0);
    m_pBar->FitToSelection();
    // The first call has already shrunk the span to 0.12, so this second one must leave it as it
    // is.
    m_pBar->FitToSelection();
    EXPECT_DOUBLE_EQ(m_pBar->GetVisibleEnd(), 0.12);

    m_pBar->FitToMediaTime();
    EXPECT_DOUBLE_EQ(m_pBar->GetVisibleStart(), 0);
    EXPECT_DOUBLE_EQ(m_pBar->GetVisibleEnd(), 120);
}

TEST_F(RangeBarTest, GeometryOfTimelineArrowsAndHits)
{
    const int ch = m_pBar->GetCharHeight();
    const wxRect client(0, 0, 500, Height());
    const wxRect timeline = m_pBar->CalcTimelineRect(client);
    // The strip leaves 8 columns free on the left and 9 on the right, so a 17-pixel arrow centred
    // on either end (columns 8 and 490) still fits into the 500 columns.
    EXPECT_EQ(timeline, wxRect(8, ch + 2 + 19 + 3, 483, 2));

    m_pBar->SetMediaTime(120);
    m_pBar->SetSelection(30, 90);
    m_pBar->SetCurrentTime(45);
    // x = 8 + trunc(482 * (t - 0) / 120)
    EXPECT_EQ(m_pBar->CalcStartSelectionX(timeline), 8 + 120);
    // 482 * 90 / 120 is 361.5 and 482 * 45 / 120 is 180.75; both lose their fraction instead of
    // being rounded.
    EXPECT_EQ(m_pBar->CalcEndSelectionX(timeline), 8 + 361);
    EXPECT_EQ(m_pBar->CalcCurrentPositionX(timeline), 8 + 180);
    EXPECT_DOUBLE_EQ(m_pBar->TranslateFromXToTime(8, timeline), 0);
    EXPECT_DOUBLE_EQ(m_pBar->TranslateFromXToTime(8 + 483, timeline), 120);

    // The lower arrows begin on the second row of the strip and the current arrow ends on its
    // first row, so the two groups never share a row.
    const int iBelow = timeline.y + timeline.height - 1;
    const int iAbove = timeline.y - 19 + 1;
    EXPECT_EQ(m_pBar->CalcArrowRect(RangeBarCtrl::ARROW_BEGIN, client), wxRect(128 - 8, iBelow, 17, 19));
    EXPECT_EQ(m_pBar->CalcArrowRect(RangeBarCtrl::ARROW_END, client), wxRect(369 - 8, iBelow, 17, 19));
    EXPECT_EQ(m_pBar->CalcArrowRect(RangeBarCtrl::ARROW_CURRENT, client), wxRect(188 - 8, iAbove, 17, 19));
    EXPECT_EQ(m_pBar->CalcArrowRect(RangeBarCtrl::ARROW_NONE, client), wxRect());

    // Points sit on the last row or column of an arrow and one step past it: the current arrow
    // covers columns 180 to 196, so 188 + 8 hits and 188 + 9 misses.
    const struct {
        wxPoint point;
        RangeBarCtrl::DraggedArrow expected;
    } cases[] = {
        {{128, iBelow + 5}, RangeBarCtrl::ARROW_BEGIN}, {{369, iBelow + 18}, RangeBarCtrl::ARROW_END},
        {{188, iAbove}, RangeBarCtrl::ARROW_CURRENT},   {{188 + 8, iAbove + 18}, RangeBarCtrl::ARROW_CURRENT},
        {{188 + 9, iAbove}, RangeBarCtrl::ARROW_NONE},  {{250, iBelow + 5}, RangeBarCtrl::ARROW_NONE},
        {{128, iBelow + 19}, RangeBarCtrl::ARROW_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_pBar->GetArrowIdFromPoint(c.point, client), c.expected) << c.point.x << "," << c.point.y;

    // Begin and end arrows on top of each other: the end arrow wins.
    m_pBar->SetSelection(60, 60);
    // Setting 60 to 60 also pulls the current time from 45 to 60, so all three arrows stand at
    // column 8 + 241 = 249 and the row alone separates the current arrow from the others.
    EXPECT_EQ(m_pBar->GetArrowIdFromPoint(wxPoint(249, iBelow + 10), client), RangeBarCtrl::ARROW_END);
    EXPECT_EQ(m_pBar->GetArrowIdFromPoint(wxPoint(249, timeline.y), client), RangeBarCtrl::ARROW_CURRENT);
}

namespace {
// Leftmost and rightmost painted columns of the bitmap's row y (painted: not white).
std::pair<int, int> PaintedColumns(const wxBitmap& bitmap, int y)
{
    const wxImage image = bitmap.ConvertToImage();
    // A row with nothing painted returns -1 for both. Only the red channel is looked at, so a
    // colour with red of 250 or more counts as blank.
    int iFirst = -1, iLast = -1;
    for (int x = 0; x < image.GetWidth(); ++x)
        if (image.GetRed(x, y) < 250) {
            if (iFirst < 0)
                iFirst = x;
            iLast = x;
        }
    return {iFirst, iLast};
}
} // namespace

TEST_F(RangeBarTest, TimeLabelsStayInsideTheControl)
{
    const wxSize client = m_pBar->GetClientSize();
    // Paints one label on a white bitmap as large as the client area, so that any part falling
    // outside the control is missing from the picture.
    const auto draw = [&](const wxString& text, int x, int y, bool bAbove) {
        wxBitmap bitmap(client);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(m_pBar->GetFont());
        m_pBar->DrawTimeBar(dc, text, x, y, bAbove);
        // The bitmap has to be released from the DC before it is returned and read as an image.
        dc.SelectObject(wxNullBitmap);
        return bitmap;
    };
    wxCoord tw = 0, th = 0;
    m_pBar->GetTextExtent("1m 23s ", &tw, &th);
    // Height of the label. Rows at iMiddle + d / 2 run through its middle, where the rounded ends
    // reach out furthest.
    const int d = th + 4;
    const int iMiddle = client.y / 2;

    // At x = 0 the label moves right until its left circle starts at column 0.
    const auto left = PaintedColumns(draw("1m 23s ", 0, iMiddle, false), iMiddle + d / 2);
    EXPECT_LE(left.first, 1);
    // The width is checked too, because a label cut off at the edge would also start at column 0.
    EXPECT_NEAR(left.second - left.first + 1, (tw / 2) * 2 + d + 4, 2);

    // At the right end it stops at the last column, not beyond.
    const auto right = PaintedColumns(draw("1m 23s ", client.x - 1, iMiddle, false), iMiddle + d / 2);
    EXPECT_GE(right.second, client.x - 2);
    EXPECT_NEAR(right.second - right.first + 1, (tw / 2) * 2 + d + 4, 2);

    // A text narrower than 15 pixels gets the 15-pixel pill; an empty text reads "0s".
    wxCoord iNarrow = 0;
    m_pBar->GetTextExtent("1", &iNarrow, nullptr);
    // The case only means something if this font draws "1" narrower than the minimum; 15 / 2 * 2
    // gives the 14 used below.
    ASSERT_LE(iNarrow, 14);
    const auto narrow = PaintedColumns(draw("1", 200, iMiddle, false), iMiddle + d / 2);
    EXPECT_NEAR(narrow.second - narrow.first + 1, 14 + d + 4, 2);
    const wxImage empty = draw("", 200, iMiddle, false).ConvertToImage();
    const wxImage zero = draw("0s", 200, iMiddle, false).ConvertToImage();
    // Compares three bytes for each pixel, so the two labels must match in every colour value.
    EXPECT_EQ(0, std::memcmp(empty.GetData(), zero.GetData(), client.x * client.y * 3));

    // Labels above the strip and below it keep their whole height inside the control.
    const wxImage top = draw("5s ", 200, 0, true).ConvertToImage();
    // The anchor at row 0 leaves no room above it, so the label must have been moved down until
    // its first row is the control's first.
    EXPECT_LT(top.GetRed(200, 0), 250);
    const wxImage bottom = draw("5s ", 200, client.y, false).ConvertToImage();
    EXPECT_LT(bottom.GetRed(200, client.y - 1), 250);
}

TEST_F(RangeBarTest, DraggingTheCurrentArrowSendsOneEventAtTheEnd)
{
    m_pBar->SetMediaTime(100);
    PumpEvents();
    EventCounter current(m_pBar, wxCURRENT_TIME_ARROW_MOVED);
    EventCounter begin(m_pBar, wxBEGIN_TIME_ARROW_MOVED);
    EventCounter end(m_pBar, wxEND_TIME_ARROW_MOVED);

    const wxPoint from = ArrowCentre(RangeBarCtrl::ARROW_CURRENT);
    const wxPoint to = from + wxPoint(100, 0);
    MoveTo(m_pBar, from);
    Press();
    for (int i = 1; i <= 4; ++i)
        MoveTo(m_pBar, from + wxPoint(25 * i, 0));
    EXPECT_EQ(current.Count(), 0); // nothing while dragging
    Release();

    EXPECT_EQ(current.Count(), 1);
    EXPECT_EQ(current.LastId(), 1006);
    EXPECT_EQ(begin.Count() + end.Count(), 0);
    // The four moves of 25 pixels add up to the 100 of the target point.
    EXPECT_NEAR(m_pBar->GetCurrentTime(), TimeAtX(to.x), 1e-9);
    EXPECT_FALSE(m_pBar->HasCapture());
}

TEST_F(RangeBarTest, DraggingTheBeginArrowMovesTheSelectionStart)
{
    m_pBar->SetMediaTime(100);
    m_pBar->SetSelection(20, 80);
    m_pBar->SetCurrentTime(30);
    PumpEvents();
    EventCounter current(m_pBar, wxCURRENT_TIME_ARROW_MOVED);
    EventCounter begin(m_pBar, wxBEGIN_TIME_ARROW_MOVED);
    EventCounter end(m_pBar, wxEND_TIME_ARROW_MOVED);

    // Past the current time: the current arrow is pushed along.
    const wxPoint from = ArrowCentre(RangeBarCtrl::ARROW_BEGIN);
    // The start arrow goes from about 20 to about 45, well beyond the current time of 30.
    const wxPoint to = from + wxPoint(120, 0);
    Drag(m_pBar, from, to);

    EXPECT_EQ(begin.Count(), 1);
    EXPECT_EQ(end.Count(), 0);
    EXPECT_EQ(current.Count(), 1);
    EXPECT_NEAR(m_pBar->GetSelectionStart(), TimeAtX(to.x), 1e-9);
    EXPECT_DOUBLE_EQ(m_pBar->GetCurrentTime(), m_pBar->GetSelectionStart());
    EXPECT_DOUBLE_EQ(m_pBar->GetSelectionEnd(), 80);
}

TEST_F(RangeBarTest, DraggingTheEndArrowPastTheBeginArrowSwapsThem)
{
    m_pBar->SetMediaTime(100);
    m_pBar->SetSelection(40, 60);
    PumpEvents();
    EventCounter end(m_pBar, wxEND_TIME_ARROW_MOVED);
    EventCounter begin(m_pBar, wxBEGIN_TIME_ARROW_MOVED);

    const wxPoint from = ArrowCentre(RangeBarCtrl::ARROW_END);
    // Fifty columns into the strip is about 10, left of the start at 40. The old start becomes the
    // new end, yet the event stays that of the arrow that was grabbed.
    const wxPoint to(Timeline().x + 50, from.y);
    Drag(m_pBar, from, to, 1);

    EXPECT_EQ(end.Count(), 1);
    EXPECT_EQ(begin.Count(), 0);
    EXPECT_NEAR(m_pBar->GetSelectionStart(), TimeAtX(to.x), 1e-9);
    EXPECT_DOUBLE_EQ(m_pBar->GetSelectionEnd(), 40);
}

TEST_F(RangeBarTest, PressAndReleaseWithoutMotionChangesNothing)
{
    m_pBar->SetMediaTime(100);
    m_pBar->SetSelection(20, 80);
    PumpEvents();
    EventCounter current(m_pBar, wxCURRENT_TIME_ARROW_MOVED);
    EventCounter begin(m_pBar, wxBEGIN_TIME_ARROW_MOVED);

    for (RangeBarCtrl::DraggedArrow arrow : {RangeBarCtrl::ARROW_BEGIN, RangeBarCtrl::ARROW_CURRENT}) {
        MoveTo(m_pBar, ArrowCentre(arrow));
        Press();
        Release();
    }
    // The arrow for 20 stands on a whole column that converts back to about 19.9. An exact 20
    // shows that a press alone does not recompute the time from the mouse position.
    EXPECT_DOUBLE_EQ(m_pBar->GetSelectionStart(), 20);
    EXPECT_DOUBLE_EQ(m_pBar->GetSelectionEnd(), 80);
    EXPECT_DOUBLE_EQ(m_pBar->GetCurrentTime(), 50);
    EXPECT_EQ(begin.Count(), 1); // the begin arrow reports its drag even without motion
    EXPECT_EQ(current.Count(), 0);
}

TEST_F(RangeBarTest, ClickOnTheStripMovesTheCurrentTime)
{
    m_pBar->SetMediaTime(100);
    m_pBar->SetSelection(20, 80);
    PumpEvents();
    EventCounter current(m_pBar, wxCURRENT_TIME_ARROW_MOVED);
    EventCounter begin(m_pBar, wxBEGIN_TIME_ARROW_MOVED);
    EventCounter end(m_pBar, wxEND_TIME_ARROW_MOVED);
    const wxRect timeline = Timeline();

    // Outside the selection: the nearer end.
    MoveTo(m_pBar, wxPoint(timeline.x + 30, timeline.y));
    // The click falls at about 6, outside the selection of 20 to 80, so the current time becomes
    // 20.
    Press();
    Release();
    EXPECT_DOUBLE_EQ(m_pBar->GetCurrentTime(), 20);
    EXPECT_EQ(current.Count(), 1);

    // About 60, inside the selection, so the time of the clicked column is taken unchanged.
    const int x = timeline.x + timeline.width * 6 / 10;
    MoveTo(m_pBar, wxPoint(x, timeline.y));
    Press();
    Release();
    EXPECT_NEAR(m_pBar->GetCurrentTime(), TimeAtX(x), 1e-9);
    EXPECT_EQ(current.Count(), 2);
    EXPECT_EQ(begin.Count() + end.Count(), 0);
}

TEST_F(RangeBarTest, EventsDuringTheDragWhenAsked)
{
    m_pBar->SetMediaTime(100);
    m_pBar->SetSelection(20, 80);
    m_pBar->SetCurrentTime(30);
    m_pBar->SetSendEventsOnlyOnEndDrag(false);
    PumpEvents();
    EventCounter current(m_pBar, wxCURRENT_TIME_ARROW_MOVED);
    EventCounter begin(m_pBar, wxBEGIN_TIME_ARROW_MOVED);

    const wxPoint from = ArrowCentre(RangeBarCtrl::ARROW_BEGIN);
    MoveTo(m_pBar, from);
    Press();
    for (int i = 1; i <= 4; ++i)
        MoveTo(m_pBar, from + wxPoint(30 * i, 0));
    // Saved before the release, so that an extra event sent by the release would show up as a
    // difference.
    const int iBeginDuringDrag = begin.Count();
    Release();

    EXPECT_GE(iBeginDuringDrag, 4);
    EXPECT_EQ(begin.Count(), iBeginDuringDrag); // nothing more on release
    EXPECT_GE(current.Count(), 1); // the begin arrow pushed the current time
    EXPECT_DOUBLE_EQ(m_pBar->GetCurrentTime(), m_pBar->GetSelectionStart());
}
