/*
 * Checks the codec dialog and the normalisation behind it, which turns a record with unusual
 * values into one that the page for its family can show. A table of input and output records
 * drives the static validation, and some dialog tests reuse its first row to show that opening the
 * dialog applies the same rules. Other tests switch families, run the modal loop with clicks
 * queued in advance, and measure the pages for clipped or overlapping controls. The dialog works
 * on its own copy, which a caller fetches with GetCodecParams after OK.
 */
#include "settings/CodecPropsDlg.h"
#include "settings/CodecParamPage.h"
#include "tests/gui/GuiTest.h"
#include "tests/settings/SettingsTestHelpers.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include <cstdint>
#include <functional>

namespace {
// A kind beyond the values 0 to 9 listed in FamilyTable; the lookup and the validation both treat
// it as 3GP.
const auto OUTPUT_12 = static_cast<enumOutputCodec>(12);

struct NormalisationCase {
    const char* pszWhat;
    // The output must be a fixed point, since it is validated a second time. The rows show the
    // limits: GOP size 0 to 20; frame rate 5 to 15 for 3GP and 5 to 30 elsewhere; video bit rate
    // from 16000 for 3GP and 5000 elsewhere, up to 15000000; width and height 24 to 2048 outside
    // 3GP. Audio bit rates round up for AMR (7000 to 7400) and down elsewhere (100000 to 96000).
    tCodecParams in, out;
};

// Fields: audio bit/s, channels, Hz, video bit/s, gop, fps, width, height, audio on, kind, picture fit
// (Fit when left out).
const NormalisationCase normalisation[] = {
    {"3gp: nearest size up, 15 fps, AMR 8000 Hz mono",
     {64000, 2, 44100, 300000, 10, 30, 640, 480, true, OUTPUT_3GP},
     {12200, 1, 8000, 300000, 10, 15, 704, 576, true, OUTPUT_3GP}},
    {"m2v goes through the 3gp page",
     {64000, 2, 48000, 1000000, 10, 25, 720, 576, true, OUTPUT_M2V},
     {12200, 1, 8000, 1000000, 10, 15, 704, 576, true, OUTPUT_3GP}},
    {"mpg goes through the 3gp page",
     {32000, 1, 22050, 64000, 3, 10, 352, 288, false, OUTPUT_MPG},
     {12200, 1, 8000, 64000, 3, 10, 352, 288, false, OUTPUT_3GP}},
    {"3g2 stays; AMR rounds up; audio off stays",
     {7000, 1, 8000, 64000, 5, 10, 176, 288, false, OUTPUT_3G2},
     {7400, 1, 8000, 64000, 5, 10, 176, 144, false, OUTPUT_3G2}},
    {"unknown kind: bounds on every video field",
     {0, 1, 8000, 1999, 25, 2, 100, 50, true, OUTPUT_12},
     {4750, 1, 8000, 16000, 20, 5, 128, 96, true, OUTPUT_3GP}},
    {"3gp: negative values",
     {-5, -1, -1, -1999, -5, -3, -1, -1, true, OUTPUT_3GP},
     {4750, 1, 8000, 16000, 0, 5, 128, 96, true, OUTPUT_3GP}},
    {"3gp: 16 kbit/s is the lowest; below goes up to it",
     {12200, 1, 8000, 15999, 5, 15, 128, 96, true, OUTPUT_3GP},
     {12200, 1, 8000, 16000, 5, 15, 128, 96, true, OUTPUT_3GP}},
    {"3g2 keeps a phone bit rate",
     {12200, 1, 8000, 64000, 5, 15, 128, 96, true, OUTPUT_3G2},
     {12200, 1, 8000, 64000, 5, 15, 128, 96, true, OUTPUT_3G2}},
    {"3gp: extreme values",
     {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, true, OUTPUT_3GP},
     {12200, 1, 8000, 15000000, 0, 15, 352, 288, true, OUTPUT_3GP}},
    {"mp4: extreme values",
     {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, true, OUTPUT_MP4},
     {16000, 1, 11025, 5000, 20, 5, 24, 2048, true, OUTPUT_MP4}},
    {"mp4 mono falls to the mono maximum",
     {320000, 1, 44100, 300000, 10, 25, 640, 480, true, OUTPUT_MP4},
     {256000, 1, 44100, 300000, 10, 25, 640, 480, true, OUTPUT_MP4}},
    {"mp4 stereo keeps 320000",
     {320000, 2, 44100, 300000, 10, 25, 640, 480, true, OUTPUT_MP4},
     {320000, 2, 44100, 300000, 10, 25, 640, 480, true, OUTPUT_MP4}},
    {"mp4 8000 Hz goes to the lowest rate and its maximum",
     {320000, 2, 8000, 300000, 10, 25, 640, 480, true, OUTPUT_MP4},
     {128000, 2, 11025, 300000, 10, 25, 640, 480, true, OUTPUT_MP4}},
    {"psp stays; rates fall, sizes and video bounded",
     {1000, 6, 30000, 128500, -5, 40, 4000, 10, true, OUTPUT_PSP},
     {16000, 2, 24000, 128000, 0, 30, 2048, 24, true, OUTPUT_PSP}},
    {"mov stays; no channels is mono; video bit rate capped",
     {100000, 0, 96000, 20000000, 20, 5, 24, 2048, false, OUTPUT_MOV},
     {96000, 1, 48000, 15000000, 20, 5, 24, 2048, false, OUTPUT_MOV}},
    {"swf at 48000 Hz",
     {100000, 2, 48000, 300000, 10, 15, 320, 240, true, OUTPUT_SWF},
     {96000, 2, 44100, 300000, 10, 15, 320, 240, true, OUTPUT_SWF}},
    {"flv stays; mono maximum at 22050 Hz",
     {400000, 1, 30000, 300000, 10, 30, 320, 240, true, OUTPUT_FLV},
     {128000, 1, 22050, 300000, 10, 30, 320, 240, true, OUTPUT_FLV}},
    {"3gp keeps stretch",
     {12200, 1, 8000, 300000, 10, 15, 176, 144, true, OUTPUT_3GP, PICTURE_STRETCH},
     {12200, 1, 8000, 300000, 10, 15, 176, 144, true, OUTPUT_3GP, PICTURE_STRETCH}},
    {"mov keeps fill",
     {128000, 2, 44100, 300000, 10, 25, 640, 480, true, OUTPUT_MOV, PICTURE_FILL},
     {128000, 2, 44100, 300000, 10, 25, 640, 480, true, OUTPUT_MOV, PICTURE_FILL}},
    {"3g2: an unknown fit becomes fit",
     {12200, 1, 8000, 300000, 10, 15, 176, 144, true, OUTPUT_3G2, static_cast<enumPictureFit>(3)},
     {12200, 1, 8000, 300000, 10, 15, 176, 144, true, OUTPUT_3G2}},
    {"flv: a negative fit becomes fit",
     {128000, 2, 44100, 300000, 10, 25, 320, 240, true, OUTPUT_FLV, static_cast<enumPictureFit>(-1)},
     {128000, 2, 44100, 300000, 10, 25, 320, 240, true, OUTPUT_FLV}},
    {"flv below every rate",
     {1, 2, 1, 5000, 0, 31, 23, 2049, true, OUTPUT_FLV},
     {16000, 2, 11025, 5000, 0, 30, 24, 2048, true, OUTPUT_FLV}},
};

// Already valid for the 3GP page, so validation leaves it as it is and tests can build their
// expected records from it by changing single fields.
const tCodecParams typical3gp = {12200, 1, 8000, 300000, 10, 15, 176, 144, true, OUTPUT_3GP};

int TopLevelWindowCount()
{
    return static_cast<int>(wxTopLevelWindows.GetCount());
}

// Runs actions inside the dialog's modal loop, which the actions must end.
int ShowModalAndDo(wxDialog& dialog, std::function<void()> actions)
{
    // ShowModal returns only when the dialog closes, so the actions are queued first and run from
    // inside its loop. The dialog can be held by reference because this function waits for that
    // loop to end.
    wxTheApp->CallAfter([&dialog, actions] {
        PumpEvents(300);
        actions();
        // Without this, a test whose clicks missed would hang in ShowModal; instead it fails and
        // gets wxID_ABORT, which none of the callers expects.
        if (dialog.IsModal()) {
            ADD_FAILURE() << "the actions did not close the dialog";
            dialog.EndModal(wxID_ABORT);
        }
    });
    return dialog.ShowModal();
}

// Catches any window of the program being shown.
class ShowWatcher : public wxEventFilter {
public:
    // A filter sees the events of the whole program, and wx keeps only the pointer, so the
    // destructor must take it out again before the object goes.
    ShowWatcher() { wxEvtHandler::AddFilter(this); }
    ~ShowWatcher() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        // wxEVT_SHOW is sent for hiding as well, so the flag in the event decides.
        if (event.GetEventType() == wxEVT_SHOW && static_cast<wxShowEvent&>(event).IsShown())
            ++m_iShown;
        // Lets the event go on to its normal handlers, so that watching changes nothing.
        return Event_Skip;
    }
    int m_iShown = 0;
};

