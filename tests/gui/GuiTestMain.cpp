/*
 * Starts wxWidgets by hand around the GoogleTest run, so tests can use real windows without the
 * app's main loop. The app and the shared parent frame exist before the first test and go after
 * the last; in between, events are handled when PumpEvents yields.
 */
#include "tests/gui/GuiTest.h"

#include "tests/support/Oracle.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <gmock/gmock.h>

#include <stdexcept>

namespace {
wxFrame* g_pParentFrame = nullptr;

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// A failed wx assertion fails the test instead of opening a dialog.
void ThrowingAssertHandler(const wxString& file, int line, const wxString& func, const wxString& cond,
                           const wxString& msg)
{
    throw std::logic_error(
        wxString::Format("wx assertion %s failed in %s (%s:%d): %s", cond, func, file, line, msg).ToStdString());
}
} // namespace

wxFrame* TestParentFrame()
{
    return g_pParentFrame;
}

void PumpEvents(int iMilliseconds)
{
    const wxLongLong end = wxGetLocalTimeMillis() + iMilliseconds;
    // Yields at least once, even for a wait of zero.
    do {
        wxYield();
        wxMilliSleep(5);
    } while (wxGetLocalTimeMillis() < end);
}

bool SaveScreenshot(const std::string& path)
{
    return RunCommand({"import", "-window", "root", path}).iExitCode == 0;
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    // Set before wxEntryStart, which then uses this app; wxEntryCleanup deletes it.
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        fprintf(stderr, "cannot start wxWidgets (is there a display?)\n");
        return 1;
    }
    wxSetAssertHandler(ThrowingAssertHandler);
    g_pParentFrame = new wxFrame(nullptr, wxID_ANY, "Tessaly tests", wxPoint(0, 0), wxSize(1200, 900));
    g_pParentFrame->Show();
    PumpEvents(200);

    const int iResult = RUN_ALL_TESTS();

    // Destroy defers deleting a top-level window, so events are pumped once more before shutdown.
    g_pParentFrame->Destroy();
    PumpEvents(50);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return iResult;
}
