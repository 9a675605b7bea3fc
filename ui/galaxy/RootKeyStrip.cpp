/*
 * Paints the keys from rectangles the caller has laid out. The pitch class is the common index: it
 * picks the rectangle, the label and the black or white colours, and it is what the selected and
 * highlighted roots are compared with.
 */
#include "ui/galaxy/RootKeyStrip.h"

#include "ui/toolkit/QuilloFonts.h"

namespace
{
constexpr const char* noteNames[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
constexpr int whiteKeys[7] = { 0, 2, 4, 5, 7, 9, 11 };
constexpr int blackKeys[5] = { 1, 3, 6, 8, 10 };
} // namespace

bool RootKeyStrip::isBlack (int pitchClass)
{
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

void RootKeyStrip::paint (juce::Graphics& g, const Layout& layout, int selectedRoot, int highlightedRoot, juce::Colour accent, bool dimmed,
                          float labelFontSize, bool shadedBlackKeys)
{
    auto tone = [dimmed] (juce::Colour c) { return dimmed ? c.interpolatedWith (juce::Colour (0xff242424), 0.6f) : c; };

    auto paintKey = [&] (int pc)
    {
        const auto r = layout.keys[(size_t) pc];
        // An empty rectangle leaves its key out, so a partly filled layout can be painted.
        if (r.isEmpty())
            return;
        const bool black = isBlack (pc);
        juce::Colour fill = black ? juce::Colour (0xff1e1e1e) : juce::Colour (0xffd8d8d8);
        juce::Colour text = black ? juce::Colour (0xffb0b0b0) : juce::Colour (0xff303030);
        // Selection wins over the highlight, and the highlight over the black-key shading. A root
        // of -1 matches no key.
        if (pc == selectedRoot)
        {
            fill = accent;
            text = juce::Colours::white;
        }
        else if (pc == highlightedRoot)
            fill = fill.brighter (black ? 0.6f : 0.15f);
        else if (black && shadedBlackKeys)
            fill = fill.brighter (0.1f);

        g.setColour (tone (fill));
        g.fillRect (r);
        g.setColour (tone (juce::Colour (0xff3a3a3a)));
        g.drawRect (r, 1);

        // Narrow black keys shrink their label: a key 14 px wide allows at most size 10, whatever
        // labelFontSize asks for.
        const float size = black ? juce::jmin (labelFontSize, (float) r.getWidth() / 1.4f) : labelFontSize;
        g.setColour (tone (text));
        g.setFont (quillo::ui::uiFont (size));
        g.drawText (noteNames[pc], r.withTrimmedTop (r.getHeight() / 2), juce::Justification::centred, false);
    };

    // White keys go first because the black keys overlap them and would otherwise be painted over.
    for (const int pc : whiteKeys)
        paintKey (pc);
    for (const int pc : blackKeys)
        paintKey (pc);
}
