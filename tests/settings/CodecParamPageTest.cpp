/*
 * Checks that a page made by CodecPropsDlg::CreateCodecParamPage keeps the caller's tCodecParams
 * in step with its panels. Creating the page already writes to the record, forcing the output kind
 * into the page's family; after that a user action writes the fields of one panel and leaves the
 * rest alone. To see this, the main test creates a page, overwrites the record with sentinels,
 * performs one click or key press and lists the fields that no longer hold them.
 */
#include "settings/CodecParamPage.h"
#include "settings/CodecPropsDlg.h"
#include "tests/gui/GuiTest.h"
#include "tests/settings/SettingsTestHelpers.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>

#include <functional>

namespace {
// The indices that CreateCodecParamPage takes; the tests expect a null page for -1 and 3.
enum { FAMILY_3GP = 0, FAMILY_MP4 = 1, FAMILY_FLASH = 2 };
const int iSentinel = -77;

// Every field set to a value no page writes, so that a handler's writes show.
// The flag can only show a write of the other value: its sentinel is the opposite of what a write gives.
void FillWithSentinels(tCodecParams& params, bool bAudioSentinel)
{
    // The values go by position, so they must follow the order of the fields in tCodecParams. A
    // field added to the record needs an entry here and one in WrittenFields, or writes to it go
    // unnoticed.
    params = {iSentinel,
              iSentinel,
              iSentinel,
              iSentinel,
              iSentinel,
              iSentinel,
              iSentinel,
              iSentinel,
              bAudioSentinel,
              static_cast<enumOutputCodec>(iSentinel),
              static_cast<enumPictureFit>(iSentinel),
              iSentinel};
}

// Names the fields that no longer hold their sentinel, joined by single spaces in the order of the
// list below, so expected strings must use that order: a new size gives "iWidth iHeight". The flag
// must be the one given to FillWithSentinels, or the audio field is reported wrongly.
std::string WrittenFields(const tCodecParams& p, bool bAudioSentinel)
{
    std::string written;
    const std::pair<const char*, bool> fields[] = {{"iAudioBitrate", p.iAudioBitrate != iSentinel},
                                                   {"iAudioChannels", p.iAudioChannels != iSentinel},
                                                   {"iAudioSampleRate", p.iAudioSampleRate != iSentinel},
                                                   {"iVideoBitrate", p.iVideoBitrate != iSentinel},
                                                   {"iGopSize", p.iGopSize != iSentinel},
                                                   {"iFps", p.iFps != iSentinel},
                                                   {"iWidth", p.iWidth != iSentinel},
                                                   {"iHeight", p.iHeight != iSentinel},
                                                   {"bAudioEnabled", p.bAudioEnabled != bAudioSentinel},
                                                   {"eOutputCodec", p.eOutputCodec != iSentinel},
                                                   {"ePictureFit", p.ePictureFit != iSentinel},
                                                   {"iSizeLimit", p.iSizeLimit != iSentinel}};
    for (const auto& [pszName, bWritten] : fields)
        if (bWritten)
            written += written.empty() ? pszName : std::string(" ") + pszName;
    return written;
}

// A missing panel is recorded here as a failure but still returned as null, since a fatal gtest
// assertion can't be used in a function that returns a value. A caller that goes on to use the
// panel needs its own check.
wxWindow* Panel(wxWindow* pPage, const char* pszName)
{
    wxWindow* pPanel = wxWindow::FindWindowByName(pszName, pPage);
    EXPECT_NE(pPanel, nullptr) << pszName;
    return pPanel;
}

const tCodecParams typical = {128000, 2, 44100, 300000, 10, 15, 352, 288, true, OUTPUT_MP4};
} // namespace

TEST(CodecParamPage, PanelsCarryTheirIdsAndNames)
{
    // The position in names also gives the id: panel i has id 1000 + i. The MP4 and Flash pages
    // use the same six names, while 3GP has its own resolution and audio panels.
    const struct {
        int iFamily;
        const char* names[6];
    } pages[] = {{FAMILY_3GP,
                  {"ResolutionPanel3GP", "VQualitySettingsPanel", "AudioSettingsPanel3GP", "OutputFormatPanel",
                   "PictureFitPanel", "SizeLimitPanel"}},
                 {FAMILY_MP4,
                  {"ResolutionPanel", "VQualitySettingsPanel", "AudioSettingsPanel", "OutputFormatPanel",
                   "PictureFitPanel", "SizeLimitPanel"}},
                 {FAMILY_FLASH,
                  {"ResolutionPanel", "VQualitySettingsPanel", "AudioSettingsPanel", "OutputFormatPanel",
                   "PictureFitPanel", "SizeLimitPanel"}}};
    for (const auto& page : pages) {
        // Declared before the page, which goes on writing to it, so that it is destroyed after the
        // page.
        tCodecParams params = typical;
        WindowPtr<CodecParamPage> pPage(CodecPropsDlg::CreateCodecParamPage(page.iFamily, params, TestParentFrame()));
        for (int i = 0; i < 6; ++i) {
            wxWindow* pPanel = Panel(pPage.get(), page.names[i]);
            ASSERT_NE(pPanel, nullptr);
            EXPECT_EQ(pPanel->GetId(), 1000 + i) << page.names[i];
            EXPECT_EQ(pPanel->GetParent(), pPage.get());
        }
    }
}

