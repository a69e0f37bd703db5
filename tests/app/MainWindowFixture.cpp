/*
 * Drives a real main window with simulated mouse moves, clicks and keys, and answers its dialogs
 * from a DialogScript set up before the click that raises them. SetUp chooses a new settings
 * folder before it creates the frame, and the weak reference to that frame turns null once the
 * window is gone. The finders search the current frame at each call, so they still work after
 * ReopenWindow. Actions pump events so that the window can react, and slow work such as opening an
 * input is waited for by a condition.
 */
#include "tests/app/MainWindowFixture.h"

#include "controls/RangeBarCtrl.h"
#include "controls/SelectCropCtrl.h"
#include "tests/gui/GuiTest.h"
#include "tests/support/Fixtures.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/time.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace {
wxPoint ScreenCentre(wxWindow* pWindow)
{
    // wxUIActionSimulator moves the pointer in screen coordinates, so the rectangle has to be the
    // one on the screen.
    return pWindow->GetScreenRect().GetPosition() + pWindow->GetSize() / 2;
}
} // namespace

void MainWindowFixture::SetUp()
{
    // No test sees what an earlier one kept.
    static int iTest = 0;
    // The static counter runs through the whole process: the first test gets config-1, the next
    // config-2. The variable must be set before the window is created, or the window could start
    // from another folder.
    m_ConfigHome = TempOutputDir() + "/config-" + std::to_string(++iTest);
    wxSetEnv("XDG_CONFIG_HOME", wxString::FromUTF8(m_ConfigHome));
    ShowNewWindow();
}

void MainWindowFixture::ShowNewWindow()
{
    // wxWidgets deletes a top-level window itself, so the fixture holds only a weak reference and
    // never deletes the frame.
    m_pFrame = new MainFrame();
    m_pFrame->PlaceOnScreen();
    m_pFrame->Show(true);
    m_pFrame->Raise();
    PumpEvents(300);
}

void MainWindowFixture::ReopenWindow(const std::function<void()>& whileClosed)
{
    ASSERT_TRUE(m_pFrame);
    m_pFrame->Close();
    // Close does not delete the frame at once; that happens while events are pumped. Waiting for
    // the weak reference to clear ensures that whileClosed and the next window never overlap with
    // the old one.
    ASSERT_TRUE(WaitFor([this] { return !m_pFrame; }));
    if (whileClosed)
        whileClosed();
    // The settings folder is still the one from SetUp, so the new window finds what the old one
    // stored there.
    ShowNewWindow();
}

void MainWindowFixture::TearDown()
{
    // A test may have closed the window itself, which leaves the reference null. Otherwise Destroy
    // only schedules the deletion, and the pumping below carries it out before the next test.
    if (m_pFrame)
        m_pFrame->Destroy();
    PumpEvents(100);
}

wxTextCtrl* MainWindowFixture::InputField() const
{
    return dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("inputFile", Frame()));
}

wxTextCtrl* MainWindowFixture::OutputField() const
{
    return dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("outputFile", Frame()));
}

wxStaticText* MainWindowFixture::VideoInfo() const
{
    return dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("videoInfo", Frame()));
}

wxStaticText* MainWindowFixture::AudioInfo() const
{
    return dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("audioInfo", Frame()));
}

wxChoice* MainWindowFixture::AudioTrackChoice() const
{
    return dynamic_cast<wxChoice*>(wxWindow::FindWindowByName("audioTrack", Frame()));
}

wxString MainWindowFixture::Caption() const
{
    return wxWindow::FindWindowByName("formatCaption", Frame())->GetLabel();
}

SelectCropCtrl* MainWindowFixture::Preview() const
{
    return dynamic_cast<SelectCropCtrl*>(wxWindow::FindWindowByName("preview", Frame()));
}

RangeBarCtrl* MainWindowFixture::RangeBar() const
{
    return dynamic_cast<RangeBarCtrl*>(wxWindow::FindWindowByName("rangeBar", Frame()));
}

wxButton* MainWindowFixture::Button(int id, const wxString& label) const
{
    // Both "..." buttons share a label; their ids tell them apart.
    std::function<wxButton*(wxWindow*)> find = [&](wxWindow* pParent) -> wxButton* {
        // Depth first: a child is checked before its own children. The lambda calls itself through
        // find, which is why its type is written out.
        for (wxWindow* pChild : pParent->GetChildren()) {
            auto* pButton = dynamic_cast<wxButton*>(pChild);
            if (pButton && pButton->GetId() == id && pButton->GetLabel() == label)
                return pButton;
            if (wxButton* pFound = find(pChild))
                return pFound;
        }
        return nullptr;
    };
    return find(Frame());
}

