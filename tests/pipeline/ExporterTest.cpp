#include "pipeline/gui/Exporter.h"

#include "tests/gui/GuiTest.h"
#include "tests/pipeline/OutputChecks.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Oracle.h"
#include "tests/support/TestClip.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <sys/resource.h>

namespace {

const wxRect wholePicture(0, 0, 320, 240);

std::string OutputPath(const std::string& name)
{
    return TempOutputDir() + "/exporter_" + name;
}

// A two-minute input: its conversion lasts seconds even on a fast machine, long enough to be
// cancelled midway and for the remaining time, shown in whole seconds after the first second of
// work, to show one (a 40-second input converted in 1.8 s, and the first estimate was under one).
const std::string& LongInput()
{
    static const std::string path = [] {
        const std::string p = TempOutputDir() + "/long_input.mp4";
        MakeTestClip(p, {"320x240", 25, 120});
        return p;
    }();
    return path;
}

// Runs `action` once from inside the dialog's modal loop, after `iMilliseconds`.
class OneShot : public wxTimer {
public:
    explicit OneShot(std::function<void()> action, int iMilliseconds = 1) : m_action(std::move(action))
    {
        StartOnce(iMilliseconds);
    }
    void Notify() override { m_action(); }

private:
    std::function<void()> m_action;
};

// Runs `check` every `iMilliseconds` from inside the dialog's modal loop until it returns true.
class Poll : public wxTimer {
public:
    Poll(std::function<bool()> check, int iMilliseconds) : m_check(std::move(check)) { Start(iMilliseconds); }
    void Notify() override
    {
        if (m_check())
            Stop();
    }

private:
    std::function<bool()> m_check;
};

Exporter* RunningExporter()
{
    return dynamic_cast<Exporter*>(wxWindow::FindWindowByName("ExportToFFMPEGDialog"));
}

TEST(Exporter, ConversionFinishes)
{
    const std::string output = OutputPath("finished.3gp");
    int iResult = -1;
    {
        Exporter exporter(TestParentFrame(), FixturePath("h264_aac_25.mp4"), output, ParamsForKind(OUTPUT_3GP),
                          wholePicture, 0.0, 3.0);
        EXPECT_EQ(exporter.GetTitle(), "Export progress...");
        iResult = exporter.Start();
    }
    EXPECT_EQ(iResult, EXPORT_FINISHED);
    EXPECT_NEAR(MeasureStream(output, "v:0").dDuration, 3.0, 0.2);
    EXPECT_EQ(DecodeErrors(output), "");
}

// A big output picture makes the conversion slow enough to look at and to cancel.
tCodecParams SlowParams()
{
    tCodecParams params = ParamsForKind(OUTPUT_3GP);
    params.iWidth = 1408;
    params.iHeight = 1152;
    params.iVideoBitrate = 2000000;
    return params;
}

TEST(Exporter, CancelLeavesAFinishedFile)
{
    const std::string output = OutputPath("cancelled.3gp");
    int iResult = -1;
    bool bSeenRunning = false;
    {
        Exporter exporter(TestParentFrame(), LongInput(), output, SlowParams(), wholePicture, 0.0, 0.0);
        OneShot cancel([&] {
            Exporter* pDialog = RunningExporter();
            ASSERT_NE(pDialog, nullptr);
            bSeenRunning = pDialog->IsModal();
            // A few pictures in the file before the user changes their mind.
            while (pDialog->IsModal() && dynamic_cast<wxGauge*>(pDialog->GetChildren()[0])->GetValue() < 20)
                PumpEvents(10);
            wxButton* pCancel = dynamic_cast<wxButton*>(pDialog->FindWindow(wxID_CANCEL));
            ASSERT_NE(pCancel, nullptr);
            EXPECT_EQ(pCancel->GetLabel(), "Cancel");
            // A real click, which the dialog must notice between its busy ticks.
            wxUIActionSimulator mouse;
            mouse.MouseMove(pCancel->GetScreenRect().GetPosition() + pCancel->GetSize() / 2);
            mouse.MouseClick();
        });
        iResult = exporter.Start();
    }
    EXPECT_TRUE(bSeenRunning);
    EXPECT_EQ(iResult, EXPORT_CANCELED);
    // The session was finished when the dialog went: a shorter, playable file.
    const tStreamSpan video = MeasureStream(output, "v:0");
    EXPECT_LT(video.dDuration, 30.0);
    EXPECT_EQ(DecodeErrors(output), "");
}

TEST(Exporter, ProgressTextShowsTheRemainingTime)
{
    wxString initialText, text;
    int iGauge = -1;
    {
        Exporter exporter(TestParentFrame(), LongInput(), OutputPath("watched.3gp"), SlowParams(), wholePicture, 0.0,
                          0.0);
        wxStaticText* pText = nullptr;
        wxGauge* pGauge = nullptr;
        for (wxWindow* pChild : exporter.GetChildren()) {
            if (auto* p = dynamic_cast<wxStaticText*>(pChild))
                pText = p;
            if (auto* p = dynamic_cast<wxGauge*>(pChild))
                pGauge = p;
        }
        ASSERT_TRUE(pText && pGauge);
        OneShot first([&] { initialText = pText->GetLabel(); });
        // The estimate comes after the first second of work; look at the dialog once it shows
        // (on a busy machine the first second may take longer), for at most half a minute.
        const wxLongLong start = wxGetLocalTimeMillis();
        Poll watch(
            [&] {
                text = pText->GetLabel();
                if (text == initialText && wxGetLocalTimeMillis() - start < 30000)
                    return false;
                iGauge = pGauge->GetValue();
                SaveScreenshot("exporter-progress.png");
                exporter.EndModal(wxID_CANCEL);
                return true;
            },
            100);
        exporter.Start();
    }
    EXPECT_EQ(initialText, "Remained time: ");
    EXPECT_TRUE(text.StartsWith("Remained time: ")) << text;
    EXPECT_GT(text.length(), initialText.length()) << text;
    EXPECT_GT(iGauge, 0);
    EXPECT_LT(iGauge, 1000);
}

TEST(Exporter, UnopenableInputFailsWithoutShowingTheDialog)
{
    bool bShown = false;
    Exporter exporter(TestParentFrame(), FixturePath("not_media.mp4"), OutputPath("never.3gp"),
                      ParamsForKind(OUTPUT_3GP), wholePicture, 0.0, 0.0);
    OneShot spy([&] { bShown = RunningExporter() && RunningExporter()->IsShown(); });
    EXPECT_EQ(exporter.Start(), EXPORT_FAILED);
    PumpEvents(20);
    EXPECT_FALSE(bShown);
    EXPECT_FALSE(exporter.IsShown());
    // The error box shows why below its message.
    EXPECT_EQ(exporter.GetFailureDetails(),
              "Invalid data found when processing input (" + FixturePath("not_media.mp4") + ")");
}

TEST(Exporter, AConversionWithoutAPictureFailsAndLeavesNoFile)
{
    const std::string output = OutputPath("empty_range.3gp");
    int iResult = -1;
    {
        Exporter exporter(TestParentFrame(), FixturePath("h264_aac_25.mp4"), output, ParamsForKind(OUTPUT_3GP),
                          wholePicture, 2.0, 2.0);
        iResult = exporter.Start();
    }
    EXPECT_EQ(iResult, EXPORT_FAILED);
    EXPECT_FALSE(wxFileExists(output));
}

// While it lives, files this process writes cannot grow past a size: a full disk midway.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t size)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{size, m_saved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

// The file that was there before stays as it was; the reason is the system's.
TEST(Exporter, WriteFailureMidwayIsAFailureNotACancel)
{
    const std::string& input = LongInput();
    const std::string output = OutputPath("disk_full.3gp");
    std::ofstream(output) << "earlier";
    int iResult = -1;
    bool bShown = false;
    wxString details;
    {
        const FileSizeLimit limit(64 * 1024);
        Exporter exporter(TestParentFrame(), input, output, ParamsForKind(OUTPUT_3GP), wholePicture, 0.0, 0.0);
        OneShot spy([&] { bShown = exporter.IsModal(); });
        iResult = exporter.Start();
        details = exporter.GetFailureDetails();
    }
    EXPECT_TRUE(bShown); // the failure came midway, not at the start
    EXPECT_EQ(iResult, EXPORT_FAILED);
    EXPECT_EQ(details, "File too large (" + output + ".part)");
    EXPECT_EQ(FileContent(output), "earlier");
    EXPECT_FALSE(wxFileExists(output + ".part"));
}

} // namespace
