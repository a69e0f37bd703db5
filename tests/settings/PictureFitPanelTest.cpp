/*
 * Checks a three-way radio choice, set from code in one test and by real clicks in the other. Both
 * compare the getter with an expected enum value. The first also reads the buttons themselves, so
 * a panel whose stored value and display disagree fails.
 */
#include "settings/PictureFitPanel.h"
#include "settings/SettingsEvents.h"
#include "tests/gui/GuiTest.h"
#include "tests/settings/SettingsTestHelpers.h"

#include <wx/radiobut.h>

namespace {
const int iPanelId = 4244;
const char* const labels[] = {"Fit", "Fill", "Stretch"};

// The label of the one checked button, or what is wrong.
std::string CheckedLabel(wxWindow* pPanel)
{
    // Collects every checked label: two checked buttons give "Fit Fill" and none gives an empty
    // string, so comparing with one label also proves that the choice is exclusive.
    std::string checked;
    for (const char* pszLabel : labels) {
        wxRadioButton* pButton = FindByLabel<wxRadioButton>(pPanel, pszLabel);
        if (!pButton)
            return std::string("no button ") + pszLabel;
        if (pButton->GetValue())
            checked += checked.empty() ? pszLabel : std::string(" ") + pszLabel;
    }
    return checked;
}
} // namespace

TEST(PictureFitPanel, StartsAtFitAndTheSetterChecksTheButtonWithoutEvents)
{
    WindowPtr<PictureFitPanel> pPanel(new PictureFitPanel(TestParentFrame(), iPanelId));
    EventCounter events(pPanel.get(), wxPICTURE_FIT_CHANGED);
    EXPECT_EQ(pPanel->GetPictureFit(), PICTURE_FIT);
    EXPECT_EQ(CheckedLabel(pPanel.get()), "Fit");
    const struct {
        // A plain int, so that the table can also hold 3 and -1, which lie outside the three
        // choices. Each of them follows a different choice, which makes the fall back to Fit a
        // real change.
        int iValue;
        enumPictureFit expected;
        const char* pszChecked;
    } cases[] = {{PICTURE_STRETCH, PICTURE_STRETCH, "Stretch"},
                 {PICTURE_FILL, PICTURE_FILL, "Fill"},
                 {3, PICTURE_FIT, "Fit"},
                 {PICTURE_STRETCH, PICTURE_STRETCH, "Stretch"},
                 {-1, PICTURE_FIT, "Fit"}};
    for (const auto& c : cases) {
        pPanel->SetPictureFit(static_cast<enumPictureFit>(c.iValue));
        EXPECT_EQ(pPanel->GetPictureFit(), c.expected) << c.iValue;
        EXPECT_EQ(CheckedLabel(pPanel.get()), c.pszChecked) << c.iValue;
    }
    PumpEvents();
    EXPECT_EQ(events.Count(), 0);
}

TEST(PictureFitPanel, ClickingAChoiceSendsOneEventAndTheGetterFollows)
{
    WindowPtr<PictureFitPanel> pPanel(new PictureFitPanel(TestParentFrame(), iPanelId));
    EventCounter events(pPanel.get(), wxPICTURE_FIT_CHANGED);
    ShowInTestFrame(pPanel.get());
    // Fit is the starting choice and therefore comes last: by then Fill is checked, so each of the
    // three clicks changes the selection.
    const std::pair<const char*, enumPictureFit> clicks[] = {
        {"Stretch", PICTURE_STRETCH}, {"Fill", PICTURE_FILL}, {"Fit", PICTURE_FIT}};
    for (const auto& [pszLabel, fit] : clicks) {
        // The counter adds up over clicks; clearing it lets each round expect exactly 1.
        events.Clear();
        ClickAt(FindByLabel<wxRadioButton>(pPanel.get(), pszLabel));
        EXPECT_EQ(events.Count(), 1) << pszLabel;
        EXPECT_EQ(events.LastId(), iPanelId) << pszLabel;
        EXPECT_EQ(pPanel->GetPictureFit(), fit) << pszLabel;
    }
}
