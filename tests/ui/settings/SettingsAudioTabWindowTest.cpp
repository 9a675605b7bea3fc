#include "ui/settings/SettingsAudioTab.h"
#include "master/processor/MasterProcessor.h"

#include "app/settings/QuilloSettings.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/toolkit/StyledButton.h"

#include <gtest/gtest.h>

using quillo::ui::SettingsAudioTab;

namespace
{
class SettingsAudioTabWindow : public quillo::test::EditorWindowFixture
{
};

TEST_F (SettingsAudioTabWindow, VolumeIsStoredAndResetGivesTheDefault)
{
    auto page = std::make_unique<SettingsAudioTab> (session().output());
    EXPECT_DOUBLE_EQ (page->getVolumeSlider().getValue(), 0.5);
    EXPECT_EQ (page->getVolumeSlider().getMinimum(), 0.0);
    EXPECT_EQ (page->getVolumeSlider().getMaximum(), 1.0);
    EXPECT_DOUBLE_EQ (page->getVolumeSlider().getInterval(), 0.01);

    page->getVolumeSlider().setValue (0.8);
    window->pump();
    EXPECT_FLOAT_EQ (processor->getSynthMasterVolume(), 0.8f);
    EXPECT_FLOAT_EQ ((float) (double) QuilloSettings().getValue ("synthMasterVolume", 0.0), 0.8f);

    // A fresh page shows the stored value; reset leaves a running test alone.
    page = std::make_unique<SettingsAudioTab> (session().output());
    EXPECT_NEAR (page->getVolumeSlider().getValue(), 0.8, 1e-6);
    page->getTestButton().triggerClick();
    window->pump();
    page->resetToDefaults();
    EXPECT_DOUBLE_EQ (page->getVolumeSlider().getValue(), 0.5);
    EXPECT_FLOAT_EQ (processor->getSynthMasterVolume(), 0.5f);
    EXPECT_TRUE (processor->synthTestActive.load());
}

TEST_F (SettingsAudioTabWindow, TheTestButtonTogglesAndThePageStopsItsTestWhenGone)
{
    auto page = std::make_unique<SettingsAudioTab> (session().output());
    page->getTestButton().triggerClick();
    window->pump();
    EXPECT_TRUE (page->isTestPlaying());
    EXPECT_TRUE (processor->synthTestActive.load());
    EXPECT_EQ (page->getTestButton().getButtonText(), "Stop");

    page->getTestButton().triggerClick();
    window->pump();
    EXPECT_FALSE (processor->synthTestActive.load());
    EXPECT_EQ (page->getTestButton().getButtonText(), "Play");

    page->getTestButton().triggerClick();
    window->pump();
    ASSERT_TRUE (processor->synthTestActive.load());
    page.reset();
    EXPECT_FALSE (processor->synthTestActive.load());
}
} // namespace
