#pragma once
// Helpers for tests with real windows (the binary runs under Xvfb, see GuiTestMain.cpp).

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <string>

// The shown top-level frame that tests use as the parent of the windows they create.
wxFrame* TestParentFrame();

// Lets the event loop and the X server catch up (input simulation, repaints).
void PumpEvents(int iMilliseconds = 50);

// Saves a screenshot of the whole screen as a PNG (ImageMagick's import), for a person to look at.
bool SaveScreenshot(const std::string& path);

// Counts the events of one type that reach a window while the counter lives.
class EventCounter {
public:
    EventCounter(wxEvtHandler* pHandler, wxEventType type) : m_pHandler(pHandler), m_Type(type)
    {
        m_pHandler->Bind(type, &EventCounter::OnEvent, this);
    }
    ~EventCounter() { m_pHandler->Unbind(m_Type, &EventCounter::OnEvent, this); }
    EventCounter(const EventCounter&) = delete;
    EventCounter& operator=(const EventCounter&) = delete;

    int Count() const { return m_iCount; }
    int LastId() const { return m_iLastId; }
    void Clear() { m_iCount = 0; }

private:
    void OnEvent(wxEvent& event)
    {
        ++m_iCount;
        m_iLastId = event.GetId();
        event.Skip();
    }

    wxEvtHandler* m_pHandler;
    wxEventType m_Type;
    int m_iCount = 0;
    int m_iLastId = wxID_ANY;
};
