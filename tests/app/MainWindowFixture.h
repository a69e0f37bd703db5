#pragma once
// A real main window on the screen, driven through the mouse like a user would.

#include "app/MainFrame.h"
#include "tests/app/DialogScript.h"
#include "tests/app/RecordingOpener.h"

#include <wx/weakref.h>
#include <wx/window.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

class wxButton;
class wxChoice;
class wxStaticText;
class wxTextCtrl;
class RangeBarCtrl;
class SelectCropCtrl;

// The first window of type T with this label among the parent's descendants, or null.
template <class T> T* FindChild(wxWindow* pParent, const wxString& label)
{
    for (wxWindow* pChild : pParent->GetChildren()) {
        auto* pFound = dynamic_cast<T*>(pChild);
        if (pFound && pFound->GetLabel() == label)
            return pFound;
        if (T* pDeeper = FindChild<T>(pChild, label))
            return pDeeper;
    }
    return nullptr;
}

// Pumps events until the condition holds or the time is up; the condition's last answer.
bool WaitFor(const std::function<bool()>& condition, int iMilliseconds = 30000);
// A real mouse click in the middle of the window.
void MouseClick(wxWindow* pWindow);
// A real mouse drag between two points of the screen, in small steps.
void MouseDrag(const wxPoint& from, const wxPoint& to);
// A real key press in the window, after giving it the focus.
void PressKey(wxWindow* pWindow, int iKeyCode);

// Switches the shown settings dialog to a family of its codec choice (0 3GP, 1 MP4, 2 Flash)
// from the keyboard, as a user would.
void SwitchFamily(wxDialog& dialog, int iFamily);
// In the shown settings dialog: the family, then the format on its page by a click, then OK.
DialogScript::Answer PickKindAndConfirm(int iFamily, const std::string& format);

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    MainFrame* Frame() const { return m_pFrame.get(); }
    // The settings folder of this test ($XDG_CONFIG_HOME), fresh for each test.
    const std::string& ConfigHome() const { return m_ConfigHome; }
    // Closes the window as the user would (it keeps its settings) and opens a new one, as the
    // next run of the program does; whileClosed runs in between.
    void ReopenWindow(const std::function<void()>& whileClosed = {});
    // Stands in for the desktop's opener during every test: nothing real gets opened.
    const RecordingOpener& Opener() const { return m_Opener; }
    wxTextCtrl* InputField() const;
    wxTextCtrl* OutputField() const;
    wxStaticText* VideoInfo() const;
    wxStaticText* AudioInfo() const;
    wxChoice* AudioTrackChoice() const;
    wxString Caption() const;
    SelectCropCtrl* Preview() const;
    RangeBarCtrl* RangeBar() const;
    // The button with this id and label somewhere in the window.
    wxButton* Button(int id, const wxString& label) const;

    // Clicks the button and waits until the script has answered every dialog; returns the texts
    // of the dialogs shown.
    std::vector<std::string> ClickAndAnswer(wxWindow* pButton, DialogScript& script);
    // A menu command, as the menu bar sends it.
    void Menu(int id);

    // Opens a fixture through the input "..." button; returns the texts of the dialogs shown.
    std::vector<std::string> OpenInput(const std::string& path);
    // Until the window has taken the input being opened, or refused it.
    void WaitUntilOpened();
    std::vector<std::string> ChooseOutput(const std::string& path);
    // Picks Stretch in the settings dialog by real clicks; returns the texts of the dialogs shown.
    std::vector<std::string> ChooseStretch();
    // Picks the output kind in the settings dialog; returns the texts of the dialogs shown.
    std::vector<std::string> ChooseKind(int iFamily, const std::string& format);
    // Drags the current-time arrow to the time, as near as a pixel allows.
    void DragCurrentArrowTo(double dSeconds);
    void DragBeginArrowTo(double dSeconds);
    void DragEndArrowTo(double dSeconds);
    // Drags the crop rectangle's bottom-right handle onto this picture pixel.
    void DragCropCornerTo(const wxPoint& picturePoint, const wxSize& pictureSize);

private:
    void ShowNewWindow();
    wxPoint ArrowCentre(int iArrow) const;
    int TimeToScreenX(double dSeconds) const;
    void DragArrowTo(int iArrow, double dSeconds);

    RecordingOpener m_Opener;
    std::string m_ConfigHome;
    wxWeakRef<MainFrame> m_pFrame;
};
