// Naming the output: the extension follows the output kind; the settings dialog and the caption.
#include "tests/app/CaptionPattern.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/gui/GuiTest.h"
#include "tests/support/Fixtures.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <gmock/gmock.h>

#include <filesystem>

using ::testing::ElementsAre;

namespace {
const char* const szSettingsTitle = "Select codec parameters";

// Picks the 3G2 variant in the shown settings dialog and leaves it with the given button.
DialogScript::Answer Choose3G2AndPress(int iButton)
{
    // The button's id is captured by value, because the lambda runs only when the dialog is shown,
    // after this function has returned.
    return RunShown([iButton](wxDialog& dialog) {
        wxRadioButton* p3g2 = FindChild<wxRadioButton>(&dialog, "3g2 format");
        wxWindow* pButton = dialog.FindWindow(iButton);
        if (!p3g2 || !pButton) {
            ADD_FAILURE() << "no 3g2 choice or button " << iButton;
            // A modal dialog blocks its caller until it ends, so the failing path closes it as
            // well; otherwise the test would hang instead of failing.
            dialog.EndModal(wxID_CANCEL);
            return;
        }
        MouseClick(p3g2);
        // The button may be pressed only once the choice has taken the click; pressed earlier, it
        // could confirm the old format.
        EXPECT_TRUE(WaitFor([p3g2] { return p3g2->GetValue(); }));
        MouseClick(pButton);
    });
}
} // namespace

using OutputFileTest = MainWindowFixture;

// The steps share one window and build on each other, so their order matters: each one starts from
// the input and the output name that the step before it left behind.
TEST_F(OutputFileTest, OpeningNamesTheOutputAfterTheInputUnlessTheUserChoseOne)
{
    // A dot in the folder's name is no extension.
    const std::string dir = TempOutputDir() + "/naming.d";
    // The derived output lies beside its input, so copies in a folder of the test's own keep the
    // expected names free of whatever lies beside the fixtures.
    const std::string holiday = CopyFixture("h264_aac_25.mp4", dir + "/holiday.2024.mp4");
    const std::string phone = CopyFixture("h263_amr.3gp", dir + "/clip.3gp");
    // Reads the field anew at each call, so every check sees the name after the latest step.
    const auto output = [this] { return OutputField()->GetValue().utf8_string(); };

    OpenInput(holiday);
    // Only the last extension is exchanged: holiday.2024.mp4 keeps its ".2024" and becomes
    // holiday.2024.3gp.
    EXPECT_EQ(output(), dir + "/holiday.2024.3gp");
    // Named after itself the input would be its own output.
    OpenInput(phone);
    EXPECT_EQ(output(), dir + "/clip (converted).3gp");

    // Chosen for this input, the output stays while the same file is opened again...
    ChooseOutput(TempOutputDir() + "/mine.3gp");
    OpenInput(phone);
    EXPECT_EQ(output(), TempOutputDir() + "/mine.3gp");
    // ...but another input gets its own.
    OpenInput(holiday);
    EXPECT_EQ(output(), dir + "/holiday.2024.3gp");

    // One chosen with no input open is for the input opened next.
    Menu(2000);
    ChooseOutput(TempOutputDir() + "/first.3gp");
    OpenInput(holiday);
    // The same input gave holiday.2024.3gp above, so a different name here can only come from the
    // choice made before opening.
    EXPECT_EQ(output(), TempOutputDir() + "/first.3gp");
}

TEST_F(OutputFileTest, TheSaveDialogOpensAtTheOutputAndAsksBeforeReplacing)
{
    const std::string input = FixturePath("h264_aac_25.mp4");
    OpenInput(input);
    DialogScript script;
    // Cancel is answer enough: the checks read how the dialog was set up, which the script has
    // recorded.
    script.Then(Press(wxID_CANCEL));
    Menu(2002);
    // This has to be an ASSERT, since the lines below index the first entry, which does not exist
    // if no dialog came up.
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Shown()[0].folder, std::filesystem::path(input).parent_path().string());
    EXPECT_EQ(script.Shown()[0].fileName, "h264_aac_25.3gp");
    // The style is a set of bits, so the one flag is masked out instead of comparing the whole
    // value.
    EXPECT_TRUE(script.Shown()[0].style & wxFD_OVERWRITE_PROMPT);
}