// What a person would see wrong: a control smaller than it needs (clipped text), two sibling controls
// overlapping, or a control reaching outside its parent.
void ExpectNothingClippedOrOverlapping(wxWindow* pParent)
{
    // Holds the siblings already measured, so each pair is compared once.
    wxWindowList controls;
    for (wxWindow* pChild : pParent->GetChildren()) {
        if (!pChild->IsShown())
            continue;
        const wxRect rect = pChild->GetRect();
        // A static box surrounds other controls and would overlap them by design, so it is left
        // out of the best-size and overlap checks; its title has to fit its width instead.
        const bool bBox = pChild->IsKindOf(wxCLASSINFO(wxStaticBox));
        if (bBox) {
            EXPECT_GE(rect.width, pChild->GetTextExtent(pChild->GetLabel()).x)
                << "box \"" << pChild->GetLabel() << "\"";
        }
        // Plain panels are not wxControl: they are checked only for staying inside the parent, and
        // their contents by the recursive call below.
        if (pChild->IsKindOf(wxCLASSINFO(wxControl)) && !bBox) {
            const wxSize best = pChild->GetBestSize();
            EXPECT_GE(rect.width, best.x)
                << pChild->GetClassInfo()->GetClassName() << " \"" << pChild->GetLabel() << "\"";
            EXPECT_GE(rect.height, best.y)
                << pChild->GetClassInfo()->GetClassName() << " \"" << pChild->GetLabel() << "\"";
            for (wxWindow* pOther : controls)
                EXPECT_FALSE(rect.Intersects(pOther->GetRect()))
                    << "\"" << pChild->GetLabel() << "\" overlaps \"" << pOther->GetLabel() << "\"";
            controls.push_back(pChild);
        }
        // A child's position is relative to the parent's client area, so the rectangle compared
        // with it starts at 0,0.
        EXPECT_TRUE(wxRect(pParent->GetClientSize()).Contains(rect))
            << pChild->GetClassInfo()->GetClassName() << " \"" << pChild->GetLabel() << "\" leaves its parent";
        ExpectNothingClippedOrOverlapping(pChild);
    }
}
} // namespace

