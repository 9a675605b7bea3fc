#pragma once

#include "ui/galaxy/GalaxyNeighborWalk.h"
#include "ui/galaxy/GalaxyPointSet.h"
#include "ui/galaxy/GalaxyTypes.h"
#include "ui/galaxy/GalaxyViewTransform.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <set>
#include <unordered_map>
#include <vector>

// The legend filters the user sets in the filter panel.
struct GalaxyFilters
{
    int typeFilter = -1;
    int drumKindFilter = -1;
    int keyFilter = -1;
    int keyModeFilter = 0; // 0 none, 1 minor, 2 major
    int tempoFilter = -1;
    juce::String genreFilter;
    bool favouritesOnly = false;
};

// The id sets that dim points: a search, a browse scope and a similarity highlight.
struct GalaxyHighlightSets
{
    bool dimmingActive = false;
    std::set<juce::int64> dimmingIds;
    bool scopeActive = false;
    std::set<juce::int64> scopeIds;
    bool similarActive = false;
    juce::int64 similarSourceId = -1;
    std::set<juce::int64> similarIds;
};

// The chip in the bottom bar naming the browse scope.
struct GalaxyScopeChip
{
    juce::String prefix, name, count;
    juce::String signature;
    bool visible = false;
    bool enabled = false;
    bool hovered = false;
    juce::uint32 shownMs = 0; // when its glow began, 0 = no glow
};

// The clickable rectangles of the control layer as last drawn.
struct GalaxyLegendHits
{
    using Area = juce::Rectangle<int>;
    std::vector<Area> legendRowAreas, drumKindAreas, pianoKeyAreas, keyModeAreas, tempoPresetAreas, genreChipAreas;
    std::vector<juce::String> genreChipNames;
    Area keyboardArea, filterToggleArea, clearFiltersArea, favouritesToggleArea;
    Area scopeChipArea, scopeChipClearArea;
};

// Which control-layer item the pointer is over.
struct GalaxyLegendHover
{
    int hoveredLegendRow = -1;
    int hoveredDrumKind = -1;
    int hoveredPianoKey = -1;
    int hoveredKeyMode = -1;
    int hoveredTempoPreset = -1;
    int hoveredGenreChip = -1;
    bool clearFiltersHovered = false;
    bool favouritesToggleHovered = false;
    bool filterToggleHovered = false;

    bool operator== (const GalaxyLegendHover&) const = default;
};

// What the view shows while it has no points, and the bar of a long computation.
struct GalaxyEmptyState
{
    juce::String emptyMessage;
    int emptyMessageIndex = -1; // the quip chosen while there is no message
    bool computingOverlayVisible = false;
    juce::String computingOverlayText;
};

// The galaxy's state without a window: the points, their stacks and picking grid,
// the view's mode, zoom and pan, hover, selection and playback, the legend filters
// and the id sets that dim points, the scope chip, the neighbour walk and the
// control layer's hit areas and hover. Its operations are what input does to it and
// what the view computes from it; GalaxyRenderer draws it and repaints after them.
// Message thread.
class GalaxyModel
{
public:
    enum class ViewMode : int { Galaxy = 0, Grid = 1 };

    GalaxyModel();

    //==== Points ====================================================================
    const std::vector<GalaxyPointData>& points() const { return pointList; }
    const std::vector<GalaxyStack>& stacks() const { return stackList; }
    const std::vector<int>& pointStack() const { return stackOfPoint; }
    const std::unordered_map<juce::int64, int>& fileIndex() const { return pointOfFile; }
    const std::vector<juce::String>& allGenres() const { return genres; }
    const std::map<juce::String, juce::Colour>& genreColours() const { return colourOfGenre; }
    const std::vector<std::vector<int>>& spatialGrid() const { return pickGrid; }
    int visiblePointCount() const { return visibleCount; }
    int gridSize() const { return cellsPerSide; }
    // The points' key texts are parsed on the key filter's first use.
    bool keysParsed() const { return pointKeysParsed; }

    // Installs points whose stacks, file index and genres are derived; filters, sets,
    // hover, selection, the walk and the empty message start over. Returns the set
    // replaced.
    GalaxyPointSet installPoints (GalaxyPointSet set);
    // Grid positions for the files named (by their index), with the grid's size.
    void placeOnGrid (const std::vector<juce::int64>& ids, const std::vector<std::pair<float, float>>& positions, int newGridSize);
    void setGridSize (int newGridSize) { cellsPerSide = juce::jmax (1, newGridSize); }
    void setGenreColours (std::map<juce::String, juce::Colour> colours) { colourOfGenre = std::move (colours); }
    void rebuildGrid();
    // The first point of the file takes the rating; false when there is none.
    bool setRating (juce::int64 fileId, int rating);

    // The point of a file id, null when the index has no valid point for it.
    const GalaxyPointData* findPoint (juce::int64 fileId) const;
    // A point's position in the view shown.
    juce::Point<float> pointPosition (const GalaxyPointData& point) const;
    // True once any point has a grid position (a value that is not a number counts).
    bool anyPlacedOnGrid() const;

    //==== View =======================================================================
    ViewMode viewMode() const { return mode; }
    float zoom() const { return zoomFactor; }
    juce::Point<float> pan() const { return panOffset; }
    // Switches the view shown, closing the walk; false when it already shows.
    bool setViewMode (ViewMode newMode);
    void setView (float newZoom, juce::Point<float> newPan);

    //==== Picking, at a view's mapping ===============================================
    int stackAtPoint (const GalaxyViewTransform& view, juce::Point<float> position) const;
    juce::int64 fileAtPoint (const GalaxyViewTransform& view, juce::Point<float> position) const;
    GalaxyFilesAtPointResult filesAtPoint (const GalaxyViewTransform& view, juce::Point<float> position) const;

