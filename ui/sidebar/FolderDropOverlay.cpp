/*
 * Draws a translucent layer showing whether a drop would be taken. setVerdict stores the state and
 * asks for a repaint; paint derives all positions from the current size, so a resize needs no
 * layout step.
 */
#include "ui/sidebar/FolderDropOverlay.h"

#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui
{
FolderDropOverlay::FolderDropOverlay()
{
    setInterceptsMouseClicks (false, false);
}

void FolderDropOverlay::setVerdict (bool isAccepted, const juce::String& caption)
{
    accepted = isAccepted;
    text = caption;
    repaint();
}

void FolderDropOverlay::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto accent = juce::Colour (accepted ? 0xff50b464 : 0xfff05050);
    g.fillAll (juce::Colour (accepted ? 0x1f50b464 : 0x33f05050));

    const auto font = uiFont (18.0f, juce::Font::bold);
    // The caption plus 24 pixels on each side, capped at the overlay's width less 24: a 200 pixel
    // caption gives 248, but only 176 in an overlay 200 wide.
    const int panelW = juce::jmin ((int) std::ceil (font.getStringWidthFloat (text)) + 48, w - 24);
    const int x = (w - panelW) / 2, y = (h - 52) / 2;
    g.setColour (juce::Colour (0xeb141414));
    g.fillRoundedRectangle ((float) x, (float) y, (float) panelW, 52.0f, 8.0f);
    g.setColour (accent);
    // Inset by 0.75, half the stroke width, so the outline stays within the filled panel.
    g.drawRoundedRectangle ((float) x + 0.75f, (float) y + 0.75f, juce::jmax (0.0f, (float) panelW - 1.5f), 50.5f, 8.0f, 1.5f);
    g.setFont (font);
    g.drawText (text, juce::Rectangle<int> (x + 12, y, juce::jmax (0, panelW - 24), 52), juce::Justification::centred, true);

    juce::Path frame;
    frame.addRectangle (4.0f, 4.0f, (float) juce::jmax (0, w - 8), (float) juce::jmax (0, h - 8));
    const float dashes[] = { 10.0f, 5.0f };
    juce::Path dashed;
    juce::PathStrokeType stroke (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    stroke.createDashedStroke (dashed, frame, dashes, 2);
    g.fillPath (dashed);
}
} // namespace quillo::ui