TEST(CodecParamPage, EachPageForcesItsOwnFamily)
{
    // A kind of the page's own family stays, as 3G2 does on the 3GP page. A foreign one becomes
    // the family's main kind, so FLV on the MP4 page becomes MP4 and MOV on the Flash page becomes
    // SWF.
    const struct {
        int iFamily;
        enumOutputCodec in, out;
    } cases[] = {{FAMILY_MP4, OUTPUT_MPG, OUTPUT_MP4},   {FAMILY_3GP, OUTPUT_MPG, OUTPUT_3GP},
                 {FAMILY_FLASH, OUTPUT_MPG, OUTPUT_SWF}, {FAMILY_MP4, OUTPUT_3G2, OUTPUT_MP4},
                 {FAMILY_3GP, OUTPUT_3G2, OUTPUT_3G2},   {FAMILY_FLASH, OUTPUT_MOV, OUTPUT_SWF},
                 {FAMILY_3GP, OUTPUT_FLV, OUTPUT_3GP},   {FAMILY_MP4, OUTPUT_FLV, OUTPUT_MP4}};
    for (const auto& c : cases) {
        tCodecParams params = typical;
        params.eOutputCodec = c.in;
        WindowPtr<CodecParamPage> pPage(CodecPropsDlg::CreateCodecParamPage(c.iFamily, params, TestParentFrame()));
        EXPECT_EQ(params.eOutputCodec, c.out) << "family " << c.iFamily << " kind " << c.in;
    }
    tCodecParams params = typical;
    EXPECT_EQ(CodecPropsDlg::CreateCodecParamPage(3, params, TestParentFrame()), nullptr);
    EXPECT_EQ(CodecPropsDlg::CreateCodecParamPage(-1, params, TestParentFrame()), nullptr);
}

