#include "ui/sidebar/FolderDropOverlay.h"

#include "ui/toolkit/QuilloFonts.h"

namespace quillo::ui
{
FolderDropOverlay::FolderDropOverlay()
{
    setInterceptsMouseClicks (false, false);
}

void FolderDropOverlay::setVerdict (bool isAccepted, const juce::String& text)
{
    accepted = isAccepted;
    message = text;
    repaint();
}

void FolderDropOverlay::paint (juce::Graphics& g)
{
    const auto accent = juce::Colour (accepted ? 0xffff8c00 : 0xff8a8a8a);
    g.fillAll (juce::Colour (0xd0181818));
    g.setColour (accent);
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (4.0f), 6.0f, 1.5f);
    g.setFont (uiFont (13.0f));
    g.drawFittedText (message, getLocalBounds().reduced (12), juce::Justification::centred, 3);
}
} // namespace quillo::ui
