#pragma once
// A fresh panel in the test frame for each test, so controls get exactly the size they are given.

#include "tests/gui/GuiTest.h"

#include <wx/panel.h>
#include <wx/uiaction.h>

class ControlsGuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pPanel = new wxPanel(TestParentFrame(), wxID_ANY);
        TestParentFrame()->SendSizeEvent();
        PumpEvents();
    }
    void TearDown() override
    {
        m_pPanel->Destroy();
        PumpEvents();
    }

    // Real pointer input at a point of a window's client area.
    void MoveTo(wxWindow* pWindow, wxPoint point)
    {
        m_Simulator.MouseMove(pWindow->ClientToScreen(point));
        PumpEvents(30);
    }
    void Press()
    {
        m_Simulator.MouseDown();
        PumpEvents(30);
    }
    void Release()
    {
        m_Simulator.MouseUp();
        PumpEvents(30);
    }
    // Press at from, move in steps to to, release.
    void Drag(wxWindow* pWindow, wxPoint from, wxPoint to, int iSteps = 5)
    {
        MoveTo(pWindow, from);
        Press();
        for (int i = 1; i <= iSteps; ++i)
            MoveTo(pWindow, from + (to - from) * i / iSteps);
        Release();
    }

    wxPanel* m_pPanel = nullptr;
    wxUIActionSimulator m_Simulator;
};
