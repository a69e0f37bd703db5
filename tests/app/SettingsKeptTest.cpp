// What one run keeps for the next: the output settings, the folders, the recent files and the
// window's place; and what a damaged settings file does (nothing).
#include "tests/app/CaptionPattern.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/gui/GuiTest.h"
#include "tests/support/Fixtures.h"

#include <wx/log.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

using ::testing::ElementsAre;
using ::testing::EndsWith;

namespace {
const char* const szRecentGone = "Error: This file is no longer there; it has been taken off the recent files.";

// Takes what is logged while it lives, in place of the toolkit's message boxes; errors and
// warnings only.
class LogRecorder : public wxLog {
public:
    LogRecorder() : m_pPrevious(wxLog::SetActiveTarget(this)) {}
    ~LogRecorder() override { wxLog::SetActiveTarget(m_pPrevious); }
    const std::vector<std::string>& Messages() const { return m_Messages; }

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& message) override
    {
        if (level <= wxLOG_Warning)
            m_Messages.push_back(message.utf8_string());
    }

private:
    wxLog* m_pPrevious;
    std::vector<std::string> m_Messages;
};

} // namespace

class SettingsKeptTest : public MainWindowFixture {
protected:
    std::string SettingsFile() const { return ConfigHome() + "/tessaly/tessaly.conf"; }

    // The labels of File > Open Recent, newest first.
    std::vector<std::string> RecentMenu() const
    {
        wxMenuItem* pItem = Frame()->GetMenuBar()->FindItem(2008);
        std::vector<std::string> labels;
        if (!pItem || !pItem->GetSubMenu())
            return labels;
        for (wxMenuItem* pFile : pItem->GetSubMenu()->GetMenuItems())
            labels.push_back(pFile->GetItemLabelText().utf8_string());
        return labels;
    }

    // Opens the menu's entry as the menu does; returns the texts of the dialogs shown.
    std::vector<std::string> OpenRecent(int iEntry, DialogScript& script)
    {
        Menu(wxID_FILE1 + iEntry);
        EXPECT_TRUE(WaitFor([&script] { return script.IsFinished(); }));
        WaitUntilOpened();
        return script.Texts();
    }
};

TEST_F(SettingsKeptTest, TheNextRunHasTheSettingsFoldersAndPlaceOfThisOne)
{
    const std::string inputDir = TempOutputDir() + "/kept input";
    const std::string outputDir = TempOutputDir() + "/kept output";
    std::filesystem::create_directories(outputDir);
    const std::string input = CopyFixture("h264_aac_25.mp4", inputDir + "/clip.mp4");
    OpenInput(input);
    ASSERT_THAT(ChooseKind(1, "mov format"), ElementsAre("Select codec parameters"));
    ChooseStretch();
    ChooseOutput(outputDir + "/result.mov");
    // The settings' lines; the size to expect needs an input open.
    const wxString caption = Caption().Left(Caption().Find("Expected size: "));
    ASSERT_TRUE(caption.Contains("Picture fit: Stretch")) << caption;
    ASSERT_TRUE(Caption().Contains("\nExpected size: ")) << Caption();
    Frame()->SetSize(wxRect(120, 90, 1000, 700));
    PumpEvents(300);
    const wxRect place = Frame()->GetRect();

    ReopenWindow();

    EXPECT_EQ(Frame()->GetRect(), place);
    EXPECT_EQ(Caption(), caption);
    EXPECT_EQ(InputField()->GetValue(), "");
    EXPECT_EQ(OutputField()->GetValue(), "");
    DialogScript dialogs;
    dialogs.Then(Press(wxID_CANCEL)).Then(Press(wxID_CANCEL));
    Menu(2001);
    Menu(2002);
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[0].folder, inputDir);
    EXPECT_EQ(dialogs.Shown()[1].folder, outputDir);
    EXPECT_EQ(dialogs.Shown()[1].wildcard, "mov files (*.mov)|*.mov|All files (*.*)|*.*");
    // The kept kind names the next output.
    OpenInput(input);
    EXPECT_EQ(OutputField()->GetValue(), wxString::FromUTF8(inputDir + "/clip.mov"));
}

