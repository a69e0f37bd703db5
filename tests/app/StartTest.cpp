// Start: what it asks for first, what it refuses, and real conversions with their endings.
#include "controls/RangeBarCtrl.h"
#include "controls/SelectCropCtrl.h"
#include "tests/app/CaptionPattern.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/app/PreviewCheck.h"
#include "tests/app/ScreenCapture.h"
#include "tests/gui/GuiTest.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Oracle.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestClip.h"
#include "utils/Utilities.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <regex>

using ::testing::ElementsAre;

namespace {
const char* const szProgressTitle = "Export progress...";
const char* const szOpenQuestion = "Export finished: Do you want to open output file?";
const char* const szReplaceQuestion = "Replace file: The output file already exists. Do you want to replace it?";
const char* const szGStreamer3gp = "qtdemux name=d d.video_0 ! queue ! avdec_h263 ! fakesink";

double Duration(const std::string& path)
{
    const nlohmann::json probe = ProbeFile(path);
    if (probe.is_null() || !probe["format"].contains("duration"))
        return -1.0;
    return std::stod(probe["format"]["duration"].get<std::string>());
}

std::vector<std::string> StreamCodecs(const nlohmann::json& probe)
{
    std::vector<std::string> codecs;
    for (const nlohmann::json& stream : probe["streams"])
        codecs.push_back(stream["codec_name"].get<std::string>());
    return codecs;
}

// Share of the pixels inside the picture's inner 90 % that are clearly red.
double RedShare(const wxImage& image)
{
    const int iMarginX = image.GetWidth() / 20;
    const int iMarginY = image.GetHeight() / 20;
    int iRed = 0;
    int iAll = 0;
    for (int y = iMarginY; y < image.GetHeight() - iMarginY; ++y)
        for (int x = iMarginX; x < image.GetWidth() - iMarginX; ++x) {
            ++iAll;
            iRed += image.GetRed(x, y) > 180 && image.GetGreen(x, y) < 80 && image.GetBlue(x, y) < 80;
        }
    return iAll > 0 ? static_cast<double>(iRed) / iAll : 0.0;
}

// A one-minute video: long enough to cancel in the middle on any machine.
std::string LongVideo(int iSeconds = 60)
{
    const std::string path = TempOutputDir() + "/long_" + std::to_string(iSeconds) + "s.mp4";
    MakeTestClip(path, {"320x240", 25, iSeconds, true, "veryfast"});
    return path;
}

// Lets the progress dialog work until it has done something, then presses its Cancel button.
DialogScript::Answer CancelOnceStarted()
{
    return RunShown([](wxDialog& dialog) {
        wxGauge* pGauge = FindChild<wxGauge>(&dialog, "");
        ASSERT_NE(pGauge, nullptr);
        EXPECT_TRUE(WaitFor([pGauge] { return pGauge->GetValue() > 0; }));
        MouseClick(dialog.FindWindow(wxID_CANCEL));
    });
}

// The progress dialog runs the whole conversion on its own.
DialogScript::Answer LetItRun()
{
    return RunShown([](wxDialog& dialog) { EXPECT_TRUE(WaitFor([&dialog] { return !dialog.IsModal(); }, 300000)); });
}
} // namespace

class StartTest : public MainWindowFixture {
protected:
    std::vector<std::string> PressStart(DialogScript& script) { return ClickAndAnswer(Button(1003, "Start"), script); }
    // A minute of 720p in motion to this output, at the smallest 3GP picture and a size limit of
    // 300 kB less as many pages of its spin (10 kB each) as asked.
    void OpenTheMinuteWithALimit(const std::string& output, int iPagesDown);
};

TEST_F(StartTest, WithoutInputItOnlyAsksForOne)
{
    const std::string path = FixturePath("h264_aac_25.mp4");
    DialogScript script;
    script.Then(ChooseFile(path));
    EXPECT_THAT(PressStart(script), ElementsAre("Select input video file"));
    WaitUntilOpened();
    EXPECT_EQ(InputField()->GetValue(), wxString::FromUTF8(path));
    EXPECT_EQ(OutputField()->GetValue(), wxString::FromUTF8(ReplaceFileExt(path, "3gp")));
}

