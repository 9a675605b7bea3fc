#include "ui/fileops/DialogFit.h"

#include <gtest/gtest.h>

TEST (DialogFit, CoversTheWindowAtLeastAtScaleOneAndAtMostAtTheUiScale)
{
    const struct
    {
        int w, h;
        float uiScale, scale;
        juce::Rectangle<int> bounds;
    } cases[] = {
        { 880, 620, 1.0f, 1.0f, { 0, 0, 880, 620 } },     // smaller than the design: scale 1
        { 1880, 1400, 2.0f, 2.0f, { 0, 0, 940, 700 } },   // twice the design
        { 1880, 1400, 1.5f, 1.5f, { 0, 0, 1254, 934 } },  // held at the UI scale, rounded up
        { 1880, 1050, 2.0f, 1.5f, { 0, 0, 1254, 700 } },  // the height decides
        { 880, 620, 0.75f, 0.75f, { 0, 0, 1174, 827 } },  // below UI scale 1, s = u
    };
    for (const auto& c : cases)
    {
        const auto fit = quillo::ui::fitCoveringDialog (c.w, c.h, c.uiScale);
        EXPECT_FLOAT_EQ (fit.scale, c.scale) << c.w << "x" << c.h << " at " << c.uiScale;
        EXPECT_EQ (fit.bounds, c.bounds) << c.w << "x" << c.h << " at " << c.uiScale;
    }
}