TEST(CodecPropsDlg, FamilyTable)
{
    EXPECT_EQ(CodecPropsDlg::GetCountSupportedCodecs(), 3);
    EXPECT_EQ(CodecPropsDlg::GetCodecName(0), "3GP");
    EXPECT_EQ(CodecPropsDlg::GetCodecName(1), "MP4");
    EXPECT_EQ(CodecPropsDlg::GetCodecName(2), "Flash");
    EXPECT_EQ(CodecPropsDlg::GetCodecName(3), "");
    EXPECT_EQ(CodecPropsDlg::GetCodecName(-1), "");

    const enumOutputCodec types[] = {OUTPUT_3GP, OUTPUT_MP4, OUTPUT_SWF, OUTPUT_3GP, OUTPUT_3GP};
    // Indices 0 to 2 are passed as they are; the last two turns pass 5 and -1, which both give the
    // 3GP default.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(CodecPropsDlg::GetCodecTypeFromIndex(i == 4 ? -1 : (i == 3 ? 5 : i)), types[i]) << i;

    // Indexed by the numeric value of the kind: 0, 6 and 7 belong to MP4, 1 to 5 to 3GP, and 8 and
    // 9 to Flash.
    const int families[] = {1, 0, 0, 0, 0, 0, 1, 1, 2, 2};
    for (int kind = 0; kind < 10; ++kind)
        EXPECT_EQ(CodecPropsDlg::GetCodecIndexFromCodecType(static_cast<enumOutputCodec>(kind)), families[kind])
            << kind;
    EXPECT_EQ(CodecPropsDlg::GetCodecIndexFromCodecType(OUTPUT_12), 0);
    EXPECT_EQ(CodecPropsDlg::GetCodecIndexFromCodecType(static_cast<enumOutputCodec>(-1)), 0);
}