TEST_F(OutputFileTest, TheSettingsOfferEveryFamilyAndCancelKeepsTheKind)
{
    OpenInput(FixturePath("h264_aac_25.mp4"));
    // Caption and name are taken before the dialog opens; after Cancel both must read the same,
    // although another family was picked in between.
    const wxString caption = Caption();
    const wxString output = OutputField()->GetValue();
    DialogScript script;
    script.Then(RunShown([](wxDialog& dialog) {
        // The main window's "..." button has the id 1001 too, so the search starts at the dialog.
        // The cast gives null both for a missing control and for one of another type.
        auto* pChoice = dynamic_cast<wxChoice*>(dialog.FindWindow(1001));
        ASSERT_NE(pChoice, nullptr);
        EXPECT_THAT(pChoice->GetStrings(), ElementsAre("3GP", "MP4", "Flash"));
        EXPECT_EQ(pChoice->GetSelection(), 0);
        // Index 1 is "MP4" in the list checked above. Its "mov format" button is the sign that the
        // switch has happened.
        SwitchFamily(dialog, 1);
        EXPECT_TRUE(WaitFor([&dialog] { return FindChild<wxRadioButton>(&dialog, "mov format") != nullptr; }));
        PumpEvents(200);
        EXPECT_TRUE(SaveScreenshot("settings-codec-choice.png")); // for a person to look at
        MouseClick(dialog.FindWindow(wxID_CANCEL));
    }));
    ClickAndAnswer(Button(1002, "Change settings..."), script);
    EXPECT_THAT(script.Texts(), ElementsAre(szSettingsTitle));
    EXPECT_EQ(Caption(), caption);
    EXPECT_EQ(OutputField()->GetValue(), output);
}

TEST_F(OutputFileTest, ANameWithoutExtensionGetsTheOneOfTheOutputKind)
{
    const std::string dir = TempOutputDir();
    DialogScript script;
    // The name is given without an extension. The kind is still the initial 3GP, so both the
    // filter and the completed name must say 3gp.
    script.Then(ChooseFile(dir + "/clip"));
    ClickAndAnswer(Button(1001, "..."), script);
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Shown()[0].text, "Select output video file");
    EXPECT_EQ(script.Shown()[0].wildcard, "3gp files (*.3gp)|*.3gp|All files (*.*)|*.*");
    EXPECT_EQ(OutputField()->GetValue(), wxString::FromUTF8(dir + "/clip.3gp"));

    // The next dialog offers the chosen name again.
    DialogScript again;
    // Cancel also shows that looking at the dialog again leaves the completed name as it is.
    again.Then(Press(wxID_CANCEL));
    Menu(2002);
    ASSERT_EQ(again.Shown().size(), 1u);
    EXPECT_EQ(again.Shown()[0].fileName, "clip.3gp");
    EXPECT_EQ(OutputField()->GetValue(), wxString::FromUTF8(dir + "/clip.3gp"));
}

TEST_F(OutputFileTest, AnotherExtensionStaysUntilTheSettingsAreConfirmed)
{
    const std::string dir = TempOutputDir();
    // A name that already has an extension is not completed, even if the extension does not fit
    // the kind: clip.avi stays, where a bare clip would become clip.3gp.
    ChooseOutput(dir + "/clip.avi");
    EXPECT_EQ(OutputField()->GetValue(), wxString::FromUTF8(dir + "/clip.avi"));

    DialogScript script;
    // OK is pressed with nothing changed in the dialog, so confirming alone is what turns clip.avi
    // into clip.3gp.
    script.Then(Press(wxID_OK));
    ClickAndAnswer(Button(1002, "Change settings..."), script);
    EXPECT_THAT(script.Texts(), ElementsAre(szSettingsTitle));
    EXPECT_EQ(OutputField()->GetValue(), wxString::FromUTF8(dir + "/clip.3gp"));
}

TEST_F(OutputFileTest, Choosing3G2TurnsTheNameInto3g2AndCancelKeepsIt)
{
    const std::string dir = TempOutputDir();
    ChooseOutput(dir + "/movie.3gp");
    const wxString caption = Caption();

    {
        DialogScript script;
        // Both rounds pick 3G2 and differ only in the button, so a changed name can come only from
        // OK.
        script.Then(Choose3G2AndPress(wxID_CANCEL));
        Menu(2005);
        EXPECT_THAT(script.Texts(), ElementsAre(szSettingsTitle));
        EXPECT_EQ(OutputField()->GetValue(), wxString::FromUTF8(dir + "/movie.3gp"));
        EXPECT_EQ(Caption(), caption);
    }
    {
        DialogScript script;
        script.Then(Choose3G2AndPress(wxID_OK));
        ClickAndAnswer(Button(1002, "Change settings..."), script);
        EXPECT_THAT(script.Texts(), ElementsAre(szSettingsTitle));
        EXPECT_EQ(OutputField()->GetValue(), wxString::FromUTF8(dir + "/movie.3g2"));
    }
    // The kind is now 3G2: its extension is the one offered.
    DialogScript script;
    script.Then(ChooseFile(dir + "/next"));
    ClickAndAnswer(Button(1001, "..."), script);
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Shown()[0].wildcard, "3g2 files (*.3g2)|*.3g2|All files (*.*)|*.*");
    EXPECT_EQ(OutputField()->GetValue(), wxString::FromUTF8(dir + "/next.3g2"));
}

