// Responsiveness of the main window on a given video (run under an X server):
//   open  - from the path handed to the window (as by a file dialog, a drop or the command
//           line) until its first preview is shown; the file dialog's own time is not counted
//   open_gap - the longest pause of the window's event handling meanwhile
//   grab  - one preview after the current-time arrow jumped, at several times, until it shows
//   mid   - the same 0.47 s after each of those times
//   step  - the same after moves forward by 0.09 s from a whole second, within a key-frame
//           interval of a second or more
//   grab_gap - the longest pause of the window's event handling during those grabs
//   gap   - the longest pause of the window's event handling during a conversion
// Usage: preview_bench VIDEO OUTPUT.3gp   (prints "name milliseconds" lines)
#include "app/MainFrame.h"
#include "controls/RangeBarCtrl.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
// Confirms file dialogs with the next path; lets every other dialog run, except questions.
class Answers : public wxModalDialogHook {
public:
    explicit Answers(std::vector<wxString> paths) : m_Paths(std::move(paths)) { Register(); }
    ~Answers() override { Unregister(); }

protected:
    int Enter(wxDialog* pDialog) override
    {
        if (auto* pFile = dynamic_cast<wxFileDialog*>(pDialog)) {
            if (m_iNext >= m_Paths.size())
                return wxID_CANCEL;
            const wxString path = m_Paths[m_iNext++];
            pFile->SetPath(path);
            // GTK takes a save dialog's folder in the background.
            for (int i = 0; i < 200 && pFile->GetPath() != path; ++i) {
                wxYield();
                wxMilliSleep(10);
            }
            return wxID_OK;
        }
        if (pDialog->GetTitle() == "Export progress...")
            return wxID_NONE;
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

private:
    std::vector<wxString> m_Paths;
    size_t m_iNext = 0;
};

// Records the longest interval between ticks of a fast timer: how long the event loop was busy.
class GapMeter : public wxTimer {
public:
    void Notify() override
    {
        const long lNow = m_Watch.Time();
        m_lMaxGap = std::max(m_lMaxGap, lNow - m_lLast);
        m_lLast = lNow;
    }
    void Begin()
    {
        m_Watch.Start();
        m_lLast = 0;
        m_lMaxGap = 0;
        Start(5);
    }
    long MaxGap() const { return m_lMaxGap; }

private:
    wxStopWatch m_Watch;
    long m_lLast = 0;
    long m_lMaxGap = 0;
};

void Command(MainFrame* pFrame, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    pFrame->ProcessWindowEvent(event);
}

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: preview_bench VIDEO OUTPUT.3gp\n");
        return 2;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 1;
    const wxString video = wxString::FromUTF8(argv[1]);
    const wxString output = wxString::FromUTF8(argv[2]);
    int iResult = 0;
    {
        MainFrame* pFrame = new MainFrame();
        pFrame->Show();
        wxYield();
        Answers answers({output});

        GapMeter openGaps;
        openGaps.Begin();
        wxStopWatch open;
        pFrame->OpenInputFile(video);
        while (pFrame->IsOpeningInput()) {
            wxTheApp->Yield(true);
            wxMilliSleep(1);
        }
        printf("open %ld\nopen_gap_max %ld\n", open.Time(), openGaps.MaxGap());
        openGaps.Stop();

        auto* pRangeBar = dynamic_cast<RangeBarCtrl*>(wxWindow::FindWindowByName("rangeBar", pFrame));
        const double dDuration = pRangeBar->GetMediaTime();
        // Milliseconds from the arrow's move until its picture is shown.
        const auto moveTo = [&](double dTime) {
            pRangeBar->SetCurrentTime(dTime);
            wxCommandEvent moved(wxCURRENT_TIME_ARROW_MOVED, pRangeBar->GetId());
            moved.SetEventObject(pRangeBar);
            wxStopWatch grab;
            pRangeBar->ProcessWindowEvent(moved);
            while (!pFrame->IsPreviewUpToDate()) {
                wxTheApp->Yield(true);
                wxMilliSleep(1);
            }
            return grab.Time();
        };
        const auto report = [](const char* szName, std::vector<long> times) {
            std::sort(times.begin(), times.end());
            printf("%s_median %ld\n%s_max %ld\n", szName, times[times.size() / 2], szName, times.back());
        };
        GapMeter grabGaps;
        grabGaps.Begin();
        const double fractions[] = {0.1, 0.9, 0.3, 0.7, 0.5, 0.2, 0.8, 0.4, 0.6, 0.05};
        std::vector<long> grabs;
        for (double dFraction : fractions)
            grabs.push_back(moveTo(dDuration * dFraction));
        report("grab", grabs);
        std::vector<long> mids;
        for (double dFraction : fractions)
            mids.push_back(moveTo(dDuration * dFraction + 0.47));
        report("mid", mids);
        std::vector<long> steps;
        for (int i = 1; i <= 10; ++i)
            steps.push_back(moveTo(std::floor(dDuration * 0.5) + 0.02 + 0.09 * i));
        report("step", steps);
        printf("grab_gap_max %ld\n", grabGaps.MaxGap());
        grabGaps.Stop();

        Command(pFrame, 2002);
        GapMeter gaps;
        gaps.Begin();
        wxStopWatch convert;
        Command(pFrame, 2003);
        printf("convert %ld\ngap_max %ld\n", convert.Time(), gaps.MaxGap());
        gaps.Stop();
        iResult = grabs.empty() ? 1 : 0;
        pFrame->Destroy();
        wxYield();
    }
    wxEntryCleanup();
    return iResult;
}
