// Opening an input: its properties, the first preview, the time line; refusals; the preview
// following the current-time arrow; zoom.
#include "controls/RangeBarCtrl.h"
#include "controls/SelectCropCtrl.h"
#include "tests/app/CaptionPattern.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/app/PreviewCheck.h"
#include "tests/gui/GuiTest.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Oracle.h"

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <gmock/gmock.h>

#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::StartsWith;

namespace {
const char* const szOpenTitle = "Select input video file";
const char* const szCantOpen = "Error: Can't open this video file. File can be corrupt or it's format unsupported.";

struct OpenCase {
    const char* szFixture;
    const char* szVideo; // the video line up to the duration
    const char* szAudio;
    wxSize picture;
    const char* szOutputSize; // the 3GP size the record takes, at most CIF
    int iVideoKbps; // the bit rate that suits that size
};

void PrintTo(const OpenCase& c, std::ostream* pOut)
{
    *pOut << c.szFixture;
}

// Whether the file chooser of the dialog lists a file of that name under the filter it shows,
// as GTK itself judges (the toolkit is loaded with the window; two of its calls need no headers).
bool IsListedByChooserFilter(wxDialog& dialog, const char* szName)
{
    struct FilterInfo {
        int iContains;
        const char* szFilename;
        const char* szUri;
        const char* szDisplayName;
        const char* szMimeType;
    };
    using GetFilter = void* (*)(void*);
    using Filter = int (*)(void*, const FilterInfo*);
    static const auto getFilter = reinterpret_cast<GetFilter>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_get_filter"));
    static const auto filter = reinterpret_cast<Filter>(dlsym(RTLD_DEFAULT, "gtk_file_filter_filter"));
    constexpr int kDisplayName = 1 << 2; // GTK_FILE_FILTER_DISPLAY_NAME, what patterns match
    const FilterInfo info{kDisplayName, nullptr, nullptr, szName, nullptr};
    void* pFilter = getFilter && filter ? getFilter(dialog.GetHandle()) : nullptr;
    return pFilter && filter(pFilter, &info);
}
} // namespace

class OpenInputTest : public MainWindowFixture, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenInputTest, ShowsPropertiesFirstPictureAndTimeLine)
{
    const OpenCase& c = GetParam();
    const std::string path = FixturePath(c.szFixture);
    ASSERT_THAT(OpenInput(path), ElementsAre(szOpenTitle));

    EXPECT_EQ(InputField()->GetValue(), wxString::FromUTF8(path));
    const double dDuration = RangeBar()->GetMediaTime();
    // The whole media, to its last frame.
    EXPECT_NEAR(dDuration, std::stod(ProbeFile(path)["format"]["duration"].get<std::string>()), 1e-3);
    EXPECT_EQ(VideoInfo()->GetLabel(), wxString::Format("%s\n%.2lf sec", c.szVideo, dDuration));
    EXPECT_EQ(AudioInfo()->GetLabel(), c.szAudio);
    EXPECT_FALSE(AudioTrackChoice()->IsShown()); // one audio track or none: nothing to pick

    EXPECT_EQ(RangeBar()->GetSelectionStart(), 0.0);
    EXPECT_EQ(RangeBar()->GetSelectionEnd(), dDuration);
    EXPECT_EQ(RangeBar()->GetCurrentTime(), dDuration / 2);

    EXPECT_TRUE(Preview()->IsCropEnabled());
    EXPECT_TRUE(Preview()->IsScaleToFit());
    EXPECT_EQ(Preview()->GetCropRect(), wxRect(c.picture));

