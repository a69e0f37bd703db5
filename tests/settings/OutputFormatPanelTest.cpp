/*
 * Checks a radio group built from a count and an array of labels, selected either by index from
 * code or by mouse. Each test builds its own panel under the shared test frame. A counter is
 * declared after the panel it watches, so it is destroyed first. Selecting from code must stay
 * silent, while a click must report once under the panel's id.
 */
#include "settings/OutputFormatPanel.h"
#include "settings/SettingsEvents.h"
#include "tests/gui/GuiTest.h"
#include "tests/settings/SettingsTestHelpers.h"

#include <wx/radiobut.h>

namespace {
const int iPanelId = 4243;
const wxString formats[] = {"mp4 format", "psp format", "mov format"};
} // namespace

TEST(OutputFormatPanel, NegativeCountGivesNoButtons)
{
    // With a count of -1 the label array may be null, so construction must not read it.
    WindowPtr<OutputFormatPanel> pPanel(new OutputFormatPanel(-1, nullptr, TestParentFrame(), iPanelId));
    EXPECT_EQ(FindByLabel<wxRadioButton>(pPanel.get(), "mp4 format"), nullptr);
    EXPECT_EQ(pPanel->GetFormatIndex(), 0);
    pPanel->SetFormatIndex(0);
    EXPECT_EQ(pPanel->GetFormatIndex(), 0);
}

TEST(OutputFormatPanel, SetterChecksTheButtonIgnoresBadIndicesAndSendsNothing)
{
    WindowPtr<OutputFormatPanel> pPanel(new OutputFormatPanel(3, formats, TestParentFrame(), iPanelId));
    EventCounter events(pPanel.get(), wxOUTPUT_FORMAT_CHANGED);
    EXPECT_TRUE(FindByLabel<wxRadioButton>(pPanel.get(), "mp4 format")->GetValue());
    pPanel->SetFormatIndex(2);
    EXPECT_EQ(pPanel->GetFormatIndex(), 2);
    EXPECT_TRUE(FindByLabel<wxRadioButton>(pPanel.get(), "mov format")->GetValue());
    pPanel->SetFormatIndex(3);
    // -1 must leave index 2 alone; clamping it would give 0.
    pPanel->SetFormatIndex(-1);
    EXPECT_EQ(pPanel->GetFormatIndex(), 2);
    // Runs the event loop first, so that an event still queued would be counted.
    PumpEvents();
    EXPECT_EQ(events.Count(), 0);
}

TEST(OutputFormatPanel, ClickingAFormatSendsOneEvent)
{
    WindowPtr<OutputFormatPanel> pPanel(new OutputFormatPanel(3, formats, TestParentFrame(), iPanelId));
    EventCounter events(pPanel.get(), wxOUTPUT_FORMAT_CHANGED);
    ShowInTestFrame(pPanel.get());
    ClickAt(FindByLabel<wxRadioButton>(pPanel.get(), "psp format"));
    EXPECT_EQ(events.Count(), 1);
    EXPECT_EQ(events.LastId(), iPanelId);
    EXPECT_EQ(pPanel->GetFormatIndex(), 1);
}
