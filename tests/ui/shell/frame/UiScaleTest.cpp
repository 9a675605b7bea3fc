/*
 * Pins the arithmetic of the UI scale: choosing a step, converting between window pixels and
 * logical size, finding the steps a screen has room for and scaling full-window cards. The fitting
 * and card cases rest on a smallest logical window of 720 x 460.
 */
#include "ui/shell/frame/UiScale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Ui = quillo::ui::Ui;

TEST (UiScale, SnapsToTheNearestStep)
{
    // A value halfway between two steps takes the lower one, as 0.875 and 1.125 do; a value beyond
    // either end takes the end step.
    const struct
    {
        float in, out;
    } cases[] = { { 0.875f, 0.75f }, { 3.0f, 2.0f }, { 0.1f, 0.75f }, { 0.3f, 0.75f }, { 1.0f, 1.0f },
                  { 1.124f, 1.0f }, { 1.125f, 1.0f }, { 1.126f, 1.25f }, { 1.9f, 2.0f } };
    for (const auto& c : cases)
        EXPECT_EQ (Ui::snapScale (c.in), c.out) << c.in;
}

TEST (UiScale, LogicalSizeOfAWindow)
{
    EXPECT_EQ (Ui::logicalSizeFor (1440, 920, 2.0f), juce::Point<int> (720, 460));
    EXPECT_EQ (Ui::logicalSizeFor (500, 300, 1.0f), juce::Point<int> (720, 460));
    // 1101 / 1.25 is 880.8, rounded to 881; scaled back up that is 1101.25, so the window comes
    // out at 1102, one pixel wider.
    EXPECT_EQ (Ui::logicalSizeFor (1101, 775, 1.25f), juce::Point<int> (881, 620));
    EXPECT_EQ (Ui::scaledCeil (881, 1.25f), 1102);
}

TEST (UiScale, OnlyStepsThatFitTheScreen)
{
    const juce::Rectangle<int> screen (0, 0, 1600, 1000);
    juce::StringArray fitting;
    for (const auto step : Ui::kUiScaleSteps)
        if (Ui::scaleStepFitsArea (step, screen, {}, {}))
            fitting.add (juce::String (step));
    EXPECT_EQ (fitting.joinIntoString (" "), "0.75 1 1.25 1.5 1.75 2");

    // A frame and chrome take their share: 1440 + 0 + 161 > 1600.
    EXPECT_FALSE (Ui::scaleStepFitsArea (2.0f, screen, { 0, 0 }, { 161, 0 }));
    EXPECT_TRUE (Ui::scaleStepFitsArea (2.0f, screen, { 0, 0 }, { 160, 80 }));
    // 460 x 1.25 + 28 = 603 is over 600, while 460 + 28 = 488 fits.
    EXPECT_FALSE (Ui::scaleStepFitsArea (1.25f, { 0, 0, 1024, 600 }, { 0, 28 }, {}));
    EXPECT_TRUE (Ui::scaleStepFitsArea (1.0f, { 0, 0, 1024, 600 }, { 0, 28 }, {}));
}

TEST (UiScale, FullWindowCardsCoverTheWindowAtTheirScale)
{
    struct Case { float w, h, uiScale, s; int coverW, coverH; };
    // A card scale above 1 is held to what leaves 720 x 460: 900 x 600 allows min (900 / 720, 600
    // / 460) = 1.25, not 1.5. A smaller window, 600 x 400, gets 1 and no less.
    const Case cases[] = { { 1440, 920, 1.5f, 1.5f, 960, 614 }, { 600, 400, 1.25f, 1.0f, 600, 400 }, { 720, 460, 0.8f, 0.8f, 900, 575 },
                           { 900, 600, 1.5f, 1.25f, 720, 480 }, { 720, 460, 0.75f, 0.75f, 960, 614 } };
    for (const auto& c : cases)
    {
        const float s = Ui::overlayScaleFor (c.w, c.h, c.uiScale);
        EXPECT_FLOAT_EQ (s, c.s) << c.w;
        EXPECT_EQ ((int) std::ceil (c.w / s), c.coverW) << c.w;
        EXPECT_EQ ((int) std::ceil (c.h / s), c.coverH) << c.w;
    }
}

TEST (UiScale, AScreenOf1280By800TakesTheStepsUpTo150Percent)
{
    const juce::Rectangle<int> screen (0, 0, 1280, 800);
    juce::StringArray fitting;
    for (const auto step : Ui::kUiScaleSteps)
        if (Ui::scaleStepFitsArea (step, screen, {}, {}))
            fitting.add (juce::String (juce::roundToInt (step * 100.0f)));
    // Height decides here: 150% needs 1080 x 690.
    EXPECT_EQ (fitting.joinIntoString (" "), "75 100 125 150") << "175% needs 1260 x 805";
}
