/*
 * Paints a finished batch's result as a tinted box with a round mark, a bold title and a line of
 * detail. The colour and the mark follow from kind. The fields are plain values, so whoever sets
 * them also has to repaint.
 */
#include "ui/rename/BatchRenameResultBanner.h"

#include "ui/toolkit/QuilloFonts.h"

#include <algorithm>

namespace quillo::ui
{
juce::Colour BatchRenameResultBanner::accentFor (int k)
{
    switch (k)
    {
        case success: return juce::Colour (0xff4caf50);
        case partial: return juce::Colour (kNoteColour);
        case failure: return juce::Colour (0xffe04040);
        default: return juce::Colour (0xff8a8a8a);
    }
}

void BatchRenameResultBanner::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto accent = accentFor (kind);
    const juce::Rectangle<float> box (0.5f, 0.5f, (float) std::max (w - 1, 0), (float) std::max (h - 1, 0));
    g.setColour (accent.withAlpha ((juce::uint8) 0x1f));
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (accent);
    g.drawRoundedRectangle (box, 5.0f, 1.0f);

    // The circle stays 40 wide and shifts left when space runs out: at width 48, s is 20 and it
    // starts at 4, still centred.
    const auto s = std::min (std::max (w - 28, 0), 40);
    const juce::Rectangle<float> circle (14.0f - (float) (40 - s) / 2.0f, (float) (std::max (h, 0) - 40) / 2.0f, 40.0f, 40.0f);
    g.fillEllipse (circle);
    g.setColour (juce::Colour (0xff141414));
    g.setFont (uiFont (20.0f, juce::Font::bold));
    g.drawText (kind == success ? juce::String::fromUTF8 ("\xe2\x9c\x93") : juce::String ("!"), circle.toNearestInt(),
                juce::Justification::centred, false);

    // At width 400 the text starts at 68 and is 318 wide, which leaves the same 14 pixels on the
    // right.
    const auto a = std::max (w - 28, 0) - s;
    const auto gap = std::min (a, 14);
    const auto x = s + 14 + gap, width = a - gap;
    const auto ty = (std::max (h, 0) - 38) / 2;
    g.setColour (juce::Colour (0xffe8e8e8));
    g.setFont (uiFont (14.0f, juce::Font::bold));
    g.drawText (title, x, ty, width, 20, juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0xff8a8a8a));
    g.setFont (uiFont (12.0f, juce::Font::plain));
    g.drawText (text, x, ty + 20, width, 18, juce::Justification::centredLeft, true);
}
} // namespace quillo::ui