TEST_F(StartTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysYes)
{
    const std::string dir = TempOutputDir() + "/replace";
    const std::string input = CopyFixture("h264_aac_25.mp4", dir + "/clip.mp4");
    const std::string output = dir + "/clip.3gp";
    std::ofstream(output) << "an earlier result";
    OpenInput(input);
    ASSERT_EQ(OutputField()->GetValue(), wxString::FromUTF8(output));

    {
        DialogScript no;
        no.Then(Press(wxID_NO));
        EXPECT_THAT(PressStart(no), ElementsAre(szReplaceQuestion));
        EXPECT_EQ(no.Shown()[0].style & (wxYES_NO | wxNO_DEFAULT), wxYES_NO | wxNO_DEFAULT);
        EXPECT_EQ(no.Shown()[0].details, output);
        EXPECT_EQ(FileBytes(output), "an earlier result");
    }

    DialogScript yes;
    yes.Then(Press(wxID_YES)).Then(LetItRun()).Then(Press(wxID_CANCEL));
    EXPECT_THAT(PressStart(yes), ElementsAre(szReplaceQuestion, szProgressTitle, szOpenQuestion));
    EXPECT_EQ(ProbeFile(output)["streams"][0]["codec_name"], "h263");
    EXPECT_EQ(DecodeErrors(output), "");
}

// A name that is not UTF-8 (Latin-1, as old archives leave them), chosen in the dialog, stays the
// file system's bytes all the way: the file opens and its output is named alike beside it.
TEST_F(StartTest, AFileNamedInLatin1ConvertsBesideItself)
{
    const std::string dir = TempOutputDir() + "/latin1";
    const std::string input = CopyFixture("h264_aac_25.mp4", dir + "/caf\xe9.mp4");
    OpenInput(input);
    DialogScript script;
    script.Then(LetItRun()).Then(Press(wxID_CANCEL));
    EXPECT_THAT(PressStart(script), ElementsAre(szProgressTitle, szOpenQuestion));
    EXPECT_EQ(ProbeFile(dir + "/caf\xe9.3gp")["streams"][0]["codec_name"], "h263");
}

// Beside an input on a disc or a locked memory card nothing can be written: its output is
// offered, and written, where the user saved one last.
TEST_F(StartTest, AnInputOnAReadOnlyDiskConvertsWhereTheUserSavedLast)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a read-only tmpfs needs root";
    SmallDisk disc(TempOutputDir() + "/disc", "size=1m");
    ASSERT_TRUE(disc.bMounted);
    const std::string input = CopyFixture("h264_aac_25.mp4", disc.dir + "/clip.mp4");
    ASSERT_TRUE(disc.MakeReadOnly());
    const std::string saved = TempOutputDir() + "/saved";
    std::filesystem::create_directories(saved);
    OpenInput(FixturePath("tiny_clip.mp4"));
    ChooseOutput(saved + "/earlier.3gp");

    OpenInput(input);
    ASSERT_EQ(OutputField()->GetValue(), wxString::FromUTF8(saved + "/clip.3gp"));
    DialogScript script;
    script.Then(LetItRun()).Then(Press(wxID_CANCEL));
    EXPECT_THAT(PressStart(script), ElementsAre(szProgressTitle, szOpenQuestion));
    EXPECT_EQ(ProbeFile(saved + "/clip.3gp")["streams"][0]["codec_name"], "h263");
    EXPECT_EQ(FileBytes(input), FileBytes(FixturePath("h264_aac_25.mp4")));
}

