/*
 * Turns a pointer position over the filter panel into hover fields or filter changes, all of which
 * live in the renderer. Both functions ask the drum list first, then the categories, then the
 * remaining items, so the item that lights up is the one a click acts on.
 */
#include "ui/galaxy/GalaxyLegendInput.h"

#include "ui/galaxy/GalaxyRenderer.h"

namespace
{
// An area without width belongs to an item that was not drawn.
bool hits (const juce::Rectangle<int>& area, juce::Point<int> p)
{
    return area.getWidth() > 0 && area.contains (p);
}

// A second click on the active value switches the filter off, which is -1.
int toggled (int current, int value)
{
    return current == value ? -1 : value;
}
} // namespace

bool GalaxyLegendInput::updateHover (GalaxyRenderer& r, juce::Point<int> p)
{
    // The drum list can cover other items, so a hit there rules out everything below it.
    const int drumKind = r.typeFilter == 0 ? r.drumSubItemAtPoint (p) : -1;
    const int row = drumKind < 0 ? r.legendRowAtPoint (p) : -1;
    const bool rest = drumKind < 0 && row < 0;
    const int key = rest ? r.pianoKeyAtPoint (p) : -1;
    const int mode = rest ? r.keyModeAtPoint (p) : -1;
    const int tempo = rest ? r.tempoPresetAtPoint (p) : -1;
    const int genre = rest ? r.genreChipAtPoint (p) : -1;
    const bool clear = rest && hits (r.clearFiltersArea, p);
    const bool favourites = rest && hits (r.favouritesToggleArea, p);

    // Compared before the fields are overwritten, so moving within one item causes no repaint.
    const bool changed = drumKind != r.hoveredDrumKind || row != r.hoveredLegendRow || key != r.hoveredPianoKey || mode != r.hoveredKeyMode
                         || tempo != r.hoveredTempoPreset || genre != r.hoveredGenreChip || clear != r.clearFiltersHovered
                         || favourites != r.favouritesToggleHovered;
    r.hoveredDrumKind = drumKind;
    r.hoveredLegendRow = row;
    r.hoveredPianoKey = key;
    r.hoveredKeyMode = mode;
    r.hoveredTempoPreset = tempo;
    r.hoveredGenreChip = genre;
    r.clearFiltersHovered = clear;
    r.favouritesToggleHovered = favourites;
    if (changed)
        r.repaint();
    return drumKind >= 0 || row >= 0 || key >= 0 || mode >= 0 || tempo >= 0 || genre >= 0 || clear || favourites;
}

bool GalaxyLegendInput::applyClick (GalaxyRenderer& r, juce::Point<int> p)
{
    if (r.typeFilter == 0)
        if (const int k = r.drumSubItemAtPoint (p); k >= 0)
        {
            r.drumKindFilter = toggled (r.drumKindFilter, k);
            r.recomputePointVisibility();
            return true;
        }
    if (const int row = r.legendRowAtPoint (p); row >= 0)
    {
        r.applyLegendFilter (row); // recomputes itself
        return true;
    }
    if (const int k = r.pianoKeyAtPoint (p); k >= 0)
    {
        // Picking or dropping a key resets the mode. The mode chips have indices 0 and 1 and set
        // the values 1 and 2; clicking the active one returns to 0.
        r.keyFilter = toggled (r.keyFilter, k);
        r.keyModeFilter = 0;
    }
    else if (const int m = r.keyModeAtPoint (p); m >= 0)
        r.keyModeFilter = r.keyModeFilter == m + 1 ? 0 : m + 1;
    else if (const int t = r.tempoPresetAtPoint (p); t >= 0)
        r.tempoFilter = toggled (r.tempoFilter, t);
    else if (const int g = r.genreChipAtPoint (p); g >= 0 && g < (int) r.genreChipNames.size())
        r.genreFilter = r.genreFilter == r.genreChipNames[(size_t) g] ? juce::String() : r.genreChipNames[(size_t) g];
    else if (hits (r.favouritesToggleArea, p))
        r.favouritesOnly = ! r.favouritesOnly;
    else if (hits (r.clearFiltersArea, p))
    {
        // The category and the drum kind stay selected.
        r.keyFilter = r.tempoFilter = -1;
        r.keyModeFilter = 0;
        r.genreFilter.clear();
        r.favouritesOnly = false;
    }
    else
        return false;
    // Reached by the branches that changed a filter without recomputing.
    r.recomputePointVisibility();
    return true;
}
