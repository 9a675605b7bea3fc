/*
 * Checks the height, child bounds, painted hint and change callback of BatchRenameUnsureSwitch.
 * The expected heights come from laying out the same hint texts here with the same font, so
 * wording or font changes in the component must be repeated in this file. Which hint is showing is
 * told from painted pixels: at a width where the on hint needs more height, ink below the end of
 * the off hint can only come from the on hint.
 */
#include "ui/rename/BatchRenameUnsureSwitch.h"

#include "tests/support/TestWindow.h"
#include "ui/toolkit/QuilloFonts.h"

#include <gtest/gtest.h>

#include <cmath>

using quillo::ui::BatchRenameUnsureSwitch;

namespace
{
const juce::String onHint = "On: unsure keys, keys for drum files and a tempo of 120 are written. Marked in the preview.";
const juce::String offHint = "Off: unsure keys, keys for drum files and a tempo of 120 are left out.";

// Height of a word-wrapped hint, rounded up so a part of a pixel counts as a full one. Width is
// held at 1 or more because callers subtract 34 and can pass a negative value.
int textHeight (const juce::String& text, int width)
{
    juce::AttributedString s;
    s.setWordWrap (juce::AttributedString::byWord);
    s.append (text, quillo::ui::uiFont (11.0f, 0), juce::Colours::grey);
    juce::TextLayout layout;
    layout.createLayout (s, (float) std::max (width, 1));
    return (int) std::ceil (layout.getHeight());
}

// Painted pixels of the hint rows from y0 on, on a black ground.
int inkBelow (BatchRenameUnsureSwitch& sw, int y0)
{
    juce::Image image (juce::Image::ARGB, sw.getWidth(), sw.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    sw.paint (g);
    int ink = 0;
    for (int y = y0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.2f)
                ++ink;
    return ink;
}
} // namespace

TEST (BatchRenameUnsureSwitch, IdealHeightMeasuresBothHints)
{
    BatchRenameUnsureSwitch sw;
    for (int w : { 0, 34, 120, 260, 600 })
    {
        const auto t = w - 34;
        // Taking the larger of both hints keeps the height independent of the toggle state. The on
        // hint counts as at least 14 high, so the smallest result is 20 + 14 + 4 = 38.
        const auto expected = 20 + std::max (std::max (textHeight (onHint, t), 14) + 4, textHeight (offHint, t) + 4);
        EXPECT_EQ (sw.getIdealHeight (w), expected) << w;
        EXPECT_GE (sw.getIdealHeight (w), 38) << w;
    }
}

TEST (BatchRenameUnsureSwitch, ToggleIsAtMost300WideAnd20High)
{
    BatchRenameUnsureSwitch sw;
    sw.setSize (500, 80);
    // Width and height are capped separately: 500 by 80 gives 300 by 20, while 120 by 12 is used
    // in full.
    EXPECT_EQ (sw.toggle.getBounds(), juce::Rectangle<int> (0, 0, 300, 20));
    sw.setSize (120, 12);
    EXPECT_EQ (sw.toggle.getBounds(), juce::Rectangle<int> (0, 0, 120, 12));
    EXPECT_EQ (sw.toggle.getButtonText(), "Write values even if unsure");
    EXPECT_EQ (sw.toggle.style, quillo::ui::PillToggle::LabelledSwitch);
}

TEST (BatchRenameUnsureSwitch, ClickSwitchesTheHintAndNotifiesOnce)
{
    BatchRenameUnsureSwitch sw;
    // A width at which the on hint needs one line more than the off hint.
    int width = 200;
    while (textHeight (onHint, width - 34) <= textHeight (offHint, width - 34) && width < 800)
        ++width;
    // Stops the test if the search found no such width, since the ink checks below would prove
    // nothing.
    ASSERT_LT (width, 800);
    sw.setSize (width, sw.getIdealHeight (width));
    // First row under the off hint. The ideal height covers the taller on hint, so the image still
    // has rows from here down.
    const auto lastOffLine = 22 + textHeight (offHint, width - 34);

    int changes = 0;
    sw.onChange = [&] { ++changes; };
    EXPECT_EQ (inkBelow (sw, lastOffLine), 0);

    sw.toggle.triggerClick();
    quillo::test::TestWindow::pump();
    EXPECT_EQ (changes, 1);
    EXPECT_TRUE (sw.toggle.getToggleState());
    EXPECT_GT (inkBelow (sw, lastOffLine), 0);

    // Set from the owner: the next paint follows, nothing is reported.
    sw.toggle.setOn (false, false);
    EXPECT_EQ (inkBelow (sw, lastOffLine), 0);
    EXPECT_EQ (changes, 1);
}

TEST (BatchRenameUnsureSwitch, NarrowSwitchDrawsNoHint)
{
    BatchRenameUnsureSwitch sw;
    // 34 pixels leave no width for text, while the height of 60 has room for it, so the width
    // alone is what suppresses the hint.
    sw.setSize (34, 60);
    EXPECT_EQ (inkBelow (sw, 22), 0);
}
