#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// A one-octave piano strip whose twelve keys are the roots C..B. Stateless: the
// caller builds a Layout and keeps it. Message thread only.
class RootKeyStrip
{
public:
    struct Layout
    {
        juce::Rectangle<int> bounds;
        std::array<juce::Rectangle<int>, 12> keys {};
    };

    static constexpr std::array<int, 7> WHITE_SEMITONES { 0, 2, 4, 5, 7, 9, 11 };
    static constexpr std::array<int, 5> BLACK_SEMITONES { 1, 3, 6, 8, 10 };

    // The layout both users build: width a multiple of 7 (the caller rounds it),
    // black keys on the white-key boundaries, 24/38 of the height.
    static Layout makeLayout (int x, int y, int width, int height);

    static juce::String rootName (int pitchClass);

    static void paint (juce::Graphics& g, const Layout& layout, int selectedRoot, int hoveredRoot,
                       juce::Colour accent, bool dimmed, float labelFontSize, bool shadedBlackKeys);

    // Black keys win over the white keys they overlap; -1 when no key is under the point.
    static int hitTest (const Layout& layout, juce::Point<int> point);
};