// The kinds the settings dialog offers besides 3GP, each written and read back by others.
TEST_F(StartTest, EveryFamilyOfTheSettingsConverts)
{
    const struct {
        int iFamily;
        const char* szFormat;
        const char* szOutput;
        const char* szFormatName;
        const char* szVideo;
        const char* szAudio;
        const char* szGStreamer;
    } cases[] = {
        // The kind's extension would make the output the input itself: the name beside it.
        {1, "mp4 format", "clip (converted).mp4", "mov,mp4,m4a,3gp,3g2,mj2", "mpeg4", "aac",
         "qtdemux name=d d.video_0 ! queue ! avdec_mpeg4 ! fakesink"},
        {2, "flv format", "clip (converted).flv", "flv", "flv1", "mp3",
         "flvdemux name=d d.video ! queue ! avdec_flv ! fakesink"},
    };
    const std::string dir = TempOutputDir() + "/families";
    const std::string input = CopyFixture("h264_aac_25.mp4", dir + "/clip.mp4");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szFormat);
        OpenInput(input);
        ASSERT_THAT(ChooseKind(c.iFamily, c.szFormat), ElementsAre("Select codec parameters"));
        const std::string output = dir + "/" + c.szOutput;
        EXPECT_EQ(OutputField()->GetValue(), wxString::FromUTF8(output));
        // The caption follows the kind: 3GP would have made it 8 kHz mono.
        EXPECT_TRUE(Caption().Contains("  Samples Per Second: 44KHz,\n  Bitrate: 256Kb/s,\n  stereo\n")) << Caption();
        if (c.iFamily == 1) {
            EXPECT_TRUE(SaveScreenshot("main-window-mp4-output.png")); // for a person to look at
        }

        DialogScript script;
        script.Then(LetItRun()).Then(Press(wxID_CANCEL));
        EXPECT_THAT(PressStart(script), ElementsAre(szProgressTitle, szOpenQuestion));
        const nlohmann::json probe = ProbeFile(output);
        EXPECT_EQ(probe["format"]["format_name"], c.szFormatName);
        EXPECT_EQ(StreamCodecs(probe), (std::vector<std::string>{c.szVideo, c.szAudio}));
        EXPECT_EQ(DecodeErrors(output), "");
        EXPECT_TRUE(GStreamerPlays(output, c.szGStreamer));
    }
}

TEST_F(StartTest, TheSameFileForBothIsRefusedButALetterCaseDifferenceIsNot)
{
    const std::string dir = TempOutputDir();
    const std::string input = dir + "/Same.3gp";
    std::filesystem::copy_file(FixturePath("h263_amr.3gp"), input, std::filesystem::copy_options::overwrite_existing);
    const auto size = std::filesystem::file_size(input);
    OpenInput(input);
    ChooseOutput(input);

    DialogScript script;
    EXPECT_THAT(PressStart(script), ElementsAre("Error: Input and output file names is are identical."));
    EXPECT_EQ(script.Shown()[0].style & (wxOK | wxCENTRE), wxOK | wxCENTRE);
    EXPECT_EQ(std::filesystem::file_size(input), size);

    // Another name of the same file is refused too: the conversion would overwrite its input.
    const std::string link = dir + "/link to Same.3gp";
    std::filesystem::create_symlink(input, link);
    ChooseOutput(link);
    DialogScript linked;
    EXPECT_THAT(PressStart(linked), ElementsAre("Error: Input and output file names is are identical."));
    EXPECT_EQ(std::filesystem::file_size(input), size);

    ChooseOutput(dir + "/same.3gp");
    DialogScript other;
    other.Then(Press(wxID_CANCEL)).Then(Press(wxID_OK));
    EXPECT_THAT(PressStart(other), ElementsAre(szProgressTitle, "Message: Export canceled."));
}