    // Fresh parameters from the input, within what 3GP allows and phones play: the size, at most
    // CIF, with a bit rate for it, quality 15, audio as the input has it.
    std::smatch match;
    const std::string caption = Caption().utf8_string();
    ASSERT_TRUE(std::regex_match(caption, match, CaptionPattern())) << caption;
    EXPECT_EQ(match[1].str() + "x" + match[2].str(), c.szOutputSize);
    EXPECT_EQ(std::stoi(match[5]), c.iVideoKbps);
    EXPECT_EQ(match[6], "15");
    EXPECT_EQ(match[7] == "Audio not present\n", std::string(c.szAudio) == "Audio not present") << caption;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, OpenInputTest,
    ::testing::Values(
        OpenCase{"h264_aac_25.mp4", "320x240, 25 fps", "2 channel(s)\n44100Hz", {320, 240}, "352x288", 384},
        OpenCase{"h264_aac_2997.mp4", "320x240, 29 fps", "2 channel(s)\n48000Hz", {320, 240}, "352x288", 384},
        OpenCase{"video_only.mp4", "320x240, 25 fps", "Audio not present", {320, 240}, "352x288", 384},
        OpenCase{"h263_amr.3gp", "176x144, 15 fps", "1 channel(s)\n8000Hz", {176, 144}, "176x144", 128},
        OpenCase{"mpeg2_mp2.ts", "320x240, 25 fps", "2 channel(s)\n48000Hz", {320, 240}, "352x288", 384},
        OpenCase{"odd_size_pcm.avi", "174x142, 25 fps", "1 channel(s)\n8000Hz", {174, 142}, "176x144", 128},
        OpenCase{"sub_qcif.mp4", "128x96, 15 fps", "Audio not present", {128, 96}, "128x96", 64},
        OpenCase{"tiny_clip.mp4", "160x120, 25 fps", "1 channel(s)\n44100Hz", {160, 120}, "176x144", 128},
        // Rounded up to 4CIF and 16CIF today's way, then capped.
        OpenCase{"camera_720p.mp4", "1280x720, 30 fps", "2 channel(s)\n48000Hz", {1280, 720}, "352x288", 384},
        OpenCase{"camera_1080p.mp4", "1920x1080, 30 fps", "Audio not present", {1920, 1080}, "352x288", 384},
        // Shown as players show them: turned upright, anamorphic pixels made square.
        OpenCase{"quad_rot90.mp4", "180x320, 25 fps", "Audio not present", {180, 320}, "352x288", 384},
        OpenCase{"anamorphic_mpeg2.mpg", "512x288, 25 fps", "Audio not present", {512, 288}, "352x288", 384}));

using InputFileTest = MainWindowFixture;

TEST_F(InputFileTest, APhoneClipStoredSidewaysIsPreviewedUpright)
{
    OpenInput(FixturePath("quad_rot90.mp4"));
    EXPECT_TRUE(SaveScreenshot("main-window-portrait.png")); // for a person to look at
    // ffmpeg turns the picture by the display matrix too.
    EXPECT_LT(PreviewDifferenceFrom(*Preview(), FixturePath("quad_rot90.mp4"), RangeBar()->GetCurrentTime()), 12.0);
}

TEST_F(InputFileTest, AFileCutShortShowsWhatItHoldsAndSaysSo)
{
    OpenInput(FixturePath("truncated_faststart_50.mp4"));
    const double dDuration = RangeBar()->GetMediaTime();
    EXPECT_GT(dDuration, 2.5);
    EXPECT_LT(dDuration, 3.5); // the file announces 6 s
    EXPECT_EQ(VideoInfo()->GetLabel(), wxString::Format("320x240, 25 fps\n%.2lf sec (file cut short)", dDuration));
}

TEST_F(InputFileTest, TheFirstPreviewIsTheFrameAtHalfTheDuration)
{
    const std::string path = FixturePath("h264_aac_25.mp4");
    OpenInput(path);
    const double dHalf = RangeBar()->GetMediaTime() / 2;
    EXPECT_LT(PreviewDifferenceFrom(*Preview(), path, dHalf), 12.0);
}

