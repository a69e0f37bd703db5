/*
 * Checks two audio panels, a general one driven by a table of rates and an AMR one for 3GP,
 * through real controls under a test frame. Each fixture makes a fresh panel and a counter for its
 * change event, so a test can tell values set by code, which must stay silent, from a click or key
 * press, which must send one event with the panel's own id. In the general panel the sample rate
 * and channel mode pick the first bit rate allowed, and the list runs down the table from there.
 */
#include "settings/AudioSettingsPanel.h"
#include "settings/AudioSettingsPanel3GP.h"
#include "settings/SettingsEvents.h"
#include "tests/gui/GuiTest.h"
#include "tests/settings/SettingsTestHelpers.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>

#include <algorithm>
#include <memory>

namespace {
// Differs from the ids of the controls inside, 1000 to 1003, so an event that carried a child's id
// instead of the panel's would show.
const int iPanelId = 4242;

// The general audio table of the MP4 page.
AudioSettingsTable Mp4Table()
{
    const int32_t sampleRates[] = {48000, 44100, 32000, 24000, 22050, 11025};
    const int32_t bitrates[] = {320000, 288000, 256000, 224000, 192000, 160000, 128000, 96000, 64000, 32000, 16000};
    // Entry i is the index in bitrates of the highest rate allowed at sampleRates[i]: at 11025 Hz
    // stereo starts at index 6, 128000 bit/s, and mono at index 8, 64000 bit/s. A lower index
    // means a higher bit rate, so mono's larger indices are the tighter limits.
    const int32_t maxStereo[] = {0, 0, 0, 1, 2, 6};
    const int32_t maxMono[] = {1, 2, 4, 6, 6, 8};
    AudioSettingsTable table(6, 11, false);
    std::copy_n(sampleRates, 6, table.GetSampleRates());
    std::copy_n(bitrates, 11, table.GetBitrates());
    std::copy_n(maxStereo, 6, table.GetMaxStereoBitrates());
    std::copy_n(maxMono, 6, table.GetMaxMonoBitrates());
    return table;
}

class AudioSettingsPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The parent frame owns the panel, as with any wx child window, so the fixture keeps a
        // plain pointer and ends it with Destroy.
        m_pPanel = new AudioSettingsPanel(Mp4Table(), TestParentFrame(), iPanelId);
        m_pEvents = std::make_unique<EventCounter>(m_pPanel, wxAUDIO_SETTINGS_CHANGED);
    }
    void TearDown() override
    {
        m_pEvents.reset();
        m_pPanel->Destroy();
    }
    wxChoice* BitrateChoice() const { return FindById<wxChoice>(m_pPanel, 1003); }
    wxChoice* SampleRateChoice() const { return FindById<wxChoice>(m_pPanel, 1002); }
    wxCheckBox* StereoBox() const { return FindById<wxCheckBox>(m_pPanel, 1000); }
    wxCheckBox* EnabledBox() const { return FindById<wxCheckBox>(m_pPanel, 1001); }

    AudioSettingsPanel* m_pPanel = nullptr;
    std::unique_ptr<EventCounter> m_pEvents;
};

class AudioSettingsPanel3GPTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pPanel = new AudioSettingsPanel3GP(TestParentFrame(), iPanelId);
        m_pEvents = std::make_unique<EventCounter>(m_pPanel, wxAUDIO_SETTINGS_CHANGED);
    }
    void TearDown() override
    {
        m_pEvents.reset();
        m_pPanel->Destroy();
    }
    wxRadioButton* Button(const char* label) const { return FindByLabel<wxRadioButton>(m_pPanel, label); }

    AudioSettingsPanel3GP* m_pPanel = nullptr;
    std::unique_ptr<EventCounter> m_pEvents;
};
} // namespace

