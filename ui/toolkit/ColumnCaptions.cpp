/*
 * Fits captions into table columns by walking them left to right and letting a too wide one borrow
 * free room from its left neighbour. Layout, drawing and the fit check need the same font and
 * squeeze to agree. Drawing uses the font already set in the Graphics, so the caller sets it
 * first.
 */
#include "ColumnCaptions.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace quillo::ui
{
namespace
{
constexpr int captionGap = 4;

int neededWidth (const juce::String& text, const juce::Font& font, float squeeze)
{
    // Rounded up so that a fraction of a pixel still counts: 50.2 wide at a squeeze of 0.9 needs
    // 46.
    return (int) std::ceil (font.getStringWidthFloat (text) * squeeze);
}
} // namespace

std::vector<ColumnCaption> layOutColumnCaptions (std::vector<ColumnCaption> captions, const juce::Font& font, float squeeze)
{
    // Where the text of a laid-out caption ends, and the next may begin.
    const auto freeAfter = [&font] (const ColumnCaption& c)
    {
        const int shown = std::min ((int) std::ceil (font.getStringWidthFloat (c.text)), c.area.getWidth());
        int end = c.area.getX() + shown;
        if (c.justification.testFlags (juce::Justification::right))
            end = c.area.getRight();
        else if (c.justification.testFlags (juce::Justification::horizontallyCentred))
            end = c.area.getCentreX() + (shown + 1) / 2;
        return end + captionGap;
    };
    ColumnCaption* before = nullptr;
    for (auto& c : captions)
    {
        if (c.area.isEmpty() || c.text.isEmpty())
            continue;
        const int needed = neededWidth (c.text, font, squeeze);
        if (needed > c.area.getWidth())
        {
            // A centred caption before it moves to its column's left edge to make room.
            if (before != nullptr && before->justification.testFlags (juce::Justification::horizontallyCentred)
                && freeAfter (*before) > c.area.getRight() - needed)
                before->justification = juce::Justification::centredLeft;
            // For a column from 100 to 140 and 60 needed, the wish is 80; if the text before frees
            // up only from 90, the caption starts at 90 and gets 50.
            const int left = std::max (before != nullptr ? freeAfter (*before) : INT_MIN, c.area.getRight() - needed);
            if (left < c.area.getX())
            {
                c.area.setLeft (left);
                c.justification = juce::Justification::centredRight;
            }
        }
        // Skipped captions never get here, so an empty column leaves its room to the next one.
        before = &c;
    }
    return captions;
}

void drawColumnCaptions (juce::Graphics& g, const std::vector<ColumnCaption>& captions, float squeeze)
{
    for (const auto& c : captions)
        if (! c.area.isEmpty())
            g.drawFittedText (c.text, c.area, c.justification, 1, squeeze);
}

bool captionShowsWhole (const ColumnCaption& caption, const juce::Font& font, float squeeze)
{
    return caption.text.isEmpty() || caption.area.isEmpty() || neededWidth (caption.text, font, squeeze) <= caption.area.getWidth();
}
} // namespace quillo::ui