// The window goes on while a file opens: the input before stays until the new one's first
// picture is there. A file opened meanwhile takes the place of the one being opened, and
// Start waits for it.
TEST_F(InputFileTest, TheWindowTakesTheInputOnceItsFirstPictureIsThere)
{
    const std::string first = FixturePath("h264_aac_25.mp4");
    const std::string second = FixturePath("quadrants.mp4");
    OpenInput(first);
    ASSERT_TRUE(Frame()->OpenInputFile(wxString::FromUTF8(second)));
    EXPECT_TRUE(Frame()->IsOpeningInput());
    EXPECT_TRUE(wxIsBusy()); // the busy cursor
    EXPECT_EQ(InputField()->GetValue(), wxString::FromUTF8(first));
    WaitUntilOpened();
    EXPECT_FALSE(wxIsBusy());
    EXPECT_EQ(InputField()->GetValue(), wxString::FromUTF8(second));
    EXPECT_EQ(Frame()->GetTitle(), "quadrants.mp4 - Tessaly");
    EXPECT_LT(PreviewDifferenceFrom(*Preview(), second, RangeBar()->GetMediaTime() / 2), 12.0);

    DialogScript script;
    ASSERT_TRUE(Frame()->OpenInputFile(wxString::FromUTF8(FixturePath("moving_720p_60s.mp4"))));
    ASSERT_TRUE(Frame()->OpenInputFile(wxString::FromUTF8(first)));
    WaitUntilOpened();
    EXPECT_FALSE(wxIsBusy());
    EXPECT_TRUE(script.Shown().empty());
    EXPECT_EQ(InputField()->GetValue(), wxString::FromUTF8(first));
    EXPECT_NEAR(RangeBar()->GetMediaTime(), 6.0, 0.05);
    EXPECT_LT(PreviewDifferenceFrom(*Preview(), first, RangeBar()->GetMediaTime() / 2), 12.0);
}

TEST_F(InputFileTest, TheDialogListsVideoTypesAndOffersTheOpenFile)
{
    const std::string path = FixturePath("h264_aac_25.mp4");
    OpenInput(path);
    DialogScript script;
    // What GTK's chooser itself lists under the filter it starts with.
    std::vector<std::string> listed;
    script.Then([&](wxDialog& dialog) {
        for (const char* szName :
             {"clip.mp4", "MVI_0042.MOV", "GOPR0001.MP4", "VIDEO0001.3GP", "Holiday.Avi", "capture.wmv", "film.VOB",
              "00001.MTS", "MOV001.MOD", "talk.webm", "film.rmvb", "recording.m3u8", "Show_2026_12_01.wtv",
              "ch01_0001.264", "front.h265", "notes.txt", "song.mp3", "clip.mp4.part"}) {
            if (IsListedByChooserFilter(dialog, szName))
                listed.push_back(szName);
        }
        return wxID_CANCEL;
    });
    ClickAndAnswer(Button(1000, "..."), script);
    ASSERT_EQ(script.Shown().size(), 1u);
    // Cameras and phones name their files in capitals; camcorders, web downloads and recorders
    // have types of their own.
    EXPECT_THAT(listed,
                ElementsAre("clip.mp4", "MVI_0042.MOV", "GOPR0001.MP4", "VIDEO0001.3GP", "Holiday.Avi", "capture.wmv",
                            "film.VOB", "00001.MTS", "MOV001.MOD", "talk.webm", "film.rmvb", "recording.m3u8",
                            "Show_2026_12_01.wtv", "ch01_0001.264", "front.h265"));
    // The filters' names, in turn.
    const wxArrayString parts = wxSplit(wxString::FromUTF8(script.Shown()[0].wildcard), '|');
    std::vector<std::string> descriptions;
    for (size_t i = 0; i < parts.size(); i += 2)
        descriptions.push_back(parts[i].utf8_string());
    EXPECT_THAT(descriptions,
                ElementsAre("All supported files", "mov files", "avi files", "wmv files", "mpeg files", "mp4 files",
                            "All files (*.*)"));
    EXPECT_THAT(script.Shown()[0].fileName, ::testing::EndsWith("h264_aac_25.mp4"));
    // Cancelled: the open file stays.
    EXPECT_EQ(InputField()->GetValue(), wxString::FromUTF8(path));
    EXPECT_TRUE(Preview()->IsCropEnabled());
}

