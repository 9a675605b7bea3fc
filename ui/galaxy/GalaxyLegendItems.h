#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The fixed order of the galaxy's file categories and drum kinds: a point's
// category and drumKind, the legend's filters and the label groups all index
// these tables. Constants; any thread.
struct GalaxyLegendItem
{
    const char* name;
    juce::uint32 colour;
};

inline constexpr std::array<GalaxyLegendItem, 9> LEGEND_ITEMS { {
    { NEEDS_TRANS ("Drums"), 0xffe74c3c },
    { NEEDS_TRANS ("Bass"), 0xff3498db },
    { NEEDS_TRANS ("Melody"), 0xff2ecc71 },
    { NEEDS_TRANS ("Chords"), 0xfff39c12 },
    { NEEDS_TRANS ("Pad"), 0xff9b59b6 },
    { NEEDS_TRANS ("Arpeggios"), 0xff17a589 },
    { NEEDS_TRANS ("Plucks"), 0xffff6b9d },
    { NEEDS_TRANS ("Song"), 0xffc8b8d8 },
    { NEEDS_TRANS ("Other"), 0xff7e96aa },
} };

inline constexpr std::array<GalaxyLegendItem, 6> DRUM_SUB_ITEMS { {
    { NEEDS_TRANS ("Kick"), 0xffcc2222 },
    { NEEDS_TRANS ("Snare"), 0xffe67e22 },
    { NEEDS_TRANS ("HiHat"), 0xfff1c40f },
    { NEEDS_TRANS ("Clap"), 0xffe91e90 },
    { NEEDS_TRANS ("Perc"), 0xffdaa520 },
    { NEEDS_TRANS ("Drum Loop"), 0xffb8956a },
} };

// The colours of a table, in its order.
template <size_t N>
constexpr std::array<juce::uint32, N> galaxyColoursOf (const std::array<GalaxyLegendItem, N>& items)
{
    std::array<juce::uint32, N> colours {};
    for (size_t i = 0; i < N; ++i)
        colours[i] = items[i].colour;
    return colours;
}

// A drum point's colour whenever the legend does not select "Drums".
inline constexpr juce::uint32 galaxyDrumsColour = 0xffe74c3c;