// Each user change rewrites exactly the fields of its panel, with the panel's values.
TEST(CodecParamPage, EachUserChangeRewritesExactlyItsFields)
{
    // The video quality panel writes these three together: moving only the frame rate slider still
    // rewrites the bit rate and GOP size with the values they had.
    const std::string video = "iVideoBitrate iGopSize iFps";
    const struct {
        const char* pszWhat;
        int iFamily;
        std::function<void(wxWindow* pPage)> act;
        std::string written;
        std::function<void(const tCodecParams&)> check;
        // The state of the audio flag once act has run. Its opposite serves as the sentinel, so a
        // row that switches audio off must set this to false; otherwise the handler would write
        // false over false and the write would not show.
        bool bAudioOnAfter = true;
    } cases[] = {
        {"3gp size", FAMILY_3GP, [](wxWindow* pPage) { ClickAt(FindByLabel<wxRadioButton>(pPage, "176x144")); },
         "iWidth iHeight", [](const tCodecParams& p) { EXPECT_EQ(wxSize(p.iWidth, p.iHeight), wxSize(176, 144)); }},
        {"3gp frame rate", FAMILY_3GP,
         [](wxWindow* pPage) { PressKey(FindById<wxSlider>(Panel(pPage, "VQualitySettingsPanel"), 1002), WXK_LEFT); },
         video,
         [](const tCodecParams& p) {
             EXPECT_EQ(p.iFps, 14);
             EXPECT_EQ(p.iGopSize, 10);
             EXPECT_EQ(p.iVideoBitrate, 300000);
         }},
        {"3gp audio rate", FAMILY_3GP, [](wxWindow* pPage) { ClickAt(FindByLabel<wxRadioButton>(pPage, "5.15")); },
         "iAudioBitrate bAudioEnabled", [](const tCodecParams& p) { EXPECT_EQ(p.iAudioBitrate, 5150); }},
        {"3gp audio off", FAMILY_3GP, [](wxWindow* pPage) { ClickAt(FindByLabel<wxCheckBox>(pPage, "Enabled")); },
         "iAudioBitrate bAudioEnabled",
         [](const tCodecParams& p) {
             EXPECT_FALSE(p.bAudioEnabled);
             // The starting 320000 is above all AMR rates, so this page holds the top one, and
             // switching audio off still writes it.
             EXPECT_EQ(p.iAudioBitrate, 12200);
         },
         false},
        {"3g2 format", FAMILY_3GP, [](wxWindow* pPage) { ClickAt(FindByLabel<wxRadioButton>(pPage, "3g2 format")); },
         "eOutputCodec", [](const tCodecParams& p) { EXPECT_EQ(p.eOutputCodec, OUTPUT_3G2); }},
        {"mp4 width", FAMILY_MP4,
         [](wxWindow* pPage) { PressKey(FindById<wxSpinCtrl>(Panel(pPage, "ResolutionPanel"), 1000), WXK_UP); },
         "iWidth iHeight", [](const tCodecParams& p) { EXPECT_EQ(wxSize(p.iWidth, p.iHeight), wxSize(353, 288)); }},
        {"mp4 quality", FAMILY_MP4,
         [](wxWindow* pPage) { PressKey(FindById<wxSlider>(Panel(pPage, "VQualitySettingsPanel"), 1000), WXK_RIGHT); },
         video, [](const tCodecParams& p) { EXPECT_EQ(p.iGopSize, 9); }},
        {"mp4 stereo off", FAMILY_MP4, [](wxWindow* pPage) { ClickAt(FindByLabel<wxCheckBox>(pPage, "Stereo")); },
         "iAudioBitrate iAudioChannels iAudioSampleRate bAudioEnabled",
         [](const tCodecParams& p) {
             // Stereo at 44100 Hz allowed 320000 but mono stops at 256000, so one click changes
             // two fields and rewrites the other two with their old values.
             EXPECT_EQ(p.iAudioChannels, 1);
             EXPECT_EQ(p.iAudioBitrate, 256000);
             EXPECT_EQ(p.iAudioSampleRate, 44100);
             EXPECT_TRUE(p.bAudioEnabled);
         }},
        {"mov format", FAMILY_MP4, [](wxWindow* pPage) { ClickAt(FindByLabel<wxRadioButton>(pPage, "mov format")); },
         "eOutputCodec", [](const tCodecParams& p) { EXPECT_EQ(p.eOutputCodec, OUTPUT_MOV); }},
        {"3gp stretch", FAMILY_3GP, [](wxWindow* pPage) { ClickAt(FindByLabel<wxRadioButton>(pPage, "Stretch")); },
         "ePictureFit", [](const tCodecParams& p) { EXPECT_EQ(p.ePictureFit, PICTURE_STRETCH); }},
        {"mp4 fill", FAMILY_MP4, [](wxWindow* pPage) { ClickAt(FindByLabel<wxRadioButton>(pPage, "Fill")); },
         "ePictureFit", [](const tCodecParams& p) { EXPECT_EQ(p.ePictureFit, PICTURE_FILL); }},
        {"flash stretch", FAMILY_FLASH, [](wxWindow* pPage) { ClickAt(FindByLabel<wxRadioButton>(pPage, "Stretch")); },
         "ePictureFit", [](const tCodecParams& p) { EXPECT_EQ(p.ePictureFit, PICTURE_STRETCH); }},
        {"flv format", FAMILY_FLASH, [](wxWindow* pPage) { ClickAt(FindByLabel<wxRadioButton>(pPage, "flv format")); },
         "eOutputCodec", [](const tCodecParams& p) { EXPECT_EQ(p.eOutputCodec, OUTPUT_FLV); }},
        {"flash audio off", FAMILY_FLASH, [](wxWindow* pPage) { ClickAt(FindByLabel<wxCheckBox>(pPage, "Enabled")); },
         "iAudioBitrate iAudioChannels iAudioSampleRate bAudioEnabled",
         [](const tCodecParams& p) {
             EXPECT_FALSE(p.bAudioEnabled);
             // Switching audio off leaves the channel count and sample rate as they were instead
             // of clearing them.
             EXPECT_EQ(p.iAudioChannels, 2);
             EXPECT_EQ(p.iAudioSampleRate, 44100);
         },
         false},
        {"3gp size limit on", FAMILY_3GP, [](wxWindow* pPage) { ClickAt(FindByLabel<wxCheckBox>(pPage, "At most")); },
         "iSizeLimit", [](const tCodecParams& p) { EXPECT_EQ(p.iSizeLimit, 300000); }},
        {"mp4 size limit on", FAMILY_MP4, [](wxWindow* pPage) { ClickAt(FindByLabel<wxCheckBox>(pPage, "At most")); },
         "iSizeLimit", [](const tCodecParams& p) { EXPECT_EQ(p.iSizeLimit, 300000); }},
        {"flash size limit on", FAMILY_FLASH,
         [](wxWindow* pPage) { ClickAt(FindByLabel<wxCheckBox>(pPage, "At most")); }, "iSizeLimit",
         [](const tCodecParams& p) { EXPECT_EQ(p.iSizeLimit, 300000); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // Differs from typical in the audio bit rate: with 128000 the change to mono would leave
        // the bit rate alone, as mono allows it too. The kind is MP4 for every row, and the page
        // turns it into one of its own family.
        tCodecParams params = {320000, 2, 44100, 300000, 10, 15, 352, 288, true, OUTPUT_MP4};
        WindowPtr<CodecParamPage> pPage(CodecPropsDlg::CreateCodecParamPage(c.iFamily, params, TestParentFrame()));
        ShowInTestFrame(pPage.get());
        // Must come after the page is made, because that step writes to the record itself, and
        // before the action. The controls keep their own values, so what the action writes comes
        // from them and not from the sentinels.
        FillWithSentinels(params, !c.bAudioOnAfter);
        c.act(pPage.get());
        // Both a missing field and an extra one make the strings differ; check then looks at the
        // values.
        EXPECT_EQ(WrittenFields(params, !c.bAudioOnAfter), c.written);
        c.check(params);
    }
}
