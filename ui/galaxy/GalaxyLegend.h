#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>
#include <utility>
#include <vector>

class GalaxyModel;
struct GalaxyLegendHits;

// The galaxy's control layer: the bottom bar with the file count or the scope
// chip, the "Filters" button and, while open, the filter panel (categories,
// keyboard and modes, tempo presets, favourites, "Clear", genre chips and the
// drum-kind list). Drawing records every clickable rectangle in hits for the
// model's hit tests. Message thread.
namespace GalaxyLegend
{
using Colours = std::array<juce::uint32, 9>;
using DrumKindColours = std::array<juce::uint32, 6>;

void draw (const GalaxyModel& model, GalaxyLegendHits& hits, juce::Graphics& g, int width, int height, const Colours& categoryColours,
           const DrumKindColours& drumKindColours);

void drawFilterChip (juce::Graphics& g, int x, int y, int w, int h, const juce::String& text, bool selected, bool hovered, bool dimmed,
                     juce::Colour accent, std::optional<juce::Colour> dot);

// The scope chip's name shortened to the room left by prefix and count: the whole
// name, its two ends around "...", or "..." alone; empty when there is no room.
struct FittedName
{
    juce::String text;
    int width = 0;
};
FittedName fitScopeName (const juce::Font& font, const juce::String& name, int room);

// Genre chips packed into rows no wider than maxWidth (a 4 px gap between chips).
struct GenreRow
{
    std::vector<std::pair<juce::String, int>> chips; // name, width
    int width = 0;
};
std::vector<GenreRow> packGenreRows (const juce::Font& font, const std::vector<juce::String>& genres, int maxWidth);

int textWidth (const juce::Font& font, const juce::String& text);

// Where the open panel's rows go at a width: the categories on one line right of the
// "Filters" button where they fit, else wrapped onto further lines; the tempo and
// favourites chips beside the keyboard where they fit, else on a line of their own.
struct PanelLayout
{
    float categoryFontSize = 13.0f;
    int categorySpare = 0;
    std::vector<juce::Point<int>> categoryOrigins; // per category: x, line top
    int categoryExtra = 0;                         // height added by wrapped lines
    bool secondRowWrapped = false;
    int keyboardX = 0, keyboardY = 32;
    int tempoX = 0, tempoY = 39;
    int genreY = 75;
    int height = 75; // the panel's background
};
PanelLayout panelLayout (int width, int genreRows);

// The height the open panel covers at the top of the view; 0 while it is closed.
int panelHeight (const GalaxyModel& model, int width);
// The bar along the bottom edge.
inline constexpr int bottomBarHeight = 36;
// The lower edge of the "Filters" button in the top-left corner.
inline constexpr int filtersButtonBottom = 8 + 26;
} // namespace GalaxyLegend
