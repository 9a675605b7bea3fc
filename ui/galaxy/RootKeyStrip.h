#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// A one-octave keyboard for choosing a key root: seven white keys, five black
// keys over them, note names on the keys. Stateless painting; message thread.
struct RootKeyStrip
{
    struct Layout
    {
        juce::Rectangle<int> bounds;
        std::array<juce::Rectangle<int>, 12> keys; // by pitch class
    };

    static bool isBlack (int pitchClass);

    // The selected root is filled with the accent and labelled in white, the
    // highlighted root drawn lighter; dimmed blends every colour toward ff242424;
    // without shaded black keys, plain black keys are one solid colour.
    static void paint (juce::Graphics& g, const Layout& layout, int selectedRoot, int highlightedRoot, juce::Colour accent, bool dimmed,
                       float labelFontSize, bool shadedBlackKeys);
};