TEST_F(StartTest, ConvertsTheSelectedRangeAndCropAndHandsTheFileToTheDesktop)
{
    const std::string output = TempOutputDir() + "/red part.3gp";
    OpenInput(FixturePath("quadrants.mp4"));
    ChooseOutput(output);
    // The red quadrant's inner part, the range from about 1 s to 2.5 s. The crop is not of the
    // output's shape: stretched, red fills the whole picture.
    ChooseStretch();
    ASSERT_TRUE(Caption().Contains("  Picture fit: Stretch\n")) << Caption();
    DragCropCornerTo(wxPoint(140, 100), wxSize(320, 240));
    DragBeginArrowTo(1.0);
    DragEndArrowTo(2.5);
    const wxRect crop = Preview()->GetCropRect();
    ASSERT_EQ(crop.GetPosition(), wxPoint(0, 0));
    ASSERT_LT(crop.GetRight(), 160);
    ASSERT_LT(crop.GetBottom(), 120);
    const double dRange = RangeBar()->GetSelectionEnd() - RangeBar()->GetSelectionStart();
    ASSERT_NEAR(dRange, 1.5, 0.2);

    DialogScript script;
    script.Then(LetItRun()).Then(Press(wxID_OK));
    EXPECT_THAT(PressStart(script), ElementsAre(szProgressTitle, szOpenQuestion));
    EXPECT_EQ(script.Shown()[1].style & (wxOK | wxCANCEL), wxOK | wxCANCEL);
    EXPECT_THAT(Opener().Calls(), ElementsAre(output));

    EXPECT_NEAR(Duration(output), dRange, 0.3);
    EXPECT_EQ(DecodeErrors(output), "");
    EXPECT_TRUE(GStreamerPlays(output, szGStreamer3gp));
    const nlohmann::json probe = ProbeFile(output);
    EXPECT_EQ(probe["streams"][0]["codec_name"], "h263");
    for (double dAt : {0.1, dRange / 2, dRange - 0.2})
        EXPECT_GT(RedShare(FfmpegFrame(output, dAt)), 0.95) << dAt;

    // Nothing of the window changed: Start again overwrites the same file.
    EXPECT_EQ(Preview()->GetCropRect(), crop);
    EXPECT_EQ(OutputField()->GetValue(), wxString::FromUTF8(output));
}

TEST_F(StartTest, ThePreviewGoesOnAfterAConversion)
{
    const std::string path = FixturePath("h264_aac_25.mp4");
    OpenInput(path);
    ChooseOutput(TempOutputDir() + "/then preview.3gp");
    const double dHalf = RangeBar()->GetCurrentTime();
    DialogScript script;
    script.Then(LetItRun()).Then(Press(wxID_CANCEL));
    ASSERT_THAT(PressStart(script), ElementsAre(szProgressTitle, szOpenQuestion));

    DragCurrentArrowTo(1.0);
    const double dNow = RangeBar()->GetCurrentTime();
    ASSERT_NEAR(dNow, 1.0, 0.1);
    const double dDifference = PreviewDifferenceFrom(*Preview(), path, dNow);
    EXPECT_LT(dDifference, 12.0);
    EXPECT_LT(dDifference * 2, PreviewDifferenceFrom(*Preview(), path, dHalf));
}

TEST_F(StartTest, StartWhileAFileOpensConvertsThatFile)
{
    OpenInput(FixturePath("h264_aac_25.mp4"));
    const std::string input = CopyFixture("quadrants.mp4", TempOutputDir() + "/opening/quadrants.mp4");
    DialogScript script;
    script.Then(LetItRun()).Then(Press(wxID_CANCEL));
    // The menu's command, at once: the first picture is not there yet.
    ASSERT_TRUE(Frame()->OpenInputFile(wxString::FromUTF8(input)));
    ASSERT_TRUE(Frame()->IsOpeningInput());
    Menu(2003);
    EXPECT_THAT(script.Texts(), ElementsAre(szProgressTitle, szOpenQuestion));
    const std::string output = ReplaceFileExt(wxString::FromUTF8(input), "3gp").utf8_string();
    EXPECT_EQ(OutputField()->GetValue(), wxString::FromUTF8(output));
    EXPECT_NEAR(std::stod(ProbeFile(output)["format"]["duration"].get<std::string>()),
                std::stod(ProbeFile(input)["format"]["duration"].get<std::string>()), 0.2);
}

TEST_F(StartTest, AnsweringCancelToTheQuestionLeavesTheFileAlone)
{
    const std::string output = TempOutputDir() + "/whole.3gp";
    OpenInput(FixturePath("h263_amr.3gp"));
    ChooseOutput(output);
    const double dMediaTime = RangeBar()->GetMediaTime();

    DialogScript script;
    script.Then(LetItRun()).Then(Press(wxID_CANCEL));
    EXPECT_THAT(PressStart(script), ElementsAre(szProgressTitle, szOpenQuestion));
    // Right after opening the whole file is selected.
    EXPECT_NEAR(Duration(output), dMediaTime, 0.3);
    EXPECT_TRUE(GStreamerPlays(output, szGStreamer3gp));
    PumpEvents(300);
    EXPECT_TRUE(Opener().Calls(0).empty());
}

