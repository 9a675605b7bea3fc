/*
 * Paints a raised pill button in two steps, which JUCE calls in turn: the background with its
 * shadow, fill, gloss and outline, then the optional icon and the label on top. Both steps choose
 * their colours by the same active flag. Icon and label come from functions when these are set, so
 * they can change without the button's own text.
 */
#include "ui/midistack/MidiStackGridComponent.h"

#include "ui/midistack/GridPalette.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

// The raised pill of the grid's Chord Fit and Key Shift buttons: warm while the
// function is on, dark grey while off. Message thread.
void MidiStackGridComponent::StackToolButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                                       const juce::Colour&, bool highlighted, bool)
{
    using namespace GridPalette;
    // One pixel less than the button, so the outline drawn at offset 0.5 stays inside: a width of
    // 80 gives edges at 0.5 and 79.5.
    const float w = (float) std::max (button.getWidth() - 1, 0);
    const float h = (float) std::max (button.getHeight() - 1, 0);
    auto top = active ? kSegPrimTop : kSegSecTop;
    auto bottom = active ? kSegPrimBot : kSegSecBot;
    if (highlighted)
    {
        top = top.brighter (0.1f);
        bottom = bottom.brighter (0.08f);
    }
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x4c));
    g.fillRoundedRectangle (0.5f, 1.5f, w, h, 5.0f);
    g.setGradientFill (juce::ColourGradient (top, 0.5f, 0.5f, bottom, 0.5f, 0.5f + h, false));
    g.fillRoundedRectangle (0.5f, 0.5f, w, h, 5.0f);
    // At most 9 high, and 0 rather than negative in a button under 3 pixels high.
    const float gloss = juce::jlimit (0.0f, 9.0f, h - 2.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) (active ? 0x24 : 0x0f)), 1.5f, 1.5f,
                                             juce::Colours::white.withAlpha ((juce::uint8) 0), 1.5f, 1.5f + gloss, false));
    g.fillRoundedRectangle (1.5f, 1.5f, std::max (w - 2.0f, 0.0f), gloss, 4.0f);
    g.setColour (active ? kSegPrimLine : kSegLine);
    g.drawRoundedRectangle (0.5f, 0.5f, w, h, 5.0f, 1.0f);
}

void MidiStackGridComponent::StackToolButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    using namespace GridPalette;
    const int w = button.getWidth();
    const int h = std::max (button.getHeight(), 0);
    const auto font = quillo::ui::uiFont (10.5f, juce::Font::bold);
    g.setFont (font);
    const auto text = labelFunction ? labelFunction() : button.getButtonText();
    const int tw = (int) std::ceil (font.getStringWidthFloat (text));
    const int iconW = iconFunction ? h : 0;
    // Centres icon and label together between 4-pixel margins: w 100, h 20 and a text of 50 give
    // (92 - 20 - 50) / 2 + 4 = 15, so the text starts at 35.
    int x = (std::max (w - 8, 0) - iconW - tw) / 2 + 4;
    const auto textColour = active ? kSegPrimText : kTextSecondary;
    if (iconFunction)
    {
        g.setColour (active ? textColour : textColour.withAlpha ((juce::uint8) 0xbf));
        const auto path = iconFunction (juce::Rectangle<float> ((float) x, 2.0f, (float) (h - 4), (float) (h - 4)));
        if (! path.isEmpty())
            g.strokePath (path, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        x += iconW;
    }
    g.setColour (textColour);
    g.drawText (text, x, 0, tw + 2, h, juce::Justification::centredLeft, false);
}