TEST(CodecPropsDlg, ValidationNormalisesEveryFieldAndIsStable)
{
    for (const NormalisationCase& c : normalisation) {
        tCodecParams params = c.in;
        CodecPropsDlg::DoParamsValidation(params);
        EXPECT_EQ(params, c.out) << c.pszWhat;
        // A second pass must change nothing: a rule that rounded its own result again, such as
        // 128500 to 128000 and then lower still, would fail here.
        CodecPropsDlg::DoParamsValidation(params);
        EXPECT_EQ(params, c.out) << c.pszWhat << " (validated twice)";
    }
}

TEST(CodecPropsDlg, ValidationShowsNothingAndLeavesNoWindowBehind)
{
    const int iBefore = TopLevelWindowCount();
    ShowWatcher watcher;
    tCodecParams params = normalisation[0].in;
    CodecPropsDlg::DoParamsValidation(params);
    PumpEvents();
    EXPECT_EQ(watcher.m_iShown, 0);
    EXPECT_EQ(TopLevelWindowCount(), iBefore);
    // A destroyed frame or dialog waits in this list until wx is idle; an entry left after
    // PumpEvents would mean a window still to be deleted.
    EXPECT_TRUE(wxPendingDelete.IsEmpty());
}

TEST(CodecPropsDlg, TitleAndCodecRow)
{
    tCodecParams params = typical3gp;
    // FLV belongs to Flash without being its main kind: it must select the Flash page and still
    // stay FLV, not fall back to SWF.
    params.eOutputCodec = OUTPUT_FLV;
    {
        CodecPropsDlg dialog(params, false, TestParentFrame());
        EXPECT_EQ(dialog.GetTitle(), "Select codec parameters (Flash)");
        EXPECT_EQ(dialog.GetName(), "CodecPropsDlg");
        EXPECT_EQ(FindByLabel<wxStaticText>(&dialog, "Codec:"), nullptr);
        EXPECT_EQ(FindById<wxChoice>(&dialog, 1001), nullptr);
        EXPECT_EQ(dialog.GetCodecParams().eOutputCodec, OUTPUT_FLV);
    }
    {
        CodecPropsDlg dialog(typical3gp, false, TestParentFrame());
        EXPECT_EQ(dialog.GetTitle(), "Select codec parameters (3GP)");
    }
    {
        CodecPropsDlg dialog(params, true, TestParentFrame());
        EXPECT_EQ(dialog.GetTitle(), "Select codec parameters");
        EXPECT_NE(FindByLabel<wxStaticText>(&dialog, "Codec:"), nullptr);
        wxChoice* pChoice = FindById<wxChoice>(&dialog, 1001);
        ASSERT_NE(pChoice, nullptr);
        ASSERT_EQ(pChoice->GetCount(), 3u);
        EXPECT_EQ(pChoice->GetString(0), "3GP");
        EXPECT_EQ(pChoice->GetString(1), "MP4");
        EXPECT_EQ(pChoice->GetString(2), "Flash");
        EXPECT_EQ(pChoice->GetSelection(), 2);
    }
}