TEST(AudioSettingsTable, CopiesAreDeepAndSelfAssignmentKeepsTheValues)
{
    AudioSettingsTable zeroed(2, 3, true);
    EXPECT_EQ(zeroed.GetSampleRates()[1], 0);
    EXPECT_EQ(zeroed.GetBitrates()[2], 0);
    EXPECT_EQ(zeroed.GetMaxMonoBitrates()[1], 0);

    AudioSettingsTable original = Mp4Table();
    AudioSettingsTable copy(original);
    // Starts smaller than the source, so the assignment has to bring the counts and larger arrays
    // along, not only the values.
    AudioSettingsTable assigned(1, 1, true);
    assigned = original;
    // Changed after the copies were made: with shared arrays both would now read 1 and 2 instead
    // of 48000 and 320000.
    original.GetSampleRates()[0] = 1;
    original.GetBitrates()[0] = 2;
    for (const AudioSettingsTable* pTable : {&copy, &assigned}) {
        EXPECT_EQ(pTable->GetCountSampleRates(), 6);
        EXPECT_EQ(pTable->GetCountBitrates(), 11);
        EXPECT_EQ(pTable->GetSampleRates()[0], 48000);
        EXPECT_EQ(pTable->GetBitrates()[0], 320000);
        EXPECT_EQ(pTable->GetMaxMonoBitrates()[5], 8);
    }
    // Source and target are one object here; an assignment that freed its arrays before copying
    // would lose the values read below.
    AudioSettingsTable& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.GetBitrates()[10], 16000);
    EXPECT_EQ(assigned.GetMaxStereoBitrates()[5], 6);
}

TEST_F(AudioSettingsPanelTest, StartsEnabledStereoAtTheFirstRateWithItsHighestBitrate)
{
    EXPECT_TRUE(m_pPanel->IsAudioEnabled());
    EXPECT_TRUE(m_pPanel->IsStereo());
    EXPECT_EQ(m_pPanel->GetSamplesPerSecond(), 48000);
    EXPECT_EQ(m_pPanel->GetBitrate(), 320000);
    EXPECT_EQ(SampleRateChoice()->GetString(1), "44100");
    EXPECT_EQ(m_pPanel->GetSamplesPerSecondFromIndex(5), 11025);
    // The first index counts from the highest rate allowed, not from the top of the table: at
    // 11025 Hz stereo that is 6 + 1 = 7, 96000. For mono at 48000 Hz, index 0 is table index 1,
    // 288000.
    EXPECT_EQ(m_pPanel->GetBitrateFromIndex(1, true, 5), 96000);
    EXPECT_EQ(m_pPanel->GetBitrateFromIndex(0, false, 0), 288000);
}

TEST_F(AudioSettingsPanelTest, SampleRateFallsToTheTableRateNotAboveTheRequest)
{
    // A request between two rates takes the lower one, so 22049 just misses 22050 and falls to
    // 11025. Anything below the table, -1 included, takes the lowest rate, and anything above it
    // the highest.
    const struct {
        int iRequested, iSelected;
    } cases[] = {{8000, 11025}, {30000, 24000}, {96000, 48000}, {44100, 44100}, {22049, 11025}, {-1, 11025}};
    for (const auto& c : cases) {
        m_pPanel->SetSamplesPerSecond(c.iRequested);
        EXPECT_EQ(m_pPanel->GetSamplesPerSecond(), c.iSelected) << c.iRequested;
    }
}

TEST_F(AudioSettingsPanelTest, BitrateListFollowsTheChannelModeAndKeepsAnAllowedRate)
{
    m_pPanel->SetSamplesPerSecond(44100);
    ASSERT_EQ(BitrateChoice()->GetCount(), 11u);
    EXPECT_EQ(BitrateChoice()->GetString(0), "320");
    EXPECT_EQ(BitrateChoice()->GetString(10), "16");

    m_pPanel->SetBitrate(320000);
    // Mono at 44100 Hz starts at table index 2, so 11 - 2 = 9 rates remain, and 320000, no longer
    // offered, drops to the new first one.
    m_pPanel->SetStereo(false);
    ASSERT_EQ(BitrateChoice()->GetCount(), 9u);
    EXPECT_EQ(BitrateChoice()->GetString(0), "256");
    EXPECT_EQ(m_pPanel->GetBitrate(), 256000);

    m_pPanel->SetStereo(true);
    // 128000 is offered in both modes, so the rebuild must select it again although its place in
    // the list moves from 6 to 4.
    m_pPanel->SetBitrate(128000);
    m_pPanel->SetStereo(false);
    EXPECT_EQ(m_pPanel->GetBitrate(), 128000);
}