TEST_F(StartTest, CancelGivesItsMessageAndAFinishedShorterFile)
{
    const std::string output = TempOutputDir() + "/cancelled.3gp";
    // Long enough that the cancel lands well before the end, however busy the machine.
    OpenInput(LongVideo(300));
    ChooseOutput(output);
    const double dMediaTime = RangeBar()->GetMediaTime();

    DialogScript script;
    script.Then(CancelOnceStarted()).Then(Press(wxID_OK));
    EXPECT_THAT(PressStart(script), ElementsAre(szProgressTitle, "Message: Export canceled."));
    EXPECT_EQ(script.Shown()[1].style & (wxOK | wxCENTRE), wxOK | wxCENTRE);

    const double dDuration = Duration(output);
    EXPECT_GT(dDuration, 0.0);
    EXPECT_LT(dDuration, dMediaTime - 2.0);
    EXPECT_EQ(DecodeErrors(output), "");
    EXPECT_TRUE(GStreamerPlays(output, szGStreamer3gp));
}

TEST_F(StartTest, ThePickedAudioTrackIsConverted)
{
    // two_audio_default_first.mkv: 440 Hz in the marked first track, 880 Hz in the second.
    const std::string output = TempOutputDir() + "/second track.3gp";
    OpenInput(FixturePath("two_audio_default_first.mkv"));
    ChooseOutput(output);
    PressKey(AudioTrackChoice(), WXK_DOWN);
    ASSERT_EQ(AudioTrackChoice()->GetSelection(), 1);

    DialogScript script;
    script.Then(LetItRun()).Then(Press(wxID_CANCEL));
    EXPECT_THAT(PressStart(script), ElementsAre(szProgressTitle, szOpenQuestion));
    const double dPicked = ToneEnergy(output, 880);
    EXPECT_GT(dPicked, 0.0);
    EXPECT_GT(dPicked, 100 * ToneEnergy(output, 440));
}

TEST_F(StartTest, AFailedConversionIsReported)
{
    // A folder where the output file should be: the output cannot be created.
    const std::string output = TempOutputDir() + "/taken.3gp";
    std::filesystem::create_directory(output);
    OpenInput(FixturePath("h264_aac_25.mp4"));
    ChooseOutput(output);
    DialogScript script;
    script.Then(Press(wxID_OK));
    EXPECT_THAT(PressStart(script), ElementsAre("Error: Can't export to video."));
    EXPECT_EQ(script.Shown()[0].style & (wxOK | wxCENTRE), wxOK | wxCENTRE);
    // Below the message: why, and which file.
    EXPECT_EQ(script.Shown()[0].details, "Is a directory (" + output + ")");
    EXPECT_TRUE(std::filesystem::is_directory(output));
}

TEST_F(StartTest, WithNoPictureInThePreviewTheWholePictureIsConverted)
{
    // The pictures end after 1 s, the sound after 3 s: at the end nothing is on screen.
    const std::string input = FixturePath("short_video_long_audio.mp4");
    ASSERT_THAT(OpenInput(input), ElementsAre("Select input video file"));
    const std::string output = TempOutputDir() + "/whole picture.3gp";
    ChooseOutput(output);
    DragCurrentArrowTo(RangeBar()->GetMediaTime());
    ASSERT_EQ(Preview()->GetCropRect(), wxRect());

    DialogScript script;
    script.Then(LetItRun()).Then(Press(wxID_CANCEL));
    EXPECT_THAT(PressStart(script), ElementsAre(szProgressTitle, szOpenQuestion));
    const wxImage converted = FfmpegFrame(output, 0.5);
    wxImage original = FfmpegFrame(input, 0.5);
    ASSERT_TRUE(converted.IsOk());
    ASSERT_TRUE(original.IsOk());
    original.Rescale(converted.GetWidth(), converted.GetHeight(), wxIMAGE_QUALITY_HIGH);
    EXPECT_LT(MeanDifference(converted, original), 12.0);
}