TEST(CodecPropsDlg, SwitchingFamiliesConvertsTheRecord)
{
    tCodecParams start = typical3gp;
    start.ePictureFit = PICTURE_FILL;
    CodecPropsDlg dialog(start, true, TestParentFrame());
    // 8000 Hz lies below the MP4 table and goes to its lowest rate, 11025; 12200 bit/s likewise
    // goes up to 16000. The other fields, the picture fit among them, carry over.
    dialog.SetNewPage(1);
    tCodecParams expected = start;
    expected.eOutputCodec = OUTPUT_MP4;
    expected.iAudioSampleRate = 11025;
    expected.iAudioBitrate = 16000;
    EXPECT_EQ(dialog.GetCodecParams(), expected);
    // The old page must be gone as soon as SetNewPage returns, or lookups by name could still find
    // its panels.
    EXPECT_NE(wxWindow::FindWindowByName("AudioSettingsPanel", &dialog), nullptr);
    EXPECT_EQ(wxWindow::FindWindowByName("AudioSettingsPanel3GP", &dialog), nullptr);

    dialog.SetNewPage(2);
    expected.eOutputCodec = OUTPUT_SWF;
    EXPECT_EQ(dialog.GetCodecParams(), expected);

    // The 3GP page brings 11025 Hz back to 8000 and 16000 bit/s down to the top AMR rate, so the
    // round trip ends at the starting record.
    dialog.SetNewPage(0);
    expected.eOutputCodec = OUTPUT_3GP;
    expected.iAudioSampleRate = 8000;
    expected.iAudioBitrate = 12200;
    EXPECT_EQ(dialog.GetCodecParams(), expected);
}

TEST(CodecPropsDlg, ChoosingMP4ReplacesThePageAndNormalisesAtOnce)
{
    CodecPropsDlg dialog(typical3gp, true, TestParentFrame());
    dialog.Show();
    PumpEvents(200);
    // The choice stands on 3GP, so one step down selects MP4; the record is converted by the
    // selection itself, without OK.
    PressKey(FindById<wxChoice>(&dialog, 1001), WXK_DOWN);
    EXPECT_EQ(dialog.GetCodecParams().eOutputCodec, OUTPUT_MP4);
    EXPECT_EQ(dialog.GetCodecParams().iAudioSampleRate, 11025);
    EXPECT_NE(wxWindow::FindWindowByName("ResolutionPanel", &dialog), nullptr);
    EXPECT_EQ(wxWindow::FindWindowByName("ResolutionPanel3GP", &dialog), nullptr);
    ExpectNothingClippedOrOverlapping(&dialog);
    SaveScreenshotIfAsked("dialog-switched-to-MP4");
    dialog.Hide();
}

TEST(CodecPropsDlg, OkWithoutChangesGivesTheNormalisedCopy)
{
    const tCodecParams mine = normalisation[0].in;
    CodecPropsDlg dialog(mine, false, TestParentFrame());
    // The hook answers in place of a user: ShowModal returns wxID_OK without showing the dialog or
    // pressing its button. The record must therefore be normalised already when the dialog is
    // constructed.
    wxTEST_DIALOG(EXPECT_EQ(dialog.ShowModal(), wxID_OK), wxExpectDismissableModal<CodecPropsDlg>(wxID_OK));
    EXPECT_EQ(dialog.GetCodecParams(), normalisation[0].out);
}