bool WaitFor(const std::function<bool()>& condition, int iMilliseconds)
{
    const wxLongLong end = wxGetLocalTimeMillis() + iMilliseconds;
    while (!condition()) {
        // Asks once more after the deadline, so a condition that has just come true still counts.
        // One that holds from the start returns without pumping any events.
        if (wxGetLocalTimeMillis() > end)
            return condition();
        PumpEvents(20);
    }
    return true;
}

void MouseClick(wxWindow* pWindow)
{
    wxUIActionSimulator simulator;
    simulator.MouseMove(ScreenCentre(pWindow));
    PumpEvents(30);
    simulator.MouseClick();
    PumpEvents(100);
}

void PressKey(wxWindow* pWindow, int iKeyCode)
{
    wxUIActionSimulator simulator;
    simulator.MouseMove(ScreenCentre(pWindow));
    // A simulated key goes to whatever has the focus, so the focus change is pumped through before
    // the key is sent.
    pWindow->SetFocus();
    PumpEvents(50);
    simulator.Char(iKeyCode);
    PumpEvents(100);
}

void MouseDrag(const wxPoint& from, const wxPoint& to)
{
    wxUIActionSimulator simulator;
    simulator.MouseMove(from);
    PumpEvents(30);
    simulator.MouseDown();
    PumpEvents(30);
    const int iSteps = 8;
    for (int i = 1; i <= iSteps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the target despite
        // integer division. A drag of 100 pixels passes 12, 25, 37 and so on, and reaches 100 at
        // step 8.
        simulator.MouseMove(from + (to - from) * i / iSteps);
        PumpEvents(20);
    }
    simulator.MouseUp();
    PumpEvents(200);
}

std::vector<std::string> MainWindowFixture::ClickAndAnswer(wxWindow* pButton, DialogScript& script)
{
    MouseClick(pButton);
    EXPECT_TRUE(WaitFor([&script] { return script.IsFinished(); }));
    PumpEvents(50);
    return script.Texts();
}

void MainWindowFixture::Menu(int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(Frame());
    Frame()->ProcessWindowEvent(event);
    PumpEvents(50);
}

std::vector<std::string> MainWindowFixture::OpenInput(const std::string& path)
{
    DialogScript script;
    script.Then(ChooseFile(path));
    ClickAndAnswer(Button(1000, "..."), script);
    // The script is finished once the file is chosen, but a refusal message can come later. The
    // texts are therefore read again after this wait.
    WaitUntilOpened();
    return script.Texts();
}

void MainWindowFixture::WaitUntilOpened()
{
    // The window takes the input once its first picture is there (or refuses it then).
    EXPECT_TRUE(WaitFor([this] { return !Frame()->IsOpeningInput(); }));
    PumpEvents(50);
}

std::vector<std::string> MainWindowFixture::ChooseStretch()
{
    DialogScript script;
    script.Then(RunShown([](wxDialog& dialog) {
        wxRadioButton* pStretch = FindChild<wxRadioButton>(&dialog, "Stretch");
        ASSERT_NE(pStretch, nullptr);
        MouseClick(pStretch);
        EXPECT_TRUE(WaitFor([pStretch] { return pStretch->GetValue(); }));
        MouseClick(dialog.FindWindow(wxID_OK));
    }));
    return ClickAndAnswer(Button(1002, "Change settings..."), script);
}

void SwitchFamily(wxDialog& dialog, int iFamily)
{
    auto* pChoice = dynamic_cast<wxChoice*>(dialog.FindWindow(1001));
    ASSERT_NE(pChoice, nullptr);
    // Going from family 0 to 2 takes two Down presses. The limit of three ends the loop if the
    // keys have no effect, and the assertion below then reports it.
    for (int i = 0; i < 3 && pChoice->GetSelection() != iFamily; ++i)
        PressKey(pChoice, pChoice->GetSelection() < iFamily ? WXK_DOWN : WXK_UP);
    ASSERT_EQ(pChoice->GetSelection(), iFamily);
}

