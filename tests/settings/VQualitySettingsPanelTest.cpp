/*
 * Checks three sliders, for quality, bitrate and frame rate, each with a text label showing its
 * value. The fixture makes a fresh panel and event counter for each test. Tests show the panel
 * first, because labels are found by their position beside a slider and input needs a visible
 * window. Setters must bound values and refresh labels silently, while moving a slider by key or
 * mouse must send one event.
 */
#include "settings/VQualitySettingsPanel.h"
#include "settings/SettingsEvents.h"
#include "tests/gui/GuiTest.h"
#include "tests/settings/SettingsTestHelpers.h"

#include <wx/slider.h>
#include <wx/stattext.h>

#include <memory>

namespace {
const int iPanelId = 4245;

class VQualitySettingsPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pPanel = new VQualitySettingsPanel(TestParentFrame(), iPanelId);
        m_pEvents = std::make_unique<EventCounter>(m_pPanel, wxVQUALITY_CHANGED);
    }
    void TearDown() override
    {
        // The counter is bound to the panel, so it has to go before the panel is destroyed.
        m_pEvents.reset();
        m_pPanel->Destroy();
    }
    wxSlider* Slider(int id) const { return FindById<wxSlider>(m_pPanel, id); }
    // The value label in the row of this slider: the text right of it.
    wxString LabelBeside(int id) const
    {
        // Picks the text that starts right of the slider and overlaps it vertically, so captions
        // to its left and labels of other rows are passed over. Slider and texts share a parent,
        // so their rectangles use the same coordinates. Without a match the result is "none",
        // which fails the comparison with a number.
        const wxRect slider = Slider(id)->GetRect();
        for (wxWindow* pChild : Slider(id)->GetParent()->GetChildren()) {
            auto* pText = dynamic_cast<wxStaticText*>(pChild);
            if (pText && pText->GetRect().x > slider.GetRight() && pText->GetRect().y < slider.GetBottom() &&
                pText->GetRect().GetBottom() > slider.y)
                return pText->GetLabel();
        }
        return "none";
    }

    VQualitySettingsPanel* m_pPanel = nullptr;
    std::unique_ptr<EventCounter> m_pEvents;
};
} // namespace

TEST_F(VQualitySettingsPanelTest, ConstructionValuesAndRanges)
{
    ShowInTestFrame(m_pPanel);
    EXPECT_EQ(m_pPanel->GetQuality(), 10);
    EXPECT_EQ(m_pPanel->GetBitrate(), 5000000);
    EXPECT_EQ(m_pPanel->GetFps(), 15);
    EXPECT_EQ(m_pPanel->GetQualityMinValue(), 0);
    EXPECT_EQ(m_pPanel->GetQualityMaxValue(), 20);
    EXPECT_EQ(m_pPanel->GetBitrateMinValue(), 500000);
    EXPECT_EQ(m_pPanel->GetBitrateMaxValue(), 15000000);
    EXPECT_EQ(m_pPanel->GetFpsMinValue(), 5);
    EXPECT_EQ(m_pPanel->GetFpsMaxValue(), 15);
    EXPECT_EQ(LabelBeside(1000), "10");
    // This label counts in thousands: 5000000 bit/s reads as 5000.
    EXPECT_EQ(LabelBeside(1001), "5000");
    EXPECT_EQ(LabelBeside(1002), "15");
}

