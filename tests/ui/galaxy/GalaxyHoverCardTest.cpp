// The galaxy view's hover card as painted: its footer hint shows whole, not cut to
// "...", inside the card's 204-pixel text column.
#include "ui/galaxy/GalaxyHoverCard.h"

#include <gtest/gtest.h>

namespace
{
// Whether the lit run of a text line ends in "...": its last glyph columns hold only
// pixels near the line's lowest lit row (three dots on the baseline).
bool endsInDots (const juce::Image& image, juce::Rectangle<int> line)
{
    const auto lit = [&] (int x, int y) { return image.getPixelAt (x, y).getBrightness() > 0.3f; };
    int right = -1, bottom = -1;
    for (int x = line.getX(); x < line.getRight(); ++x)
        for (int y = line.getY(); y < line.getBottom(); ++y)
            if (lit (x, y))
            {
                right = x;
                bottom = juce::jmax (bottom, y);
            }
    if (right < 0)
        return false;
    int top = line.getBottom();
    for (int x = juce::jmax (line.getX(), right - 6); x <= right; ++x)
        for (int y = line.getY(); y < line.getBottom(); ++y)
            if (lit (x, y))
                top = juce::jmin (top, y);
    return top >= bottom - 2;
}
} // namespace

TEST (GalaxyHoverCard, TheFooterHintShowsWhole)
{
    GalaxyHoverCard::Content content;
    content.tooltip.fileName = "Kick.mid";
    const int h = GalaxyHoverCard::height (false, false, 0);
    juce::Image image (juce::Image::RGB, 400, 300, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        GalaxyHoverCard::paint (g, { 20, 150 }, 400, 300, content);
    }
    const auto card = GalaxyHoverCard::bounds ({ 20, 150 }, 400, 300, h);
    const juce::Rectangle<int> footer (card.getX() + 8, card.getBottom() - 16, 204, 14);

    // The detector itself: a line cut with the framework's ellipsis ends in dots, a whole one does not.
    juce::Image probe (juce::Image::RGB, 220, 14, true);
    {
        juce::Graphics g (probe);
        g.setColour (juce::Colours::white);
        g.setFont (10.5f);
        g.drawText ("Drag selected to DAW | Right-click for actions, more and more", 0, 0, 120, 14, juce::Justification::centredLeft, true);
    }
    ASSERT_TRUE (endsInDots (probe, probe.getBounds()));

    EXPECT_FALSE (endsInDots (image, footer));
}
