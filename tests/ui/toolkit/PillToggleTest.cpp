/*
 * Tests PillToggle's state, animation and drawing in its switch and chip styles. The on state
 * changes at once, while position and pulse are the animated values that timerCallback moves
 * towards rest. Code sets the state through setOn without a notification; a click reports the new
 * state through onChange. The drawing tests read pixels from snapshots, so they depend on exact
 * sizes.
 */
#include "ui/toolkit/PillToggle.h"

#include "tests/support/TestWindow.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SharedPainters.h"

#include <gtest/gtest.h>

using quillo::ui::PillToggle;

TEST (PillToggle, SetOnNeverNotifiesAClickDoes)
{
    for (auto style : { PillToggle::Switch, PillToggle::LabelledSwitch, PillToggle::Chip })
    {
        PillToggle toggle ("Loop", style);
        std::vector<bool> notified;
        toggle.onChange = [&notified] (bool on) { notified.push_back (on); };

        toggle.setOn (true, false);
        toggle.setOn (false, true);
        toggle.setOn (true, true);
        // Pumping first gives a notification that was only queued the chance to arrive, so the
        // empty list means none was sent.
        quillo::test::TestWindow::pump();
        EXPECT_TRUE (notified.empty()) << style;

        toggle.triggerClick();
        quillo::test::TestWindow::pump();
        ASSERT_EQ (notified.size(), 1u) << style;
        // The last setOn left the toggle on, so the click turns it off and reports false.
        EXPECT_FALSE (notified[0]);
        EXPECT_FALSE (toggle.getToggleState());
    }
}

TEST (PillToggle, SetOnWithoutAnimationJumps)
{
    PillToggle toggle ("", PillToggle::Switch);
    EXPECT_EQ (toggle.getWidth(), 42);
    EXPECT_EQ (toggle.getHeight(), 24);
    toggle.setOn (true, false);
    EXPECT_EQ (toggle.position, 1.0f);
    EXPECT_EQ (toggle.pulse, 0.0f);

    // The same state, animated: only the halo pulses.
    toggle.setOn (true, true);
    EXPECT_EQ (toggle.pulse, 1.0f);
    EXPECT_EQ (toggle.position, 1.0f);
}

TEST (PillToggle, ChipClickMovesAtOnce)
{
    PillToggle chip ("Drums", PillToggle::Chip);
    chip.setSize (80, 24);
    chip.triggerClick();
    quillo::test::TestWindow::pump();
    EXPECT_TRUE (chip.getToggleState());
    EXPECT_EQ (chip.position, 1.0f);
    EXPECT_EQ (chip.pulse, 0.0f);
    // The pixel lies near the left end at half height, away from the label, so it shows the chip's
    // fill in its on state.
    const auto centre = chip.createComponentSnapshot (chip.getLocalBounds()).getPixelAt (6, 12);
    EXPECT_EQ (centre, juce::Colour (0xffff8c00));
}

TEST (PillToggle, SwitchUnderNinePixelsDrawsNothing)
{
    // One size is too narrow, one too low and one empty, so either dimension alone must be enough
    // to stop the drawing.
    for (auto size : { juce::Point<int> (8, 24), juce::Point<int> (42, 8), juce::Point<int> (0, 0) })
    {
        PillToggle toggle ("", PillToggle::Switch);
        toggle.setSize (size.x, size.y);
        toggle.setOn (true, false);
        // An empty component has no area to snapshot; that case only has to survive the resize and
        // setOn.
        if (size.x == 0)
            continue;
        const auto image = toggle.createComponentSnapshot (toggle.getLocalBounds());
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << size.x << "x" << size.y;
    }
}

// Icon-sized, a chip shows its icon alone in the middle and no clipped label beside it.
TEST (PillToggle, AnIconOnlyChipShowsItsIconAloneCentred)
{
    PillToggle chip ("Autoplay", PillToggle::Chip);
    // The path fills the whole rectangle it is given, so coloured pixels show exactly where the
    // chip places its icon.
    chip.iconPath = [] (juce::Rectangle<float> r)
    {
        juce::Path p;
        p.addRectangle (r);
        return p;
    };
    chip.setSize (52, 18);
    // Returns the strongest alpha inside the area, so 0 means that nothing at all was drawn there.
    // It takes a new snapshot on each call and therefore sees the later change of iconOnly.
    auto alphaIn = [&chip] (juce::Rectangle<int> area)
    {
        const auto image = chip.createComponentSnapshot (chip.getLocalBounds());
        int most = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                most = juce::jmax (most, (int) image.getPixelAt (x, y).getAlpha());
        return most;
    };
    ASSERT_GT (alphaIn ({ 13, 8, 3, 3 }), 0) << "with its label, the icon sits at the left";

    chip.iconOnly = true;
    EXPECT_EQ (alphaIn ({ 13, 8, 3, 3 }), 0);
    // The chip is 52 wide, so its middle is at 26, inside the probed columns 25 to 27.
    EXPECT_GT (alphaIn ({ 25, 8, 3, 3 }), 0) << "the icon in the middle";
    EXPECT_EQ (alphaIn ({ 34, 3, 12, 12 }), 0) << "no label";
}

TEST (PillToggle, PreferredChipWidth)
{
    PillToggle chip ("Melody", PillToggle::Chip);
    const int text = quillo::ui::textWidth (quillo::ui::uiFont (12.0f, juce::Font::bold), "Melody");
    // The label is measured in the same bold 12 point font, with 24 added around it. The badge
    // adds its own width and a gap of 6.
    EXPECT_EQ (chip.preferredChipWidth(), text + 24);
    chip.aiBadge = true;
    EXPECT_EQ (chip.preferredChipWidth(), text + 24 + quillo::ui::aiBadgeWidth() + 6);
}

TEST (PillToggle, AnimationSettlesAndStops)
{
    PillToggle toggle ("", PillToggle::LabelledSwitch);
    toggle.setOn (true, true);
    // The ticks are called by hand, so no message loop is needed. Forty of them must bring both
    // values to rest exactly, not just close to it.
    for (int i = 0; i < 40; ++i)
        toggle.timerCallback();
    EXPECT_EQ (toggle.position, 1.0f);
    EXPECT_EQ (toggle.pulse, 0.0f);
}
