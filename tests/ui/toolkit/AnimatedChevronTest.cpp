/*
 * Tests the chevron's flip from its easing curve up to the clock that drives it, and the attention
 * effect of the sidebar button. An animated setFlipped starts a clock, and the message loop must
 * be pumped for the flip to advance. When the flip ends, its value is exactly 1 and no clock is
 * left running.
 */
#include "ui/toolkit/AnimatedChevron.h"
#include "ui/toolkit/HeaderButtons.h"

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

using quillo::ui::AnimatedChevron;

TEST (AnimatedChevron, EaseOvershootsAndSettles)
{
    EXPECT_NEAR (AnimatedChevron::flipEase (0.0f), 0.0f, 1.0e-5f);
    EXPECT_NEAR (AnimatedChevron::flipEase (1.0f), 1.0f, 1.0e-6f);
    float peak = 0.0f;
    for (int i = 0; i <= 100; ++i)
        peak = juce::jmax (peak, AnimatedChevron::flipEase (static_cast<float> (i) / 100.0f));
    // The curve has to pass its end value by more than 5 percent before settling; a plain ease
    // would peak at 1.
    EXPECT_GT (peak, 1.05f);
}

TEST (AnimatedChevron, OffScreenFlipRunsOnTheTimerThenBothClocksStop)
{
    // The owner is never put on screen, so there is no display refresh to follow and the timer has
    // to do the work.
    juce::Component owner;
    AnimatedChevron chevron (&owner, AnimatedChevron::Down);
    chevron.setFlipped (true, true);
    EXPECT_TRUE (chevron.isDrivenByTimer());
    EXPECT_FALSE (chevron.isDrivenByVBlank());

    float peak = 0.0f;
    const bool settled = quillo::test::pumpMessagesUntil ([&] {
        peak = juce::jmax (peak, chevron.flip);
        return ! chevron.bouncing;
    }, std::chrono::milliseconds (3000));
    ASSERT_TRUE (settled);
    EXPECT_GT (peak, 1.0f);
    EXPECT_EQ (chevron.flip, 1.0f);
    EXPECT_FALSE (chevron.isDrivenByTimer());
    EXPECT_FALSE (chevron.isDrivenByVBlank());
}

TEST (AnimatedChevron, UnanimatedCallEndsARunningFlip)
{
    juce::Component owner;
    AnimatedChevron chevron (&owner, AnimatedChevron::Right);
    chevron.setFlipped (true, true);
    chevron.setFlipped (true, false); // same value, but a flip runs: it ends at once
    EXPECT_FALSE (chevron.bouncing);
    EXPECT_EQ (chevron.flip, 1.0f);
    EXPECT_FALSE (chevron.isDrivenByTimer());
    chevron.setFlipped (true, true); // nothing to do
    EXPECT_FALSE (chevron.bouncing);
}

TEST (AnimatedChevron, ZeroAreaDrawsNothing)
{
    juce::Component owner;
    AnimatedChevron chevron (&owner, AnimatedChevron::Up);
    // The image starts out fully transparent, so any pixel with alpha would have been drawn by
    // paint.
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (image);
    chevron.paint (g, { 5.0f, 5.0f, 0.0f, 4.0f }, juce::Colours::white);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}

TEST (AnimatedChevron, SidebarAttentionEndsByItself)
{
    quillo::ui::SidebarToggleButton button ("left", quillo::ui::SidebarToggleButton::Left);
    button.startAttention();
    EXPECT_GT (button.attentionStartMs, 0.0);
    // Moving the start back by the whole period avoids waiting for it. The next tick must then
    // reset the start to 0, which marks the effect as over.
    button.attentionStartMs -= AnimatedChevron::attentionMs; // as if the period had run
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return button.attentionStartMs == 0.0; },
                                                  std::chrono::milliseconds (1000)));
}
