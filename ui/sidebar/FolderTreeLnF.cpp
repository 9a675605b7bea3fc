/*
 * Draws the tree's open and closed marks as grey chevrons, pointing down for an open row and right
 * for a closed one, whatever the background colour or hover state.
 */
#include "ui/sidebar/FolderTreeLnF.h"

namespace quillo::ui
{
void FolderTreeLnF::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour, bool isOpen, bool)
{
    // A fixed 7 px box, so the mark keeps its size in areas of other heights.
    const auto box = juce::Rectangle<float> (7.0f, 7.0f).withCentre (area.getCentre());
    const float x0 = box.getX(), y0 = box.getY();
    juce::Path p;
    if (isOpen)
    {
        p.startNewSubPath (x0, y0 + 1.75f);
        p.lineTo (x0 + 3.5f, y0 + 5.25f);
        p.lineTo (x0 + 7.0f, y0 + 1.75f);
    }
    else
    {
        p.startNewSubPath (x0 + 1.96f, y0);
        p.lineTo (x0 + 5.46f, y0 + 3.5f);
        p.lineTo (x0 + 1.96f, y0 + 7.0f);
    }
    g.setColour (juce::Colour (0xff8a8a8a));
    g.strokePath (p, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace quillo::ui