TEST_F(InputFileTest, AnyFileTheLibrariesReadOpensWhateverItsName)
{
    const std::string path = TempOutputDir() + "/holiday clip.data";
    std::filesystem::copy_file(FixturePath("h264_aac_25.mp4"), path, std::filesystem::copy_options::overwrite_existing);
    ASSERT_THAT(OpenInput(path), ElementsAre(szOpenTitle));
    EXPECT_EQ(InputField()->GetValue(), wxString::FromUTF8(path));
    EXPECT_EQ(AudioInfo()->GetLabel(), "2 channel(s)\n44100Hz");
}

// two_audio_default_first.mkv: the first of its two audio tracks is marked default.
TEST_F(InputFileTest, SeveralAudioTracksAreOfferedWithTheMarkedOneInUse)
{
    OpenInput(FixturePath("two_audio_default_first.mkv"));
    wxChoice* pChoice = AudioTrackChoice();
    ASSERT_TRUE(pChoice->IsShownOnScreen());
    ASSERT_EQ(pChoice->GetCount(), 2u);
    EXPECT_EQ(pChoice->GetString(0), "Track 1: aac, 2 ch, 44100 Hz, eng");
    EXPECT_EQ(pChoice->GetString(1), "Track 2: aac, 1 ch, 22050 Hz");
    EXPECT_EQ(pChoice->GetSelection(), 0);
    EXPECT_EQ(AudioInfo()->GetLabel(), "2 channel(s)\n44100Hz");

    // Whole, inside the input box, below the audio info and above the output box.
    const wxRect choice = pChoice->GetScreenRect();
    EXPECT_TRUE(pChoice->GetParent()->GetScreenRect().Contains(choice)) << choice.x << "," << choice.y;
    EXPECT_GE(choice.width, pChoice->GetBestSize().x);
    EXPECT_GT(choice.GetTop(), AudioInfo()->GetScreenRect().GetBottom());
    EXPECT_LT(choice.GetBottom(), OutputField()->GetScreenRect().GetTop());
    EXPECT_TRUE(SaveScreenshot("main-window-audio-tracks.png")); // for a person to look at

    PressKey(pChoice, WXK_DOWN);
    EXPECT_TRUE(WaitFor([this] { return AudioInfo()->GetLabel() == "1 channel(s)\n22050Hz"; }))
        << AudioInfo()->GetLabel();
    EXPECT_EQ(pChoice->GetSelection(), 1);

    Menu(2000);
    EXPECT_FALSE(pChoice->IsShown());
    EXPECT_EQ(pChoice->GetCount(), 0u);

    // A file opened again starts with its marked track.
    OpenInput(FixturePath("two_audio_default_first.mkv"));
    EXPECT_TRUE(pChoice->IsShownOnScreen());
    EXPECT_EQ(pChoice->GetSelection(), 0);
    EXPECT_EQ(AudioInfo()->GetLabel(), "2 channel(s)\n44100Hz");
    OpenInput(FixturePath("h264_aac_25.mp4"));
    EXPECT_FALSE(pChoice->IsShown());
}

namespace {
// two_programmes.ts with its two programmes named as given.
std::string RenamedProgrammes(const std::string& name, const std::string& tv, const std::string& radio)
{
    const std::string path = TempOutputDir() + "/" + name;
    const CommandResult r = RunCommand({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i",
                                        FixturePath("two_programmes.ts"), "-map", "0", "-c", "copy", "-program",
                                        "title=" + tv + ":st=0:st=1", "-program", "title=" + radio + ":st=2", path});
    return r.iExitCode == 0 ? path : "";
}
} // namespace