TEST(CodecPropsDlg, CancelLeavesTheCallersRecordAlone)
{
    tCodecParams mine = normalisation[0].in;
    const tCodecParams before = mine;
    CodecPropsDlg dialog(mine, false, TestParentFrame());
    const int iResult = ShowModalAndDo(dialog, [&dialog] {
        ClickAt(FindByLabel<wxRadioButton>(&dialog, "3g2 format"));
        ClickAt(FindByLabel<wxRadioButton>(&dialog, "128x96"));
        ClickAt(dialog.FindWindow(wxID_CANCEL));
    });
    EXPECT_EQ(iResult, wxID_CANCEL);
    // The way a caller takes over a result: only after OK. After Cancel the copy is skipped, and
    // the clicks themselves must not have touched mine either.
    if (iResult == wxID_OK)
        mine = dialog.GetCodecParams();
    EXPECT_EQ(mine, before);
    // Shows that the clicks did arrive, so mine stayed the same because the dialog edits a copy,
    // and not because nothing happened.
    EXPECT_EQ(dialog.GetCodecParams().eOutputCodec, OUTPUT_3G2);
    EXPECT_EQ(dialog.GetCodecParams().iWidth, 128);
}

TEST(CodecPropsDlg, OkByClickReturnsTheEditedRecord)
{
    CodecPropsDlg dialog(typical3gp, false, TestParentFrame());
    const int iResult = ShowModalAndDo(dialog, [&dialog] {
        ClickAt(FindByLabel<wxRadioButton>(&dialog, "352x288"));
        ClickAt(FindByLabel<wxRadioButton>(&dialog, "4.75"));
        ClickAt(FindByLabel<wxRadioButton>(&dialog, "Stretch"));
        ClickAt(dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(iResult, wxID_OK);
    tCodecParams expected = typical3gp;
    expected.ePictureFit = PICTURE_STRETCH;
    expected.iWidth = 352;
    expected.iHeight = 288;
    expected.iAudioBitrate = 4750;
    EXPECT_EQ(dialog.GetCodecParams(), expected);
}

// The dialog as a user sees it, for each family with and without the codec row.
TEST(CodecPropsDlg, EveryPageFitsItsDialog)
{
    const enumOutputCodec kinds[] = {OUTPUT_3GP, OUTPUT_MP4, OUTPUT_FLV};
    for (enumOutputCodec kind : kinds) {
        for (bool bChoice : {false, true}) {
            tCodecParams params = typical3gp;
            params.eOutputCodec = kind;
            CodecPropsDlg dialog(params, bChoice, TestParentFrame());
            dialog.Show();
            PumpEvents(200);
            const std::string name = "dialog-" +
                CodecPropsDlg::GetCodecName(CodecPropsDlg::GetCodecIndexFromCodecType(kind)).ToStdString() +
                (bChoice ? "-choice" : "");
            SCOPED_TRACE(name);
            EXPECT_GE(dialog.GetClientSize().x, dialog.GetSizer()->GetMinSize().x);
            EXPECT_GE(dialog.GetClientSize().y, dialog.GetSizer()->GetMinSize().y);
            ExpectNothingClippedOrOverlapping(&dialog);
            SaveScreenshotIfAsked(name);
            // Both ends of the bit-rate slider, and the widest value a label shows, must fit as well.
            wxSlider* pBitrate = FindById<wxSlider>(wxWindow::FindWindowByName("VQualitySettingsPanel", &dialog), 1001);
            // The slider was looked up inside its own panel because id 1001 also belongs to the
            // codec choice of the dialog. Home gives a lowest rate that depends on the family,
            // while End gives the same highest rate for all three.
            PressKey(pBitrate, WXK_HOME);
            EXPECT_EQ(dialog.GetCodecParams().iVideoBitrate, kind == OUTPUT_3GP ? 16000 : 5000);
            ExpectNothingClippedOrOverlapping(&dialog);
            SaveScreenshotIfAsked(name + "-lowest-bitrate");
            PressKey(pBitrate, WXK_END);
            EXPECT_EQ(dialog.GetCodecParams().iVideoBitrate, 15000000);
            ExpectNothingClippedOrOverlapping(&dialog);
            SaveScreenshotIfAsked(name + "-highest-bitrate");
            dialog.Hide();
        }
    }
}
