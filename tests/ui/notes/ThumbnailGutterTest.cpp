/*
 * Gives a ThumbnailGutter button configs, mouse events and an image to paint on, and checks it
 * without a window. The gutter lays its buttons out from its size and the order of the configs,
 * and the tests read the bounds back to aim their events. A press clicks at once, except on a
 * button with a drag callback, which waits until the pointer has moved far enough.
 */
#include "ui/notes/ThumbnailGutter.h"

#include "tests/support/MouseEvents.h"

#include <gtest/gtest.h>

namespace
{
using quillo::test::mouseEventAt;
using quillo::test::mouseEventFrom;

// heroIndex picks the one enlarged button; -1 matches no index, so all of them are plain.
std::vector<ThumbnailGutter::ButtonConfig> buttonsOf (std::vector<juce::String> ids, int heroIndex = -1)
{
    std::vector<ThumbnailGutter::ButtonConfig> configs;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        ThumbnailGutter::ButtonConfig config;
        config.id = ids[i];
        config.hero = (int) i == heroIndex;
        configs.push_back (config);
    }
    return configs;
}

TEST (ThumbnailGutter, LaysOutPlainAndHeroColumns)
{
    struct Case { int hero; std::vector<juce::Rectangle<int>> bounds; };
    // Plain buttons are 28 px squares centred in the 40 px width, (40 - 28) / 2 = 6, and follow
    // each other with gaps of 4 px. With a hero of 36 px the column starts at 8 and the gaps grow
    // to 10: 8 + 36 + 10 = 54. The last button then ends at 120, past the gutter's height of 100,
    // because the column is not squeezed to fit.
    const Case cases[] = {
        { -1, { { 6, 4, 28, 28 }, { 6, 36, 28, 28 }, { 6, 68, 28, 28 } } },
        { 0, { { 2, 8, 36, 36 }, { 6, 54, 28, 28 }, { 6, 92, 28, 28 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hero);
        ThumbnailGutter gutter;
        gutter.setSize (40, 100);
        gutter.setButtons (buttonsOf ({ "play", "drag", "expand" }, c.hero));
        ASSERT_EQ (gutter.buttons.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ (gutter.buttons[i].bounds, c.bounds[i]) << i;
    }
}

TEST (ThumbnailGutter, ClicksFireOnPressAndDragsPastFivePixels)
{
    ThumbnailGutter gutter;
    gutter.setSize (40, 100);
    int clicks = 0, drags = 0;
    auto configs = buttonsOf ({ "play", "drag" });
    configs[0].onClick = [&] { ++clicks; };
    configs[1].onClick = [&] { ++clicks; }; // a button with a drag never clicks
    configs[1].onDrag = [&] { ++drags; };
    gutter.setButtons (std::move (configs));

    const auto play = gutter.buttons[0].bounds.getCentre().toFloat();
    gutter.mouseDown (mouseEventAt (gutter, play));
    EXPECT_EQ (clicks, 1);
    // The click has already come with the press, so the release must not add another.
    gutter.mouseUp (mouseEventAt (gutter, play));
    EXPECT_EQ (clicks, 1);

    const auto drag = gutter.buttons[1].bounds.getCentre().toFloat();
    gutter.mouseDown (mouseEventAt (gutter, drag));
    // Distance counts from the press: exactly 5 px is not yet a drag, 6 px is.
    gutter.mouseDrag (mouseEventFrom (gutter, drag, drag + juce::Point<float> (5.0f, 0.0f)));
    EXPECT_EQ (drags, 0);
    gutter.mouseDrag (mouseEventFrom (gutter, drag, drag + juce::Point<float> (6.0f, 0.0f)));
    gutter.mouseDrag (mouseEventFrom (gutter, drag, drag + juce::Point<float> (12.0f, 0.0f)));
    EXPECT_EQ (drags, 1); // once per press
    gutter.mouseUp (mouseEventAt (gutter, drag));
    EXPECT_EQ (clicks, 1);
}

TEST (ThumbnailGutter, DisabledButtonsIgnoreThePointer)
{
    ThumbnailGutter gutter;
    gutter.setSize (40, 100);
    int clicks = 0;
    auto configs = buttonsOf ({ "play" });
    configs[0].enabled = false;
    configs[0].label = "Play";
    configs[0].onClick = [&] { ++clicks; };
    gutter.setButtons (std::move (configs));
    gutter.mouseDown (mouseEventAt (gutter, gutter.buttons[0].bounds.getCentre().toFloat()));
    EXPECT_EQ (clicks, 0);
    // A disabled button must not even take on the pressed look.
    EXPECT_FALSE (gutter.buttons[0].pressed);
}

TEST (ThumbnailGutter, PlayingPulsesFromPhaseZero)
{
    ThumbnailGutter gutter;
    gutter.setPlaying (true);
    // Repeated on purpose: being told the same again must not upset the later stop.
    gutter.setPlaying (true);
    // Set by hand, so that the reset on stopping can be seen without waiting for the animation.
    gutter.pulsePhase = 0.5f;
    gutter.setPlaying (false);
    EXPECT_EQ (gutter.pulsePhase, 0.0f);
}

TEST (ThumbnailGutter, PaintsButtonsByKind)
{
    ThumbnailGutter gutter;
    gutter.setSize (40, 140);
    auto configs = buttonsOf ({ "drag", "unknown", "donor", "play" });
    configs[2].active = true;
    gutter.setButtons (std::move (configs));
    juce::Image image (juce::Image::ARGB, 40, 140, true);
    {
        juce::Graphics g (image);
        gutter.paint (g);
    }
    const auto grip = gutter.buttons[0].bounds.getCentre();
    // The overlaid orange has an alpha of zero, so plain light grey is expected for an idle grip.
    EXPECT_EQ (image.getPixelAt (grip.x - 4, grip.y - 7).getARGB(), juce::Colours::lightgrey.overlaidWith (juce::Colour (0x00ffa500)).getARGB());
    // An id without a picture of its own paints nothing but still takes its place in the column.
    const auto blank = gutter.buttons[1].bounds;
    for (int y = blank.getY(); y < blank.getBottom(); ++y)
        for (int x = blank.getX(); x < blank.getRight(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getARGB(), 0u);
    // The pixel read next is near the plate's left edge, where its own alpha is expected.
    const auto donor = gutter.buttons[2].bounds.reduced (4);
    EXPECT_EQ (image.getPixelAt (donor.getX() + 1, donor.getCentreY()).getAlpha(), 0x33); // the active plate
}
} // namespace