TEST_F(SettingsKeptTest, OpenRecentReopensAFileAndDropsOneThatIsGone)
{
    const std::string dir = TempOutputDir() + "/recent";
    const std::string first = CopyFixture("h264_aac_25.mp4", dir + "/first.mp4");
    const std::string second = CopyFixture("h263_amr.3gp", dir + "/second.3gp");
    OpenInput(first);
    OpenInput(second);
    ReopenWindow();
    ASSERT_THAT(RecentMenu(), ElementsAre(EndsWith("second.3gp"), EndsWith("first.mp4")));

    DialogScript none;
    EXPECT_TRUE(OpenRecent(1, none).empty());
    EXPECT_EQ(InputField()->GetValue(), wxString::FromUTF8(first));
    EXPECT_EQ(Frame()->GetTitle(), "first.mp4 - Tessaly");
    EXPECT_THAT(RecentMenu(), ElementsAre(EndsWith("first.mp4"), EndsWith("second.3gp")));

    std::filesystem::remove(second);
    DialogScript gone;
    gone.Then(Press(wxID_OK));
    EXPECT_THAT(OpenRecent(1, gone), ElementsAre(szRecentGone));
    EXPECT_EQ(gone.Shown()[0].details, second);
    EXPECT_EQ(InputField()->GetValue(), wxString::FromUTF8(first));
    EXPECT_THAT(RecentMenu(), ElementsAre(EndsWith("first.mp4")));
    ReopenWindow();
    EXPECT_THAT(RecentMenu(), ElementsAre(EndsWith("first.mp4")));
}

TEST_F(SettingsKeptTest, ADamagedOrForeignSettingsFileIsIgnored)
{
    const struct {
        const char* szName;
        std::string content; // none: a folder where the file should be
    } cases[] = {
        {"binary", std::string("\0\xff\xfe[[\x80\x81=\n\0\0[Output]\nKind=\xc3\x28", 24)},
        {"foreign",
         "{\"window\": [1, 2]}\n[Output\nKind=wmv\nWidth=abc\nHeight=99999999999999\nFps=-3\n"
         "PictureFit=7\nGopSize=1e9\n[Window]\nX=5000000\nY=-8\nWidth=-5\nHeight=0\n"
         "[RecentFiles]\nfile1=\nfile2=/nowhere/clip.mp4\n"},
        {"folder", ""},
    };
    LogRecorder log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        // Every dialog would be unexpected: a message about the file included.
        auto quiet = std::make_unique<DialogScript>();
        ReopenWindow([&] {
            std::filesystem::remove_all(SettingsFile());
            if (c.content.empty())
                std::filesystem::create_directories(SettingsFile());
            else
                std::ofstream(SettingsFile(), std::ios::binary) << c.content;
        });
        PumpEvents(200);
        EXPECT_THAT(quiet->Texts(), ::testing::IsEmpty());
        quiet.reset();
        // The first-run window: centred at its size, 3GP settings, no recent files.
        EXPECT_EQ(Frame()->GetSize(), wxSize(870, 620));
        std::smatch match;
        const std::string caption = Caption().utf8_string();
        ASSERT_TRUE(std::regex_match(caption, match, CaptionPattern())) << caption;
        EXPECT_EQ(match[3], "Fit");
        EXPECT_THAT(RecentMenu(), ::testing::IsEmpty());

        // What this run chooses is kept again, where a file can be written.
        ChooseStretch();
        DialogScript stillQuiet;
        ReopenWindow();
        PumpEvents(200);
        EXPECT_THAT(stillQuiet.Texts(), ::testing::IsEmpty());
        EXPECT_EQ(Caption().Contains("Picture fit: Stretch"), !c.content.empty()) << Caption();
    }
    // The last window too goes without a word.
    ReopenWindow();
    PumpEvents(200);
    EXPECT_THAT(log.Messages(), ::testing::IsEmpty());
}
