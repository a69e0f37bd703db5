/*
 * Checks two ways of choosing a picture size that share one event type: a pair of spin controls
 * accepting any size within bounds, and a radio group offering five fixed sizes. For each panel,
 * one test feeds sizes through the setter and expects no events, and another uses real input and
 * expects one event per step or click.
 */
#include "settings/ResolutionPanel.h"
#include "settings/ResolutionPanel3GP.h"
#include "settings/SettingsEvents.h"
#include "tests/gui/GuiTest.h"
#include "tests/settings/SettingsTestHelpers.h"

#include <wx/radiobut.h>
#include <wx/spinctrl.h>

namespace {
const int iPanelId = 4244;

// Looks exactly two levels down, at the children of the panel's children, so a spin control placed
// directly on the panel or nested deeper is not found. The result follows child order, and the
// caller relies on width coming before height.
std::vector<wxSpinCtrl*> SpinControls(wxWindow* pPanel)
{
    std::vector<wxSpinCtrl*> spins;
    for (wxWindow* pBox : pPanel->GetChildren())
        for (wxWindow* pChild : pBox->GetChildren())
            if (auto* pSpin = dynamic_cast<wxSpinCtrl*>(pChild))
                spins.push_back(pSpin);
    return spins;
}
} // namespace

TEST(ResolutionPanel, StartsAt640x480AndBoundsEachSide)
{
    WindowPtr<ResolutionPanel> pPanel(new ResolutionPanel(TestParentFrame(), iPanelId));
    EventCounter events(pPanel.get(), wxRESOLUTION_CHANGED);
    EXPECT_EQ(pPanel->GetResolution(), wxSize(640, 480));
    // Each side is bounded by itself to 24..2048: 4000x10 becomes 2048x24, with no attempt to keep
    // the proportions. 321x239 comes back unchanged, so odd values are not rounded.
    const struct {
        wxSize requested, result;
    } cases[] = {
        {{4000, 10}, {2048, 24}}, {{24, 2048}, {24, 2048}}, {{-5, 2049}, {24, 2048}}, {{321, 239}, {321, 239}}};
    for (const auto& c : cases) {
        pPanel->SetResolution(c.requested);
        EXPECT_EQ(pPanel->GetResolution(), c.result) << c.requested.x << "x" << c.requested.y;
    }
    PumpEvents();
    EXPECT_EQ(events.Count(), 0);
}

TEST(ResolutionPanel, EachSpinStepSendsOneEvent)
{
    WindowPtr<ResolutionPanel> pPanel(new ResolutionPanel(TestParentFrame(), iPanelId));
    EventCounter events(pPanel.get(), wxRESOLUTION_CHANGED);
    ShowInTestFrame(pPanel.get());
    const std::vector<wxSpinCtrl*> spins = SpinControls(pPanel.get());
    // Stops the test here if the layout differs, because the steps below index both entries.
    ASSERT_EQ(spins.size(), 2u);

    // GTK puts the "+" button at the right end of the spin control.
    wxSpinCtrl* pWidth = spins[0];
    // Aims 8 pixels in from the right edge at half height, to hit "+" once: 640 becomes 641.
    ClickAt(pWidth, wxPoint(pWidth->GetClientSize().x - 8, pWidth->GetClientSize().y / 2));
    EXPECT_EQ(events.Count(), 1);
    EXPECT_EQ(events.LastId(), iPanelId);
    EXPECT_EQ(pPanel->GetResolution(), wxSize(641, 480));

    PressKey(spins[1], WXK_DOWN);
    // The counter was not cleared, so 2 is the click and the key press together. The width must
    // stay at 641 while the height drops by one.
    EXPECT_EQ(events.Count(), 2);
    EXPECT_EQ(pPanel->GetResolution(), wxSize(641, 479));
}

TEST(ResolutionPanel3GP, MapsAnySizeOntoOneOfTheFive)
{
    WindowPtr<ResolutionPanel3GP> pPanel(new ResolutionPanel3GP(TestParentFrame(), iPanelId));
    EventCounter events(pPanel.get(), wxRESOLUTION_CHANGED);
    EXPECT_EQ(pPanel->GetResolution(), wxSize(352, 288));
    EXPECT_TRUE(FindByLabel<wxRadioButton>(pPanel.get(), "352x288")->GetValue());
    // The expected sizes agree with picking the nearest pixel count, not with matching each side.
    // 176x288 has 50688 pixels, which is 25344 away from 176x144 but 50688 away from 352x288, so
    // the smaller size wins. Requests beyond either end, such as 2000x2000 or -1x0, land on the
    // largest or smallest size.
    const struct {
        wxSize requested, result;
    } cases[] = {{{640, 480}, {704, 576}},  {{320, 240}, {352, 288}},     {{176, 288}, {176, 144}},
                 {{128, 1152}, {352, 288}}, {{100, 50}, {128, 96}},       {{2000, 2000}, {1408, 1152}},
                 {{128, 96}, {128, 96}},    {{1408, 1152}, {1408, 1152}}, {{-1, 0}, {128, 96}}};
    for (const auto& c : cases) {
        pPanel->SetResolution(c.requested);
        EXPECT_EQ(pPanel->GetResolution(), c.result) << c.requested.x << "x" << c.requested.y;
        EXPECT_TRUE(
            FindByLabel<wxRadioButton>(pPanel.get(), wxString::Format("%ix%i", c.result.x, c.result.y))->GetValue());
    }
    PumpEvents();
    EXPECT_EQ(events.Count(), 0);
}

TEST(ResolutionPanel3GP, ClickingASizeSendsOneEvent)
{
    WindowPtr<ResolutionPanel3GP> pPanel(new ResolutionPanel3GP(TestParentFrame(), iPanelId));
    EventCounter events(pPanel.get(), wxRESOLUTION_CHANGED);
    ShowInTestFrame(pPanel.get());
    // 352x288 is checked at the start, so this click is a real change.
    ClickAt(FindByLabel<wxRadioButton>(pPanel.get(), "176x144"));
    EXPECT_EQ(events.Count(), 1);
    EXPECT_EQ(events.LastId(), iPanelId);
    EXPECT_EQ(pPanel->GetResolution(), wxSize(176, 144));
}