namespace {
// In the settings dialog: the smallest 3GP picture and the size limit turned on at the
// 300 kB it starts at, then as many pages down of the spin as asked; then OK.
DialogScript::Answer LimitTheSize(int iPagesDown)
{
    return RunShown([iPagesDown](wxDialog& dialog) {
        wxRadioButton* pSmallest = FindChild<wxRadioButton>(&dialog, "128x96");
        wxCheckBox* pLimited = FindChild<wxCheckBox>(&dialog, "At most");
        ASSERT_NE(pSmallest, nullptr);
        ASSERT_NE(pLimited, nullptr);
        MouseClick(pSmallest);
        MouseClick(pLimited);
        EXPECT_TRUE(WaitFor([&] { return pSmallest->GetValue() && pLimited->GetValue(); }));
        wxWindow* pKilobytes = dialog.FindWindow("SizeLimitPanel")->FindWindow(1001);
        ASSERT_NE(pKilobytes, nullptr);
        for (int i = 0; i < iPagesDown; ++i)
            PressKey(pKilobytes, WXK_PAGEDOWN);
        MouseClick(dialog.FindWindow(wxID_OK));
    });
}

double CaptionBytes(const std::smatch& match)
{
    const std::string unit = match[14];
    return std::stod(match[13]) * (unit == "MB" ? 1e6 : (unit == "kB" ? 1e3 : 1.0));
}
} // namespace

void StartTest::OpenTheMinuteWithALimit(const std::string& output, int iPagesDown)
{
    OpenInput(FixturePath("moving_720p_60s.mp4"));
    ChooseOutput(output);
    DialogScript settings;
    settings.Then(LimitTheSize(iPagesDown));
    ClickAndAnswer(Button(1002, "Change settings..."), settings);
}

// A minute of 720p in motion for a phone message: the caption expects the size before Start,
// and the file lands within 10 % under the limit and within 15 % of what was expected.
TEST_F(StartTest, ASizeLimitKeepsTheFileUnderItAsTheCaptionExpects)
{
    const std::string output = TempOutputDir() + "/limited.3gp";
    OpenTheMinuteWithALimit(output, 0);

    std::smatch caption;
    const std::string text = Caption().utf8_string();
    ASSERT_TRUE(std::regex_match(text, caption, CaptionPattern())) << text;
    EXPECT_EQ(caption[1], "128");
    EXPECT_EQ(caption[12], "about");
    EXPECT_EQ(caption[15], "300 kB");
    EXPECT_TRUE(SaveScreenshot("main-window-size-limit.png")); // for a person to look at

    DialogScript script;
    script.Then(LetItRun()).Then(Press(wxID_CANCEL));
    EXPECT_THAT(PressStart(script), ElementsAre(szProgressTitle, szOpenQuestion));
    const double dBytes = static_cast<double>(std::filesystem::file_size(output));
    EXPECT_LE(dBytes, 300000);
    EXPECT_GE(dBytes, 270000);
    EXPECT_NEAR(CaptionBytes(caption) / dBytes, 1.0, 0.15) << dBytes;
    EXPECT_EQ(DecodeErrors(output), "");
    EXPECT_TRUE(GStreamerPlays(output, szGStreamer3gp));
}

TEST_F(StartTest, ASizeLimitNoRateCanKeepIsRefusedAtStartAndWritesNothing)
{
    const std::string output = TempOutputDir() + "/refused.3gp";
    OpenTheMinuteWithALimit(output, 5);
    EXPECT_TRUE(Caption().EndsWith("Expected size: at least 254 kB (limit 250 kB)\n")) << Caption();

    DialogScript script;
    script.Then(Press(wxID_OK));
    EXPECT_THAT(PressStart(script),
                ElementsAre("Error: The size limit of 250 kB is too small for 60.0 s: at least 254 kB is needed."));
    EXPECT_FALSE(std::filesystem::exists(output));

    // Half the minute fits: the caption follows the range.
    DragEndArrowTo(30.0);
    EXPECT_TRUE(Caption().Contains("Expected size: about ")) << Caption();
    EXPECT_TRUE(Caption().EndsWith(" kB (limit 250 kB)\n")) << Caption();
}