// A broadcast's channel names make long track descriptions: past a width they shorten, and the
// window keeps its layout however long they are.
TEST_F(InputFileTest, LongTrackDescriptionsLeaveThePreviewItsRoom)
{
    const std::string longNames =
        RenamedProgrammes("long_names.ts", "Regionalprogramm Nord HD", "Kulturradio mit einem langen Namen");
    const std::string longerNames =
        RenamedProgrammes("longer_names.ts", "Regionalprogramm Nord mit einem noch viel laengeren Namen HD",
                          "Kulturradio mit einem ebenso viel laengeren Namen");
    ASSERT_FALSE(longNames.empty());
    ASSERT_FALSE(longerNames.empty());
    OpenInput(longNames);
    const wxSize frame = Frame()->GetSize();
    const wxSize preview = Preview()->GetSize();

    OpenInput(longerNames);
    wxChoice* pChoice = AudioTrackChoice();
    ASSERT_TRUE(pChoice->IsShownOnScreen());
    const wxString whole = "Track 1: mp2, 2 ch, 44100 Hz, Regionalprogramm Nord mit einem noch viel laengeren Namen HD";
    EXPECT_EQ(pChoice->GetString(0), whole);
    EXPECT_LT(pChoice->GetSize().x, pChoice->GetBestSize().x); // shortened on screen
    EXPECT_EQ(pChoice->GetToolTipText(), whole);
    EXPECT_EQ(Frame()->GetSize(), frame);
    EXPECT_EQ(Preview()->GetSize(), preview);
    EXPECT_TRUE(pChoice->GetParent()->GetScreenRect().Contains(pChoice->GetScreenRect()));
    EXPECT_TRUE(SaveScreenshot("main-window-long-track-names.png")); // for a person to look at
}

class RefusedInputTest : public MainWindowFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedInputTest, GivesTheMessageAndLeavesNoInput)
{
    OpenInput(FixturePath("h264_aac_25.mp4"));
    const double dOldMediaTime = RangeBar()->GetMediaTime();
    const std::string path = FixturePath(GetParam());
    const std::string before = FileBytes(path);

    DialogScript script;
    bool bBusyAtMessage = true;
    script.Then(ChooseFile(path)).Then([&bBusyAtMessage](wxDialog&) {
        bBusyAtMessage = wxIsBusy();
        return wxID_OK;
    });
    ClickAndAnswer(Button(1000, "..."), script);
    WaitUntilOpened();
    EXPECT_THAT(script.Texts(), ElementsAre(szOpenTitle, szCantOpen));
    EXPECT_FALSE(bBusyAtMessage); // the busy cursor is gone once the message says why

    EXPECT_EQ(InputField()->GetValue(), "");
    EXPECT_EQ(VideoInfo()->GetLabel(), "-");
    EXPECT_EQ(AudioInfo()->GetLabel(), "-");
    EXPECT_FALSE(Preview()->IsCropEnabled());
    EXPECT_FALSE(Preview()->IsScaleToFit());
    EXPECT_EQ(Preview()->GetCropRect(), wxRect(0, 0, 157, 179));
    EXPECT_TRUE(std::regex_match(Caption().utf8_string(), CaptionPattern()));
    // The time line of the last good file stays; the refused file is untouched.
    EXPECT_EQ(RangeBar()->GetMediaTime(), dOldMediaTime);
    EXPECT_EQ(FileBytes(path), before);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RefusedInputTest,
                         ::testing::Values("audio_only.m4a", "not_media.mp4", "empty.mp4", "truncated_50.mp4",
                                           "undecodable_video.mp4"));

// Below the message the box says why, and which file.
TEST_F(InputFileTest, ARefusedInputSaysWhyBelowTheMessage)
{
    for (const auto& [szFixture, szReason] : {std::pair<const char*, const char*>{"audio_only.m4a", "No video stream"},
                                              {"not_media.mp4", "Invalid data found when processing input"},
                                              {"undecodable_video.mp4", "No picture could be decoded"}}) {
        const std::string path = FixturePath(szFixture);
        DialogScript script;
        script.Then(ChooseFile(path));
        ClickAndAnswer(Button(1000, "..."), script);
        WaitUntilOpened();
        EXPECT_THAT(script.Texts(), ElementsAre(szOpenTitle, szCantOpen));
        ASSERT_EQ(script.Shown().size(), 2u);
        EXPECT_EQ(script.Shown()[1].details, std::string(szReason) + " (" + path + ")");
    }
    // A name that is not UTF-8 (Latin-1) does not take the reason with it.
    const std::string latin1 = CopyFixture("not_media.mp4", TempOutputDir() + "/refused/caf\xe9.mp4");
    DialogScript script;
    script.Then(ChooseFile(latin1));
    ClickAndAnswer(Button(1000, "..."), script);
    WaitUntilOpened();
    ASSERT_EQ(script.Shown().size(), 2u);
    EXPECT_THAT(script.Shown()[1].details, StartsWith("Invalid data found when processing input ("));
    EXPECT_THAT(script.Shown()[1].details, EndsWith("/refused/caf\xf4\x80\x83\xa9.mp4)"));
}