    //==== Hover, selection and playback ==============================================
    juce::int64 hoveredFileId() const { return hoveredFile; }
    juce::int64 selectedFileId() const { return selectedFile; }
    juce::int64 playingFileId() const { return playingFile; }
    void setHoveredFile (juce::int64 fileId) { hoveredFile = fileId; }
    // Selects a file; a walk from another file closes. True when a walk closed.
    bool selectFile (juce::int64 fileId);
    bool clearSelection();
    void setPlayingFile (juce::int64 fileId) { playingFile = fileId; }

    //==== Legend filters and the sets that dim points ================================
    const GalaxyFilters& filters() const { return filterState; }
    const GalaxyHighlightSets& sets() const { return highlight; }
    bool filterPanelVisible() const { return panelVisible; }
    int countActiveFilters() const;
    // A legend filter or a dimming, scope or similarity set narrows what the view shows.
    bool filtersNarrowView() const;
    // Toggles a category; the drum colours follow whether drums are filtered.
    void applyLegendFilter (int index);
    void toggleDrumKindFilter (int kind);
    // The legend filters as a whole, visibility recomputed.
    void setFilters (const GalaxyFilters& filters);
    void recomputePointVisibility();
    // Every legend filter and the search dimming off, all points shown (a scope stays).
    void clearDimming();
    // The search's matches dim the rest; the category, drum-kind and favourites filters go.
    void showSearchDimming (std::set<juce::int64> ids);
    void setScope (std::set<juce::int64> ids);
    // False when no scope was set.
    bool clearScope();
    void setSimilar (juce::int64 sourceId, std::set<juce::int64> ids);
    // False when no similarity highlight was shown.
    bool clearSimilarHighlight();
    // False when the panel already was so.
    bool setFilterPanelVisible (bool visible);

    //==== Control layer ==============================================================
    const GalaxyLegendHits& legendHits() const { return hits; }
    void recordLegendHits (GalaxyLegendHits drawn) { hits = std::move (drawn); }
    const GalaxyLegendHover& legendHover() const { return hover; }
    // Hover over the open filter panel's items. Returns whether any item is hovered;
    // changed tells whether the hover moved.
    bool updateLegendHover (juce::Point<int> p, bool& changed);
    // A click on a panel item, visibility recomputed; false when it hit none.
    bool applyLegendClick (juce::Point<int> p);
    // True when the "Filters" button's hover changed.
    bool setFilterToggleHovered (bool hovered);
    void resetLegendHover();
    bool overFilterToggle (juce::Point<int> p) const;
    bool overScopeChipClear (juce::Point<int> p) const;
    int pianoKeyAtPoint (juce::Point<int> p) const;
    int keyModeAtPoint (juce::Point<int> p) const;
    int tempoPresetAtPoint (juce::Point<int> p) const;
    int genreChipAtPoint (juce::Point<int> p) const;
    int drumSubItemAtPoint (juce::Point<int> p) const;
    int legendRowAtPoint (juce::Point<int> p) const;
    // The lowest edge of any control drawn at the top, 0 when none.
    int controlsBottom() const;

    //==== Scope chip =================================================================
    const GalaxyScopeChip& scopeChip() const { return chip; }
    // Shows the chip; its glow restarts when it was hidden or names another scope.
    void showScopeChip (const juce::String& prefix, const juce::String& name, int fileCount, const juce::String& signature, juce::uint32 nowMs);
    void clearScopeChip();
    // True when the hover changed.
    bool setScopeChipHovered (bool hovered);
    enum class Glow { none, glowing, restarted };
    // The chip glows for 2.6 s after it is shown and again every 10 s while the
    // pointer is away from it.
    Glow tickScopeChipGlow (juce::uint32 nowMs);

    //==== Empty state ================================================================
    const GalaxyEmptyState& emptyState() const { return empty; }
    void setEmptyMessage (const juce::String& text) { empty.emptyMessage = text; }
    void setComputingOverlay (bool visible, const juce::String& text);
    // The text the empty view shows: the computing text, the message, else a quip
    // chosen once.
    juce::String emptyStateText();

    //==== Neighbour walk =============================================================
    const GalaxyNeighborWalk& neighborWalk() const { return walk; }
    // Opens a walk from a file (when none is open); true when one opened.
    bool openNeighborWalk (juce::int64 fileId);
    // Steps the walk; the file stepped to (and selected), -1 when it could not step.
    juce::int64 stepNeighborWalk (int delta);
    // The file of the walk's entry at an offset from current, -1 when none.
    juce::int64 neighborAt (int offset) const;
    // True when one was open.
    bool closeNeighborWalk();

private:
    std::vector<GalaxyPointData> pointList;
    std::vector<GalaxyStack> stackList;
    std::vector<int> stackOfPoint;
    std::unordered_map<juce::int64, int> pointOfFile;
    std::vector<juce::String> genres;
    std::map<juce::String, juce::Colour> colourOfGenre;
    std::vector<std::vector<int>> pickGrid;
    int visibleCount = 0;
    int cellsPerSide = 100;
    bool pointKeysParsed = false;

    ViewMode mode = ViewMode::Galaxy;
    float zoomFactor = 1.0f;
    juce::Point<float> panOffset;

    juce::int64 hoveredFile = -1, selectedFile = -1, playingFile = -1;

    GalaxyFilters filterState;
    GalaxyHighlightSets highlight;
    bool panelVisible = true;
    GalaxyLegendHits hits;
    GalaxyLegendHover hover;
    GalaxyScopeChip chip;
    GalaxyEmptyState empty;
    GalaxyNeighborWalk walk;

    void resetFiltersAndLegend();
};
