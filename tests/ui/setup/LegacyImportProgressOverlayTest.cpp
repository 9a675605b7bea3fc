/*
 * Paints the import progress overlay into an image and reads single pixels to tell finished,
 * running and waiting steps apart. The phase is the index of the running step: bars before it are
 * full and green, bars after it are empty with grey icons. The animation is stopped before
 * painting, so the same input gives the same picture. The percentage, fill width and elapsed time
 * helpers are checked directly.
 */
#include "ui/setup/LegacyImportProgressOverlay.h"

#include "tests/ui/fileops/EditorWindowFixture.h"

#include <gtest/gtest.h>

using quillo::ui::LegacyImportProgressOverlay;

namespace
{
const juce::Colour orange (0xffff8c00), green (0xff4caf50), grey (0xff8a8a8a);

// The overlay as painted at 880 x 620 with the highlight held still.
struct Painted
{
    Painted (std::int64_t done, std::int64_t total, int phase, float animation = 0.0f, int width = 880)
    {
        overlay.setSize (width, 620);
        // Stopped before the phase is set, or a running animation could move the highlight away
        // from the requested position. The snapshot comes last and is not renewed when the overlay
        // changes later.
        overlay.stopAnimation();
        overlay.setAnimationPhase (animation);
        overlay.setProgress (done, total, phase);
        image = overlay.createComponentSnapshot (overlay.getLocalBounds(), false, 1.0f);
    }

    juce::Colour at (int x, int y) const { return image.getPixelAt (x, y); }
    // dx counts from the left edge of the bar. Bars are 364 px wide, so 182 is the middle and 362
    // is just inside the right end.
    juce::Colour inBar (int step, int dx) const
    {
        const auto bar = overlay.getBarBounds (step);
        return at (bar.getX() + dx, bar.getCentreY());
    }
    // The icon box's centre of a step.
    juce::Colour icon (int step) const
    {
        const auto bar = overlay.getBarBounds (step);
        // The offsets add up to 20 px left of the bar and 3 px above its top edge.
        return at (bar.getX() - 32 + 3 + 9, bar.getY() - 23 + 11 + 9);
    }

    LegacyImportProgressOverlay overlay;
    juce::Image image;
};

using quillo::test::closeColour;
} // namespace

TEST (LegacyImportProgressOverlay, PhaseTwoAtFiftyOfTwoHundred)
{
    Painted p (50, 200, 2);
    // The card is centred: (880 - 440) / 2 = 220 and (620 - 300) / 2 = 160. Steps are 43 px apart,
    // which puts the bar of step 2 at y = 329.
    EXPECT_EQ (p.overlay.getCardBounds(), juce::Rectangle<int> (220, 160, 440, 300));
    EXPECT_EQ (p.overlay.getBarBounds (2), juce::Rectangle<int> (274, 160 + 60 + 2 * 43 + 23, 364, 10));
    EXPECT_EQ (LegacyImportProgressOverlay::percentText (50, 200, 2), "25%");
    EXPECT_EQ (LegacyImportProgressOverlay::barFillWidth (50, 200, 2), 91);
    EXPECT_TRUE (p.overlay.getCancelButton().isVisible());
    EXPECT_EQ (p.overlay.getCancelButton().getBounds(), juce::Rectangle<int> (220 + 268, 160 + 257, 150, 30));

    for (int step : { 0, 1 })
    {
        EXPECT_TRUE (closeColour (p.inBar (step, 2), green)) << step;
        EXPECT_TRUE (closeColour (p.inBar (step, 362), green)) << step;
    }
    // A quarter of 364 px is 91, so 89 lies inside the fill and 94 beyond it, with a little room
    // for a soft edge.
    EXPECT_TRUE (closeColour (p.inBar (2, 45), orange));
    EXPECT_TRUE (closeColour (p.inBar (2, 89), orange));
    EXPECT_FALSE (closeColour (p.inBar (2, 94), orange));
    EXPECT_TRUE (closeColour (p.icon (2), orange));
    EXPECT_TRUE (closeColour (p.icon (3), grey));
    EXPECT_FALSE (closeColour (p.inBar (3, 182), orange));
    EXPECT_FALSE (closeColour (p.inBar (3, 182), green));
}

