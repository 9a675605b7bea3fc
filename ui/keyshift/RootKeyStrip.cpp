/*
 * Places, draws and hit-tests one octave of piano keys in whole pixels. makeLayout stores the
 * rectangles by pitch class, 0 to 11, and paint and hitTest both read that layout, so the picture
 * and the clickable areas agree. Black keys lie on top of white ones: paint draws them last and
 * hitTest asks them first, and the two orders have to stay matched.
 */
#include "ui/keyshift/RootKeyStrip.h"

#include "ui/toolkit/QuilloFonts.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
juce::Colour dimIf (bool dimmed, juce::Colour c)
{
    // Blends towards dark grey instead of lowering alpha, so an opaque black key does not let the
    // white keys under it show through.
    return dimmed ? c.interpolatedWith (juce::Colour (0xff242424), 0.55f) : c;
}
} // namespace

RootKeyStrip::Layout RootKeyStrip::makeLayout (int x, int y, int width, int height)
{
    Layout layout;
    layout.bounds = { x, y, width, height };
    // The division drops the remainder: a width of 100 gives 14 px keys that cover 98, and the
    // last 2 px lie inside bounds but on no key.
    const int w = width / 7;
    for (size_t i = 0; i < WHITE_SEMITONES.size(); ++i)
        layout.keys[(size_t) WHITE_SEMITONES[i]] = { x + (int) i * w, y, w, height };
    // The number of white keys to the left of each black key. 3 is absent because no black key
    // lies between E and F.
    static constexpr std::array<int, 5> boundaryBefore { 1, 2, 4, 5, 6 };
    for (size_t i = 0; i < BLACK_SEMITONES.size(); ++i)
        layout.keys[(size_t) BLACK_SEMITONES[i]] = { x + boundaryBefore[i] * w - width / 20, y, width / 10, height * 24 / 38 };
    return layout;
}

juce::String RootKeyStrip::rootName (int pitchClass)
{
    // Wraps values outside the octave, so -1 becomes 11, a B. Names use sharps and carry no octave
    // number, so the final 3 has no effect.
    return juce::MidiMessage::getMidiNoteName (((pitchClass % 12) + 12) % 12, true, false, 3);
}

void RootKeyStrip::paint (juce::Graphics& g, const Layout& layout, int selectedRoot, int hoveredRoot,
                          juce::Colour accent, bool dimmed, float labelFontSize, bool shadedBlackKeys)
{
    for (const int p : WHITE_SEMITONES)
    {
        const auto r = layout.keys[(size_t) p];
        const bool selected = p == selectedRoot;
        // Selection wins over hover. A root outside 0 to 11, such as the -1 from hitTest,
        // highlights no key.
        const auto fill = selected ? accent : (p == hoveredRoot ? juce::Colour (0xff5a5a6a) : juce::Colour (0xff505050));
        g.setColour (dimIf (dimmed, fill));
        g.fillRect (r.getX(), r.getY(), r.getWidth() - 1, r.getHeight());
        g.setColour (dimIf (dimmed, juce::Colour (0xff2a2a2a)));
        g.drawRect (r, 1);
        g.setColour (dimIf (dimmed, selected ? juce::Colour (0xffffffff) : juce::Colour (0xffcccccc)));
        g.setFont (quillo::ui::uiFont (labelFontSize));
        g.drawText (rootName (p), juce::Rectangle<int> (r.getX(), r.getBottom() - 16, r.getWidth() - 1, 15),
                    juce::Justification::centred, false);
    }

    for (const int p : BLACK_SEMITONES)
    {
        const auto r = layout.keys[(size_t) p];
        const bool selected = p == selectedRoot;
        const bool hovered = p == hoveredRoot;
        // Shading is only for idle black keys; a selected or hovered one is filled flat so that
        // its colour reads clearly.
        if (selected || hovered || ! shadedBlackKeys)
        {
            g.setColour (dimIf (dimmed, selected ? accent : (hovered ? juce::Colour (0xff4a4a5a) : juce::Colour (0xff1a1a1a))));
            g.fillRect (r);
        }
        else
        {
            // A solid cap takes 3/16 of the height and at least 1 px; the gradient fills the rest.
            // A 24 px key gets a cap of 4 and 20 px of gradient.
            const int cap = juce::jmax (1, 3 * r.getHeight() / 16);
            g.setColour (dimIf (dimmed, juce::Colour (0xff000000)));
            g.fillRect (r.getX(), r.getY(), r.getWidth(), cap);
            if (r.getHeight() - cap > 0)
            {
                g.setGradientFill (juce::ColourGradient::vertical (dimIf (dimmed, juce::Colour (0xff5a5a5a)), (float) (r.getY() + cap),
                                                                   dimIf (dimmed, juce::Colour (0xff0a0a0a)), (float) r.getBottom()));
                g.fillRect (r.getX(), r.getY() + cap, r.getWidth(), r.getHeight() - cap);
            }
        }
        g.setColour (dimIf (dimmed, juce::Colour (0xff0a0a0a)));
        g.drawRect (r, 1);
        g.setColour (dimIf (dimmed, selected ? juce::Colour (0xffffffff) : juce::Colour (0xffaaaaaa)));
        // The label shrinks with a narrow key: at 7 px wide the font is at most 5, whatever size
        // was asked for.
        g.setFont (quillo::ui::uiFont (juce::jmin ((float) r.getWidth() / 1.4f, labelFontSize)));
        g.drawText (rootName (p), r.withTrimmedTop (2).withHeight (juce::jmax (0, r.getHeight() - 4)),
                    juce::Justification::centred, false);
    }
}

int RootKeyStrip::hitTest (const Layout& layout, juce::Point<int> point)
{
    // A Layout that was never built has zero width and gives no hit.
    if (layout.bounds.getWidth() == 0 || ! layout.bounds.contains (point))
        return -1;
    for (const int p : BLACK_SEMITONES)
        if (layout.keys[(size_t) p].getWidth() > 0 && layout.keys[(size_t) p].contains (point))
            return p;
    for (const int p : WHITE_SEMITONES)
        if (layout.keys[(size_t) p].getWidth() > 0 && layout.keys[(size_t) p].contains (point))
            return p;
    return -1;
}