// No input is opened and no output chosen here. Putting the extension on an empty name would leave
// a bare ".3gp" in the field, which Start could take for a file name.
TEST_F(OutputFileTest, ConfirmedSettingsLeaveAnEmptyNameEmpty)
{
    DialogScript script;
    script.Then(Press(wxID_OK));
    ClickAndAnswer(Button(1002, "Change settings..."), script);
    EXPECT_THAT(script.Texts(), ElementsAre(szSettingsTitle));
    EXPECT_EQ(OutputField()->GetValue(), "");
    // regex_match accepts only a match of the entire text, so the caption must be complete even
    // without an input.
    EXPECT_TRUE(std::regex_match(Caption().utf8_string(), CaptionPattern()));
}

TEST_F(OutputFileTest, TheCaptionDescribesTheParametersDerivedFromTheInput)
{
    OpenInput(FixturePath("h264_aac_25.mp4"));
    std::smatch match;
    // The match keeps iterators into this string, not copies, so the caption needs a variable that
    // outlives the checks on the groups.
    std::string caption = Caption().utf8_string();
    ASSERT_TRUE(std::regex_match(caption, match, CaptionPattern())) << caption;
    // 3GP audio is always AMR-NB, 8 kHz mono.
    EXPECT_EQ(match[8], "8");
    EXPECT_EQ(match[10], "mono");
    EXPECT_LE(std::stoi(match[4]), 15);

    OpenInput(FixturePath("video_only.mp4"));
    // Assigning the new caption invalidates the groups of the first match; they may be read again
    // only after the next regex_match.
    caption = Caption().utf8_string();
    ASSERT_TRUE(std::regex_match(caption, match, CaptionPattern())) << caption;
    // This group spans the whole audio part with its line break, so a single line must stand in
    // place of the rate, bitrate and channel lines.
    EXPECT_EQ(match[7], "Audio not present\n");
}

TEST_F(OutputFileTest, TheCaptionOfAPhoneVideoHasElevenLines)
{
    OpenInput(FixturePath("h263_amr.3gp"));
    // Comparing the whole text also pins down the order of the lines, the indents and the commas,
    // which searching for single parts would let slip.
    EXPECT_EQ(Caption(),
              "Video settings:\n"
              "  Resolution: 176x144\n"
              "  Picture fit: Fit\n"
              "  FPS: 15\n"
              "  Bitrate: 128Kb/s\n"
              "  Quality: 15\n"
              "Audio settings:\n"
              "  Samples Per Second: 8KHz,\n"
              "  Bitrate: 12Kb/s,\n"
              "  mono\n"
              "Expected size: about 91 kB\n")
        << Caption();
}

TEST_F(OutputFileTest, SwitchingAudioOffInTheSettingsShowsInTheCaption)
{
    OpenInput(FixturePath("h264_aac_25.mp4"));
    // The input must start with sound, or the missing audio at the end would say nothing about the
    // check box.
    ASSERT_TRUE(Caption().Contains("Audio settings:\n"));
    DialogScript script;
    script.Then(RunShown([](wxDialog& dialog) {
        wxCheckBox* pEnabled = FindChild<wxCheckBox>(&dialog, "Enabled");
        ASSERT_NE(pEnabled, nullptr);
        MouseClick(pEnabled);
        // A click toggles the box, so the wait is for the unchecked state before OK takes it over.
        EXPECT_TRUE(WaitFor([pEnabled] { return !pEnabled->GetValue(); }));
        MouseClick(dialog.FindWindow(wxID_OK));
    }));
    ClickAndAnswer(Button(1002, "Change settings..."), script);
    EXPECT_THAT(script.Texts(), ElementsAre(szSettingsTitle));
    // The searched text runs across three lines, which proves that nothing of the old audio block
    // is left between the quality and the expected size.
    EXPECT_TRUE(Caption().Contains("  Quality: 15\nAudio not present\nExpected size: ")) << Caption();
}

TEST_F(OutputFileTest, ThePictureFitChosenInTheSettingsShowsAndOutlivesTheNextInput)
{
    OpenInput(FixturePath("h264_aac_25.mp4"));
    // The fit must not be Stretch beforehand, or the checks below would pass without the user's
    // choice having any effect.
    ASSERT_TRUE(Caption().Contains("  Picture fit: Fit\n")) << Caption();
    EXPECT_THAT(ChooseStretch(), ElementsAre(szSettingsTitle));
    EXPECT_TRUE(Caption().StartsWith("Video settings:\n  Resolution: 352x288\n  Picture fit: Stretch\n")) << Caption();

    // A new input brings new sizes and rates, but the fit is the user's choice. With its track
    // choice shown, the caption has the least room.
    OpenInput(FixturePath("two_audio_default_first.mkv"));
    EXPECT_TRUE(Caption().Contains("  Picture fit: Stretch\n")) << Caption();
    wxWindow* pCaption = wxWindow::FindWindowByName("formatCaption", Frame());
    ASSERT_NE(pCaption, nullptr);
    // A control lower than its best size would cut off the caption's last lines, though its text
    // would still read as complete.
    EXPECT_GE(pCaption->GetSize().y, pCaption->GetBestSize().y);
}