TEST_F(AudioSettingsPanelTest, BitrateRuleAtTheLowestSampleRate)
{
    m_pPanel->SetSamplesPerSecond(11025);
    EXPECT_EQ(BitrateChoice()->GetString(0), "128");
    // Between two rates the lower is taken, above the list its first and below it its last. The
    // same 11025 Hz allows 128000 in stereo but 64000 in mono, so 63999 mono falls to 32000.
    const struct {
        bool bStereo;
        int iRequested, iSelected;
    } cases[] = {{true, 400000, 128000}, {true, 100000, 96000},  {true, 1000, 16000},
                 {true, 16000, 16000},   {false, 400000, 64000}, {false, 63999, 32000}};
    for (const auto& c : cases) {
        m_pPanel->SetStereo(c.bStereo);
        m_pPanel->SetBitrate(c.iRequested);
        EXPECT_EQ(m_pPanel->GetBitrate(), c.iSelected) << c.iRequested << (c.bStereo ? " stereo" : " mono");
    }
}

TEST_F(AudioSettingsPanelTest, SettersSendNoEvent)
{
    m_pPanel->SetSamplesPerSecond(22050);
    m_pPanel->SetBitrate(64000);
    m_pPanel->SetStereo(false);
    m_pPanel->SetAudioEnabled(false);
    m_pPanel->SetAudioEnabled(true);
    m_pPanel->RebuildBitrateChoice();
    // Delivers events that are still queued, so that a late one would be counted as well.
    PumpEvents();
    EXPECT_EQ(m_pEvents->Count(), 0);
}

TEST_F(AudioSettingsPanelTest, DisablingKeepsTheValuesAndEnablingAgainRestoresTheControls)
{
    m_pPanel->SetSamplesPerSecond(22050);
    m_pPanel->SetBitrate(64000);
    m_pPanel->SetAudioEnabled(false);
    EXPECT_FALSE(StereoBox()->IsEnabled());
    EXPECT_FALSE(SampleRateChoice()->IsEnabled());
    EXPECT_FALSE(BitrateChoice()->IsEnabled());
    EXPECT_TRUE(EnabledBox()->IsEnabled());
    // The setters work on a disabled panel too. 64000 survives both calls because it is exactly
    // the mono maximum at 11025 Hz.
    m_pPanel->SetStereo(false);
    m_pPanel->SetSamplesPerSecond(11025);
    EXPECT_EQ(m_pPanel->GetSamplesPerSecond(), 11025);
    EXPECT_EQ(m_pPanel->GetBitrate(), 64000);
    m_pPanel->SetAudioEnabled(true);
    EXPECT_TRUE(StereoBox()->IsEnabled());
    EXPECT_TRUE(BitrateChoice()->IsEnabled());
}

TEST_F(AudioSettingsPanelTest, ClickingEnabledDisablesTheOthersWithOneEvent)
{
    m_pPanel->SetSamplesPerSecond(32000);
    m_pPanel->SetBitrate(96000);
    ShowInTestFrame(m_pPanel);
    ClickAt(EnabledBox());
    EXPECT_EQ(m_pEvents->Count(), 1);
    EXPECT_EQ(m_pEvents->LastId(), iPanelId);
    EXPECT_FALSE(m_pPanel->IsAudioEnabled());
    EXPECT_FALSE(StereoBox()->IsEnabled());
    EXPECT_FALSE(SampleRateChoice()->IsEnabled());
    EXPECT_FALSE(BitrateChoice()->IsEnabled());
    EXPECT_EQ(m_pPanel->GetSamplesPerSecond(), 32000);
    EXPECT_EQ(m_pPanel->GetBitrate(), 96000);

    ClickAt(EnabledBox());
    EXPECT_EQ(m_pEvents->Count(), 2);
    EXPECT_TRUE(StereoBox()->IsEnabled());
}

TEST_F(AudioSettingsPanelTest, ClickingStereoRebuildsTheListWithOneEvent)
{
    m_pPanel->SetSamplesPerSecond(44100);
    ShowInTestFrame(m_pPanel);
    ClickAt(StereoBox());
    EXPECT_EQ(m_pEvents->Count(), 1);
    EXPECT_EQ(m_pEvents->LastId(), iPanelId);
    EXPECT_FALSE(m_pPanel->IsStereo());
    EXPECT_EQ(m_pPanel->GetBitrate(), 256000);
    EXPECT_EQ(BitrateChoice()->GetCount(), 9u);
}

