// The Audio page on a fake output port: what it shows of the port's volume and what it
// asks of the port. That the processor stores the volume and plays the test chord is in
// tests/ui/session/ProcessorOutputPortTest.cpp.
#include "ui/settings/SettingsAudioTab.h"

#include "tests/support/FakeOutputPort.h"
#include "tests/support/TestWindow.h"
#include "ui/toolkit/StyledButton.h"

#include <gtest/gtest.h>

#include <memory>

using quillo::ui::SettingsAudioTab;

namespace
{
class SettingsAudioTabWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        // The processor's volume before anyone set one.
        output.synthMasterVolume = 0.5f;
    }

    void TearDown() override
    {
        window.reset();
        page.reset();
        quillo::test::TestWindow::pump();
    }

    void open()
    {
        window.reset();
        page = std::make_unique<SettingsAudioTab> (output);
        window = std::make_unique<quillo::test::TestWindow> (*page, 700, page->getContentHeight());
    }

    void clickTest()
    {
        auto& button = page->getTestButton();
        window->click (page->getLocalPoint (&button, button.getLocalBounds().getCentre()));
    }

    int testsRunning() const { return output.synthTestsPlayed - output.synthTestsStopped; }

    quillo::test::FakeOutputPort output;
    std::unique_ptr<SettingsAudioTab> page;
    std::unique_ptr<quillo::test::TestWindow> window;
};

TEST_F (SettingsAudioTabWindow, VolumeIsStoredAndResetGivesTheDefault)
{
    open();
    EXPECT_DOUBLE_EQ (page->getVolumeSlider().getValue(), 0.5);
    EXPECT_EQ (page->getVolumeSlider().getMinimum(), 0.0);
    EXPECT_EQ (page->getVolumeSlider().getMaximum(), 1.0);
    EXPECT_DOUBLE_EQ (page->getVolumeSlider().getInterval(), 0.01);

    page->getVolumeSlider().setValue (0.8);
    quillo::test::TestWindow::pump();
    EXPECT_FLOAT_EQ (output.synthMasterVolume, 0.8f);

    // A fresh page shows the stored value; reset leaves a running test alone.
    open();
    EXPECT_NEAR (page->getVolumeSlider().getValue(), 0.8, 1e-6);
    clickTest();
    ASSERT_EQ (testsRunning(), 1);
    page->resetToDefaults();
    EXPECT_DOUBLE_EQ (page->getVolumeSlider().getValue(), 0.5);
    EXPECT_FLOAT_EQ (output.synthMasterVolume, 0.5f);
    EXPECT_EQ (output.synthTestsStopped, 0);
}

TEST_F (SettingsAudioTabWindow, TheTestButtonTogglesAndThePageStopsItsTestWhenGone)
{
    open();
    clickTest();
    EXPECT_TRUE (page->isTestPlaying());
    EXPECT_EQ (testsRunning(), 1);
    EXPECT_EQ (page->getTestButton().getButtonText(), "Stop");

    clickTest();
    EXPECT_EQ (testsRunning(), 0);
    EXPECT_EQ (page->getTestButton().getButtonText(), "Play");

    clickTest();
    ASSERT_EQ (testsRunning(), 1);
    window.reset();
    page.reset();
    EXPECT_EQ (testsRunning(), 0);
    EXPECT_EQ (output.synthTestsPlayed, 2);
}
} // namespace
