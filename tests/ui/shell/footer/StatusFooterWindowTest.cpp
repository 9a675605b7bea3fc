// The footer of a Standalone's window says when no audio device runs, since nothing the
// window plays can sound then, and where the device is chosen.
#include "tests/ui/editor/EditorWindowTest.h"

#include "tests/support/MessagePump.h"
#include "tests/support/ProcessorBlocks.h"
#include "tests/support/TestWindow.h"
#include "ui/editor/BrowseEditor.h"
#include "ui/shell/footer/StatusPanel.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
const juce::String noDevice = "No audio output device is open: choose one under Options > Audio/MIDI Settings";

class StandaloneFooterWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        // The wrapper type the next processor is built with, as the Standalone's entry sets it.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
        EditorWindowTest::SetUp();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    }

    // How many pixels of the footer's right half differ from its background.
    int drawnPixelsRight()
    {
        auto& footer = editor->getFooter();
        const auto shot = window->snapshot();
        const auto area = editor->getLocalArea (&footer, footer.getLocalBounds().withTrimmedLeft (footer.getWidth() / 2));
        const auto background = shot.getPixelAt (area.getRight() - 2, area.getY() + 1);
        int drawn = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                drawn += shot.getPixelAt (x, y) != background ? 1 : 0;
        return drawn;
    }
};
} // namespace

TEST_F (StandaloneFooterWindow, NoAudioDeviceIsNamedWithWhereToChooseOneUntilTheDeviceRuns)
{
    ASSERT_TRUE (ready());
    ASSERT_EQ (processor->wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    openWindow();
    // No device: the audio callback never runs.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return editor->getFooter().rightText == noDevice; }, failureDeadline))
        << "the footer says: " << editor->getFooter().rightText;
    TestWindow::pump();
    const int withNotice = drawnPixelsRight();

    // A device runs: the callback renders blocks and the notice goes.
    processor->prepareToPlay (44100.0, 512);
    ASSERT_TRUE (pumpMessagesUntil ([this]
                                    {
                                        runProcessorBlocks (*processor, 1);
                                        return editor->getFooter().rightText.isEmpty();
                                    },
                                    failureDeadline));
    TestWindow::pump();
    EXPECT_GT (withNotice, drawnPixelsRight() + 200) << "the notice was drawn in the footer's right half, and is gone";
}