TEST_F(AudioSettingsPanelTest, ChoosingASampleRateKeepsAnAllowedBitrateWithOneEvent)
{
    m_pPanel->SetBitrate(16000);
    ShowInTestFrame(m_pPanel);
    // End picks the last entry, 11025 Hz. The bit rate list now begins at 128000, yet 16000 is
    // still in it and stays selected.
    PressKey(SampleRateChoice(), WXK_END);
    EXPECT_EQ(m_pEvents->Count(), 1);
    EXPECT_EQ(m_pEvents->LastId(), iPanelId);
    EXPECT_EQ(m_pPanel->GetSamplesPerSecond(), 11025);
    EXPECT_EQ(m_pPanel->GetBitrate(), 16000);
    EXPECT_EQ(BitrateChoice()->GetString(0), "128");
}

TEST_F(AudioSettingsPanelTest, ChoosingABitrateSendsOneEvent)
{
    ShowInTestFrame(m_pPanel);
    PressKey(BitrateChoice(), WXK_DOWN);
    EXPECT_EQ(m_pEvents->Count(), 1);
    EXPECT_EQ(m_pPanel->GetBitrate(), 288000);
}

TEST_F(AudioSettingsPanel3GPTest, StartsAt7400WithEightLabelledRates)
{
    EXPECT_TRUE(m_pPanel->IsAudioEnabled());
    EXPECT_EQ(m_pPanel->GetBitrate(), 7400);
    for (const char* label : {"4.75", "5.15", "5.90", "6.70", "7.40", "7.95", "10.20", "12.20"})
        EXPECT_NE(Button(label), nullptr) << label;
    EXPECT_TRUE(Button("7.40")->GetValue());
}

TEST_F(AudioSettingsPanel3GPTest, BitrateGoesUpToTheNextAmrRate)
{
    // The opposite of the general panel: a request between two rates goes up, so 4751 becomes
    // 5150. Requests above 12200 stop at that top rate, and zero or less gives 4750.
    const struct {
        int iRequested, iSelected;
    } cases[] = {{7000, 7400}, {12200, 12200}, {20000, 12200}, {0, 4750}, {4750, 4750}, {4751, 5150}, {-7, 4750}};
    for (const auto& c : cases) {
        m_pPanel->SetBitrate(c.iRequested);
        EXPECT_EQ(m_pPanel->GetBitrate(), c.iSelected) << c.iRequested;
        // The button labels are kbit/s with two decimals: 7400 becomes 7.40.
        EXPECT_TRUE(Button(wxString::Format("%-.2lf", c.iSelected / 1000.0))->GetValue());
    }
    m_pPanel->SetAudioEnabled(false);
    m_pPanel->SetAudioEnabled(true);
    PumpEvents();
    EXPECT_EQ(m_pEvents->Count(), 0);
}

TEST_F(AudioSettingsPanel3GPTest, ClickingARateSelectsItWithOneEvent)
{
    ShowInTestFrame(m_pPanel);
    ClickAt(Button("10.20"));
    EXPECT_EQ(m_pEvents->Count(), 1);
    EXPECT_EQ(m_pEvents->LastId(), iPanelId);
    EXPECT_EQ(m_pPanel->GetBitrate(), 10200);
}

TEST_F(AudioSettingsPanel3GPTest, ClickingEnabledDisablesTheRatesWithOneEvent)
{
    m_pPanel->SetBitrate(5900);
    ShowInTestFrame(m_pPanel);
    ClickAt(FindByLabel<wxCheckBox>(m_pPanel, "Enabled"));
    EXPECT_EQ(m_pEvents->Count(), 1);
    EXPECT_FALSE(m_pPanel->IsAudioEnabled());
    for (const char* label : {"4.75", "5.15", "5.90", "6.70", "7.40", "7.95", "10.20", "12.20"})
        EXPECT_FALSE(Button(label)->IsEnabled()) << label;
    EXPECT_EQ(m_pPanel->GetBitrate(), 5900);
}
