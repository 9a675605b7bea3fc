/*
 * Sends presses and releases straight to EkgStopButton and counts its clicks, then paints it at
 * small widths. A click needs a left press, a release inside the bounds and a button that stayed
 * enabled in between.
 */
#include "ui/toolkit/HeaderButtons.h"

#include "tests/support/MouseEvents.h"

#include <gtest/gtest.h>

using quillo::ui::EkgStopButton;

using quillo::test::mouseEventAt;

TEST (EkgStopButton, PressRulesTable)
{
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    struct Case
    {
        const char* name;
        juce::ModifierKeys down;
        juce::Point<float> release;
        bool disableBetween;
        int clicks;
    };
    // The button is 60 wide and covers x from 0 up to but not including 60, so a release at
    // exactly 60 is already outside.
    const Case cases[] = {
        { "inside", left, { 10.0f, 10.0f }, false, 1 },
        { "released outside", left, { 100.0f, 10.0f }, false, 0 },
        { "released on the far edge", left, { 60.0f, 10.0f }, false, 0 },
        { "right button", right, { 10.0f, 10.0f }, false, 0 },
        { "disabled while pressed", left, { 10.0f, 10.0f }, true, 0 },
    };
    for (const auto& c : cases)
    {
        EkgStopButton button;
        button.setSize (60, 24);
        int clicks = 0;
        button.onClick = [&clicks] { ++clicks; };
        button.mouseDown (mouseEventAt (button, { 10.0f, 10.0f }, c.down));
        if (c.disableBetween)
        {
            button.setEnabled (false);
            // Disabling drops the press at once, which is why the release that follows finds
            // nothing to complete.
            EXPECT_FALSE (button.pressed) << c.name;
        }
        button.mouseUp (mouseEventAt (button, c.release, {}));
        EXPECT_EQ (clicks, c.clicks) << c.name;
        EXPECT_FALSE (button.pressed) << c.name;
    }
}

TEST (EkgStopButton, EmptyTextAndTinySizesPaint)
{
    for (int w : { 0, 3, 30, 90 })
    {
        EkgStopButton button;
        button.setSize (w, 24);
        // Width 0 leaves no area to snapshot, so that case only goes through the resize.
        if (w > 0)
            button.createComponentSnapshot (button.getLocalBounds());
    }
}