TEST_F(VQualitySettingsPanelTest, SettersBoundTruncateAndRefreshTheLabelsWithoutEvents)
{
    ShowInTestFrame(m_pPanel);
    // The 3GP page's range.
    m_pPanel->SetBitrateRange(16000, 15000000);
    // Values are cut to whole thousands and kept within 16000..15000000: 128500 becomes 128000,
    // and 16999 becomes 16000 where rounding would give 17000. 15999 and -1999 both end at the
    // lower bound.
    const struct {
        int iRequested, iResult;
        const char* pszLabel;
    } bitrates[] = {{128500, 128000, "128"}, {1000, 16000, "16"},           {15999, 16000, "16"},
                    {16999, 16000, "16"},    {20000000, 15000000, "15000"}, {-1999, 16000, "16"}};
    for (const auto& c : bitrates) {
        m_pPanel->SetBitrate(c.iRequested);
        EXPECT_EQ(m_pPanel->GetBitrate(), c.iResult) << c.iRequested;
        EXPECT_EQ(LabelBeside(1001), c.pszLabel) << c.iRequested;
    }
    // The limits themselves are cut to thousands as well, 5500 to 5000 and 9999 to 9000.
    m_pPanel->SetBitrateRange(5500, 9999);
    EXPECT_EQ(m_pPanel->GetBitrateMinValue(), 5000);
    EXPECT_EQ(m_pPanel->GetBitrateMaxValue(), 9000);
    // 16 kbit/s lies above the new range: the top of it.
    EXPECT_EQ(m_pPanel->GetBitrate(), 9000);
    EXPECT_EQ(LabelBeside(1001), "9");

    m_pPanel->SetQuality(25);
    EXPECT_EQ(m_pPanel->GetQuality(), 20);
    m_pPanel->SetQuality(-3);
    EXPECT_EQ(m_pPanel->GetQuality(), 0);
    EXPECT_EQ(LabelBeside(1000), "0");

    // The same request gives different results depending on the range: 25 is held at 15 until the
    // maximum is raised to 30. Narrowing the range again must pull the current value back to 15,
    // label included.
    m_pPanel->SetFps(25);
    EXPECT_EQ(m_pPanel->GetFps(), 15);
    m_pPanel->SetFpsRange(5, 30);
    m_pPanel->SetFps(25);
    EXPECT_EQ(m_pPanel->GetFps(), 25);
    EXPECT_EQ(LabelBeside(1002), "25");
    m_pPanel->SetFpsRange(5, 15);
    EXPECT_EQ(m_pPanel->GetFps(), 15);
    EXPECT_EQ(LabelBeside(1002), "15");
    // Quality stands at 0 from the step above, so a range starting at 12 has to lift it.
    m_pPanel->SetQualityRange(12, 14);
    EXPECT_EQ(m_pPanel->GetQuality(), 12);
    EXPECT_EQ(LabelBeside(1000), "12");

    // One check covers all the setter calls above, since the counter is never cleared in this
    // test.
    PumpEvents();
    EXPECT_EQ(m_pEvents->Count(), 0);
}

TEST_F(VQualitySettingsPanelTest, EachSliderStepSendsOneEventAfterTheLabelRefresh)
{
    ShowInTestFrame(m_pPanel);
    // The label must already show the new value when the event arrives.
    wxString labelAtEvent;
    // No slider here reaches -1, and the label string starts empty, so the comparison below fails
    // if the handler never runs.
    int iValueAtEvent = -1;
    int iSliderId = 1000;
    // Captures by reference, so one handler serves all three rounds by reading the current slider
    // id. It records label and value at the moment of the event; checking afterwards could not
    // tell whether the label was refreshed too late. Skip passes the event on to other handlers.
    m_pPanel->Bind(wxVQUALITY_CHANGED, [&](wxCommandEvent& event) {
        labelAtEvent = LabelBeside(iSliderId);
        iValueAtEvent = Slider(iSliderId)->GetValue();
        event.Skip();
    });

    for (int id : {1000, 1001, 1002}) {
        iSliderId = id;
        m_pEvents->Clear();
        const int iBefore = Slider(id)->GetValue();
        // The frame rate starts at its maximum of 15 and can only step down; the other two start
        // inside their ranges and step up.
        PressKey(Slider(id), id == 1002 ? WXK_LEFT : WXK_RIGHT);
        EXPECT_EQ(m_pEvents->Count(), 1) << id;
        EXPECT_EQ(m_pEvents->LastId(), iPanelId);
        EXPECT_NE(Slider(id)->GetValue(), iBefore) << id;
        EXPECT_EQ(labelAtEvent, wxString::Format("%i", iValueAtEvent)) << id;
        EXPECT_EQ(LabelBeside(id), wxString::Format("%i", Slider(id)->GetValue())) << id;
    }
}

TEST_F(VQualitySettingsPanelTest, ClickingTheTrackMovesTheSliderWithOneEvent)
{
    ShowInTestFrame(m_pPanel);
    wxSlider* pQuality = Slider(1000);
    // The trough lies above the tick marks; click down the right part of the slider until it moves.
    for (int y = 1; y < pQuality->GetClientSize().y && pQuality->GetValue() == 10; y += 3) {
        ClickAt(pQuality, wxPoint(pQuality->GetClientSize().x * 3 / 4, y), false);
        // The counter is not cleared between tries, so clicks that miss must add nothing, and the
        // one that moves the slider brings the total to 1.
        EXPECT_EQ(m_pEvents->Count(), pQuality->GetValue() == 10 ? 0 : 1) << "y " << y;
    }
    // Also fails if the loop reached the bottom without moving the slider.
    EXPECT_GT(m_pPanel->GetQuality(), 10);
    EXPECT_EQ(LabelBeside(1000), wxString::Format("%i", m_pPanel->GetQuality()));
}
