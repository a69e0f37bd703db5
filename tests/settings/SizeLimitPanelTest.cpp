/*
 * Checks an optional size limit made of a check box and a spin control in kilobytes, where 0 means
 * no limit. The panel tests set it from code without events and then operate both controls with
 * real input. The last test needs no window: it passes records through the dialog's validation and
 * expects the same rounding to whole kilobytes.
 */
#include "settings/SizeLimitPanel.h"
#include "settings/CodecPropsDlg.h"
#include "settings/SettingsEvents.h"
#include "tests/gui/GuiTest.h"
#include "tests/settings/SettingsTestHelpers.h"

#include <wx/checkbox.h>
#include <wx/spinctrl.h>

#include <cstdint>

namespace {
const int iPanelId = 4245;

wxCheckBox* LimitBox(wxWindow* pPanel)
{
    return FindByLabel<wxCheckBox>(pPanel, "At most");
}

wxSpinCtrl* Kilobytes(wxWindow* pPanel)
{
    return FindById<wxSpinCtrl>(pPanel, 1001);
}
} // namespace

TEST(SizeLimitPanel, TheSetterKeepsWholeKilobytesWithinBoundsAndSendsNothing)
{
    WindowPtr<SizeLimitPanel> pPanel(new SizeLimitPanel(TestParentFrame(), iPanelId));
    EventCounter events(pPanel.get(), wxSIZE_LIMIT_CHANGED);
    // Later lines use both controls without checking, so a missing one must end the test here.
    ASSERT_NE(LimitBox(pPanel.get()), nullptr);
    ASSERT_NE(Kilobytes(pPanel.get()), nullptr);
    EXPECT_EQ(pPanel->GetSizeLimit(), 0);
    EXPECT_FALSE(Kilobytes(pPanel.get())->IsEnabled());
    // A kilobyte is 1000 bytes and fractions are cut off: 300999 becomes 300000. 999 is the
    // exception: it rises to 1000, because cutting it to 0 would turn the limit off. The upper
    // bound of 10000000000 does not fit in 32 bits, hence int64_t.
    const struct {
        int64_t iIn, iOut;
    } cases[] = {{300000, 300000}, {1500000, 1500000},       {300999, 300000},           {999, 1000}, {0, 0},
                 {-5, 0},          {INT64_MAX, 10000000000}, {10000000000, 10000000000}, {1000, 1000}};
    for (const auto& c : cases) {
        pPanel->SetSizeLimit(c.iIn);
        EXPECT_EQ(pPanel->GetSizeLimit(), c.iOut) << c.iIn;
        EXPECT_EQ(LimitBox(pPanel.get())->GetValue(), c.iOut > 0) << c.iIn;
        EXPECT_EQ(Kilobytes(pPanel.get())->IsEnabled(), c.iOut > 0) << c.iIn;
    }
    PumpEvents();
    EXPECT_EQ(events.Count(), 0);
}

TEST(SizeLimitPanel, TheBoxTurnsTheLimitOnAndOffAndTheSizeFollowsTheSpin)
{
    WindowPtr<SizeLimitPanel> pPanel(new SizeLimitPanel(TestParentFrame(), iPanelId));
    EventCounter events(pPanel.get(), wxSIZE_LIMIT_CHANGED);
    ShowInTestFrame(pPanel.get());
    ClickAt(LimitBox(pPanel.get()));
    EXPECT_EQ(events.Count(), 1);
    EXPECT_EQ(events.LastId(), iPanelId);
    // Ticking the box is enough to get a limit: the size comes from the 300 already in the spin
    // control.
    EXPECT_EQ(pPanel->GetSizeLimit(), 300000);
    EXPECT_TRUE(Kilobytes(pPanel.get())->IsEnabled());

    events.Clear();
    PressKey(Kilobytes(pPanel.get()), WXK_UP);
    // One step may send more than one event here, so only a minimum is required; the value must
    // still rise by exactly one kilobyte.
    EXPECT_GE(events.Count(), 1);
    EXPECT_EQ(pPanel->GetSizeLimit(), 301000);

    events.Clear();
    ClickAt(LimitBox(pPanel.get()));
    EXPECT_EQ(events.Count(), 1);
    // Unticking gives 0 whatever size was set, here 301000 just before.
    EXPECT_EQ(pPanel->GetSizeLimit(), 0);
    EXPECT_FALSE(Kilobytes(pPanel.get())->IsEnabled());
}

// Every page keeps a limit through the dialog's validation, in whole kB.
TEST(SizeLimitPanel, EveryPageCarriesTheLimitThroughValidation)
{
    const struct {
        int64_t iIn, iOut;
    } limits[] = {{1500000, 1500000}, {300999, 300000}, {-1, 0}, {0, 0}};
    for (const enumOutputCodec eKind : {OUTPUT_3GP, OUTPUT_3G2, OUTPUT_MP4, OUTPUT_MOV, OUTPUT_SWF, OUTPUT_FLV}) {
        for (const auto& limit : limits) {
            // Built afresh for each limit, since validation changes the record in place. The list
            // ends at the codec kind; the size limit is set separately on the next line.
            tCodecParams params = {12200, 1, 8000, 128000, 5, 15, 176, 144, true, eKind};
            params.iSizeLimit = limit.iIn;
            CodecPropsDlg::DoParamsValidation(params);
            EXPECT_EQ(params.iSizeLimit, limit.iOut) << eKind << " " << limit.iIn;
            EXPECT_EQ(params.eOutputCodec, eKind);
        }
    }
}