TEST_F(InputFileTest, MovingTheArrowShowsThatFrameAndKeepsTheCrop)
{
    const std::string path = FixturePath("h264_aac_25.mp4");
    OpenInput(path);
    DragCropCornerTo(wxPoint(200, 160), wxSize(320, 240));
    const wxRect crop = Preview()->GetCropRect();
    ASSERT_NE(crop, wxRect(0, 0, 320, 240));
    EXPECT_NEAR(crop.GetRight(), 200, 3);
    EXPECT_NEAR(crop.GetBottom(), 160, 3);
    const double dHalf = RangeBar()->GetCurrentTime();

    DragCurrentArrowTo(1.0);

    const double dNow = RangeBar()->GetCurrentTime();
    ASSERT_NEAR(dNow, 1.0, 0.1);
    EXPECT_EQ(Preview()->GetCropRect(), crop);
    const double dDifference = PreviewDifferenceFrom(*Preview(), path, dNow);
    EXPECT_LT(dDifference, 12.0);
    EXPECT_LT(dDifference * 2, PreviewDifferenceFrom(*Preview(), path, dHalf));
}

// Pictures are decoded while the window goes on; it ends on the picture at the arrow. (How
// long the window pauses meanwhile is measured by the preview benchmark.)
TEST_F(InputFileTest, TheWindowAnswersWhileTheArrowIsDraggedAndEndsOnItsPicture)
{
    const std::string path = FixturePath("camera_1080p.mp4");
    OpenInput(path);
    DragCurrentArrowTo(0.95);
    DragCurrentArrowTo(0.1);
    const double dNow = RangeBar()->GetCurrentTime();
    ASSERT_NEAR(dNow, 0.1, 0.05);
    EXPECT_LT(PreviewDifferenceFrom(*Preview(), path, dNow), 12.0);
    EXPECT_TRUE(SaveScreenshot("main-window-after-drag.png")); // for a person to look at
}

TEST_F(InputFileTest, ZoomSpreadsTheSelectionAndHundredPercentShowsAll)
{
    OpenInput(FixturePath("h264_aac_25.mp4"));
    DragBeginArrowTo(1.0);
    DragEndArrowTo(3.0);
    const double dStart = RangeBar()->GetSelectionStart();
    const double dEnd = RangeBar()->GetSelectionEnd();
    ASSERT_NEAR(dStart, 1.0, 0.1);
    ASSERT_NEAR(dEnd, 3.0, 0.1);

    MouseClick(Button(1007, "Zoom In"));
    EXPECT_TRUE(WaitFor([this] { return RangeBar()->GetVisibleStart() > 0.0; }));
    const double dMargin = (dEnd - dStart) * 0.15;
    EXPECT_NEAR(RangeBar()->GetVisibleStart(), dStart - dMargin, 1e-9);
    EXPECT_NEAR(RangeBar()->GetVisibleEnd(), dEnd + dMargin, 1e-9);

    MouseClick(Button(1008, "100%"));
    EXPECT_TRUE(WaitFor([this] { return RangeBar()->GetVisibleStart() == 0.0; }));
    EXPECT_EQ(RangeBar()->GetVisibleStart(), 0.0);
    EXPECT_EQ(RangeBar()->GetVisibleEnd(), RangeBar()->GetMediaTime());
}