DialogScript::Answer PickKindAndConfirm(int iFamily, const std::string& format)
{
    // The format is captured by value because the answer runs when the dialog appears, after this
    // function has returned.
    return RunShown([iFamily, format](wxDialog& dialog) {
        SwitchFamily(dialog, iFamily);
        wxRadioButton* pFormat = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (pFormat = FindChild<wxRadioButton>(&dialog, format)) != nullptr; }))
            << format;
        MouseClick(pFormat);
        EXPECT_TRUE(WaitFor([pFormat] { return pFormat->GetValue(); }));
        MouseClick(dialog.FindWindow(wxID_OK));
    });
}

std::vector<std::string> MainWindowFixture::ChooseKind(int iFamily, const std::string& format)
{
    DialogScript script;
    script.Then(PickKindAndConfirm(iFamily, format));
    return ClickAndAnswer(Button(1002, "Change settings..."), script);
}

std::vector<std::string> MainWindowFixture::ChooseOutput(const std::string& path)
{
    DialogScript script;
    script.Then(ChooseFile(path));
    return ClickAndAnswer(Button(1001, "..."), script);
}

wxPoint MainWindowFixture::ArrowCentre(int iArrow) const
{
    const wxRect arrow =
        RangeBar()->CalcArrowRect(static_cast<RangeBarCtrl::DraggedArrow>(iArrow), RangeBar()->GetClientRect());
    return RangeBar()->ClientToScreen(arrow.GetPosition() + arrow.GetSize() / 2);
}

int MainWindowFixture::TimeToScreenX(double dSeconds) const
{
    const wxRect timeline = RangeBar()->CalcTimelineRect(RangeBar()->GetClientRect());
    // Measured against the visible part, so it also holds when zoomed. With 0 to 6 s visible on a
    // timeline 600 pixels wide at x 10, 1.5 s gives 10 + 150 = 160, then converted to the screen.
    const double dSpan = RangeBar()->GetVisibleEnd() - RangeBar()->GetVisibleStart();
    const int x = timeline.x + static_cast<int>((dSeconds - RangeBar()->GetVisibleStart()) / dSpan * timeline.width);
    return RangeBar()->ClientToScreen(wxPoint(x, 0)).x;
}

void MainWindowFixture::DragArrowTo(int iArrow, double dSeconds)
{
    const wxPoint from = ArrowCentre(iArrow);
    MouseDrag(from, wxPoint(TimeToScreenX(dSeconds), from.y));
}

void MainWindowFixture::DragCurrentArrowTo(double dSeconds)
{
    DragArrowTo(RangeBarCtrl::ARROW_CURRENT, dSeconds);
    // The picture is decoded meanwhile, and comes when it is done.
    EXPECT_TRUE(WaitFor([this] { return Frame()->IsPreviewUpToDate(); }));
}

void MainWindowFixture::DragBeginArrowTo(double dSeconds)
{
    DragArrowTo(RangeBarCtrl::ARROW_BEGIN, dSeconds);
}

void MainWindowFixture::DragEndArrowTo(double dSeconds)
{
    DragArrowTo(RangeBarCtrl::ARROW_END, dSeconds);
}

void MainWindowFixture::DragCropCornerTo(const wxPoint& picturePoint, const wxSize& pictureSize)
{
    SelectCropCtrl* pPreview = Preview();
    const wxRect image = pPreview->CalcImagePosition(pPreview->GetClientRect());
    const wxRect scaledCrop = pPreview->CalcScaledCropRect(image);
    const wxRect handle = SelectCropCtrl::CalcMovePointPosition(SelectCropCtrl::MP_BOTTOM_RIGHT, scaledCrop);
    // The drag moves the handle's drag point (the crop's last pixel), not the pointer, onto the target.
    const wxPoint grab = handle.GetPosition() + handle.GetSize() / 2;
    const wxPoint dragPoint(scaledCrop.GetRight(), scaledCrop.GetBottom());
    // Scales from picture pixels to the shown image: pixel 200 of a picture 320 wide, shown 640
    // wide, lies 400 pixels from the image's left edge.
    const wxPoint target(image.x + picturePoint.x * image.width / pictureSize.x,
                         image.y + picturePoint.y * image.height / pictureSize.y);
    // Moves the pointer by the distance the corner has to travel. A corner at x 639 with its
    // target at 400 shifts the grab point by -239, wherever on the handle it was taken.
    MouseDrag(pPreview->ClientToScreen(grab), pPreview->ClientToScreen(grab + (target - dragPoint)));
}
