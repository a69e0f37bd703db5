/*
 * Compares and prints codec records, and drives real windows with simulated mouse and keyboard
 * input. Input goes through the desktop, so a window must be shown before it is clicked or typed
 * into. ClickAt and PressKey set up a watcher, send the input, then run the event loop until the
 * target's command event has passed. The two finders search the window tree recursively.
 */
#include "tests/settings/SettingsTestHelpers.h"

#include "tests/gui/GuiTest.h"

#include <wx/eventfilter.h>
#include <wx/time.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <tuple>

namespace {
// The one list of fields that equality looks at: a field added to the record but not here would be
// ignored by comparisons. PrintTo names the same twelve, so a failed comparison shows the field
// that differs.
auto Fields(const tCodecParams& p)
{
    return std::make_tuple(p.iAudioBitrate, p.iAudioChannels, p.iAudioSampleRate, p.iVideoBitrate, p.iGopSize, p.iFps,
                           p.iWidth, p.iHeight, p.bAudioEnabled, p.eOutputCodec, p.ePictureFit, p.iSizeLimit);
}
} // namespace

bool operator==(const tCodecParams& a, const tCodecParams& b)
{
    return Fields(a) == Fields(b);
}

void PrintTo(const tCodecParams& p, std::ostream* os)
{
    *os << "{audio " << p.iAudioBitrate << " bit/s, " << p.iAudioChannels << " ch, " << p.iAudioSampleRate
        << " Hz, video " << p.iVideoBitrate << " bit/s, gop " << p.iGopSize << ", " << p.iFps << " fps, " << p.iWidth
        << "x" << p.iHeight << ", audio " << (p.bAudioEnabled ? "on" : "off") << ", kind " << p.eOutputCodec << ", fit "
        << p.ePictureFit << ", limit " << p.iSizeLimit << "}";
}

void ShowInTestFrame(wxWindow* pWindow)
{
    pWindow->SetPosition(wxPoint(10, 10));
    pWindow->SetSize(pWindow->GetBestSize());
    pWindow->Show();
    // The simulator clicks whatever is on top at a screen position, so the frame has to be in
    // front.
    TestParentFrame()->Raise();
    PumpEvents(200);
}

void SaveScreenshotIfAsked(const std::string& name)
{
    if (const char* pszDir = getenv("TESSALY_SCREENSHOT_DIR")) {
        PumpEvents(300);
        EXPECT_TRUE(SaveScreenshot(std::string(pszDir) + "/" + name + ".png")) << name;
    }
}

namespace {
// Notes a command event sent by one window, whichever handler gets it.
class CommandWatcher : public wxEventFilter {
public:
    // Filters see events application-wide, and the list holds a plain pointer to this object,
    // hence the removal in the destructor.
    explicit CommandWatcher(wxWindow* pSource) : m_pSource(pSource) { wxEvtHandler::AddFilter(this); }
    ~CommandWatcher() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        // Only the window itself counts as source; a command event whose event object is a child
        // or parent is ignored.
        if (event.IsCommandEvent() && event.GetEventObject() == m_pSource)
            m_bSeen = true;
        // Lets normal handling go on, so that watching changes nothing.
        return Event_Skip;
    }

    // Slow machines get a long grace; a missing event still fails the caller's checks.
    void Wait() const
    {
        // Gives up after 20 seconds, but polls in steps of 10 ms, so a quick event ends the wait
        // early.
        const wxLongLong giveUp = wxGetLocalTimeMillis() + 20000;
        while (!m_bSeen && wxGetLocalTimeMillis() < giveUp)
            PumpEvents(10);
        PumpEvents(100);
    }

private:
    wxWindow* m_pSource;
    bool m_bSeen = false;
};

wxPoint Centre(wxWindow* pWindow)
{
    return wxPoint(pWindow->GetClientSize().x / 2, pWindow->GetClientSize().y / 2);
}
} // namespace

void ClickAt(wxWindow* pWindow, wxPoint where, bool bWaitForCommand)
{
    // Must exist before the click, or a promptly handled event would be missed.
    CommandWatcher watcher(pWindow);
    wxUIActionSimulator sim;
    // The simulator takes screen coordinates, while callers give client ones.
    sim.MouseMove(pWindow->ClientToScreen(where == wxDefaultPosition ? Centre(pWindow) : where));
    PumpEvents(50);
    sim.MouseClick();
    // Pass false when a click may rightly cause no command event; waiting would then use up the
    // full 20 seconds.
    if (bWaitForCommand)
        watcher.Wait();
    else
        PumpEvents(100);
}

void PressKey(wxWindow* pWindow, int keyCode)
{
    CommandWatcher watcher(pWindow);
    wxUIActionSimulator sim;
    sim.MouseMove(pWindow->ClientToScreen(Centre(pWindow)));
    // Key presses go to the focused window, not to the one under the pointer.
    pWindow->SetFocus();
    PumpEvents(50);
    sim.Char(keyCode);
    watcher.Wait();
}

wxWindow* FindByLabel(wxWindow* pParent, const wxString& label, wxClassInfo* pClass)
{
    for (wxWindow* pChild : pParent->GetChildren()) {
        // Depth first: a child is tested before its own descendants, and those before its next
        // sibling. The label must match exactly, while classes derived from pClass also qualify.
        if (pChild->IsKindOf(pClass) && pChild->GetLabel() == label)
            return pChild;
        if (wxWindow* pFound = FindByLabel(pChild, label, pClass))
            return pFound;
    }
    return nullptr;
}

wxWindow* FindById(wxWindow* pParent, int id, wxClassInfo* pClass)
{
    for (wxWindow* pChild : pParent->GetChildren()) {
        if (pChild->IsKindOf(pClass) && pChild->GetId() == id)
            return pChild;
        if (wxWindow* pFound = FindById(pChild, id, pClass))
            return pFound;
    }
    return nullptr;
}