TEST (LegacyImportProgressOverlay, VerifyingHidesPercentAndCancelAndMovesTheHighlight)
{
    EXPECT_EQ (LegacyImportProgressOverlay::percentText (50, 200, 1), "");
    EXPECT_EQ (LegacyImportProgressOverlay::percentText (50, 200, 3), "");
    EXPECT_EQ (LegacyImportProgressOverlay::percentText (0, 0, 0), "");
    // -1 means there is no measurable fill, and the bar shows the moving highlight instead.
    EXPECT_EQ (LegacyImportProgressOverlay::barFillWidth (50, 200, 1), -1);

    Painted middle (50, 200, 1, 0.5f);
    EXPECT_FALSE (middle.overlay.getCancelButton().isVisible());
    EXPECT_TRUE (closeColour (middle.inBar (0, 100), green));
    // At half a cycle the segment's orange centre sits at 182 px.
    EXPECT_TRUE (closeColour (middle.inBar (1, 182), orange, 12));
    EXPECT_FALSE (closeColour (middle.inBar (1, 20), orange, 40));

    // The same pixel at the start of the cycle is not orange, which proves that the phase moves
    // the highlight.
    Painted start (50, 200, 1, 0.0f);
    EXPECT_FALSE (closeColour (start.inBar (1, 182), orange, 40));

    middle.overlay.setProgress (60, 200, 2);
    EXPECT_TRUE (middle.overlay.getCancelButton().isVisible());
}

TEST (LegacyImportProgressOverlay, BeforeAnyProgressTheFirstStepWaits)
{
    // With a total of 0 no share can be computed, so step 0 shows the moving highlight, here at
    // mid-bar.
    Painted p (0, 0, 0, 0.5f);
    EXPECT_TRUE (closeColour (p.icon (0), orange));
    EXPECT_TRUE (closeColour (p.inBar (0, 182), orange, 12));
    for (int step : { 1, 2, 3 })
    {
        EXPECT_TRUE (closeColour (p.icon (step), grey)) << step;
        EXPECT_FALSE (closeColour (p.inBar (step, 182), orange, 40)) << step;
    }
}

TEST (LegacyImportProgressOverlay, ElapsedTimeAndANarrowWindow)
{
    // 65432 ms is 65 whole seconds, or 01:05. Fractions are dropped, so 3599999 ms stays at 59:59.
    EXPECT_EQ (LegacyImportProgressOverlay::elapsedText (65432), "01:05");
    EXPECT_EQ (LegacyImportProgressOverlay::elapsedText (0), "00:00");
    EXPECT_EQ (LegacyImportProgressOverlay::elapsedText (3599999), "59:59");

    Painted narrow (0, 0, 0, 0.0f, 300);
    // The card keeps its size and stays centred, so it sticks out on both sides: (300 - 440) / 2 =
    // -70. The button still lands inside the window, at x = 198.
    EXPECT_EQ (narrow.overlay.getCardBounds(), juce::Rectangle<int> (-70, 160, 440, 300));
    EXPECT_EQ (narrow.overlay.getCancelButton().getX(), -70 + 268);
}

TEST (LegacyImportProgressOverlay, CancelCallsTheCallbackWhenSet)
{
    LegacyImportProgressOverlay overlay;
    // A click without a callback must do nothing. The queue is drained before the callback is set,
    // or this first click could arrive late and make the count 2.
    overlay.getCancelButton().triggerClick();
    quillo::test::drainQueuedMessages();
    int calls = 0;
    overlay.onCancel = [&calls] { ++calls; };
    overlay.getCancelButton().triggerClick();
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (overlay.getCancelButton().getName(), "legacyImportCancel");
}
