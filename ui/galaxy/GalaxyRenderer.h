#pragma once

#include "ui/galaxy/GalaxyLegendItems.h"
#include "ui/galaxy/GalaxyNeighborStackView.h"
#include "ui/galaxy/GalaxyNeighborWalk.h"
#include "ui/galaxy/GalaxyPointSet.h"
#include "ui/galaxy/GalaxyTypes.h"
#include "ui/galaxy/GalaxyViewTransform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

class NotePatternCache;

// The library as a zoomable map: one point per file at its similarity-layout
// position (galaxy view, coincident files grouped in stacks) or its grid position
// (grid view). It holds the points and the view, draws them through a cached
// point layer with category labels, the legend and filter panel, a neighbour walk
// and a hover card, and reports the user's actions through the callbacks. The
// browse editor feeds it and writes its public state directly.
//
// Threads: everything runs on the message thread; the borrowed pattern cache
// locks itself.
class GalaxyRenderer : public juce::Component,
                       public juce::Timer
{
public:
    enum class ViewMode : int { Galaxy = 0, Grid = 1 };

    using PointData = GalaxyPointData;
    using Stack = GalaxyStack;
    using TooltipData = GalaxyTooltipData;
    using NeighborRowInfo = GalaxyNeighborRowInfo;
    using FilesAtPointResult = GalaxyFilesAtPointResult;
    using CategoryLabel = GalaxyCategoryLabel;
    using HitArea = juce::Rectangle<int>;

    GalaxyRenderer();
    ~GalaxyRenderer() override;

    // Callbacks; an empty one is skipped.
    std::function<void (juce::int64)> onFileActivated;
    std::function<void (juce::int64)> onFileHovered;
    std::function<void (juce::int64, juce::Point<int>)> onFileContextMenu;
    std::function<void (juce::int64)> onFileDragOut;
    std::function<void (std::vector<juce::int64>, juce::Point<int>)> onStackClicked;
    std::function<void()> onViewWillChange;
    std::function<void()> onViewChanged;
    std::function<void()> onGridCoordinatesNeeded;
    std::function<void()> onScopeChipClicked;
    std::function<TooltipData (juce::int64)> tooltipProvider;
    std::function<NeighborRowInfo (juce::int64)> neighborRowProvider;

    // Model.
    std::vector<PointData> points;
    std::vector<Stack> stacks;
    std::vector<int> pointStack; // per point: its stack, -1 = none

    // View.
    ViewMode viewMode = ViewMode::Galaxy;
    float zoom = 1.0f;
    juce::Point<float> pan;
    bool panning = false;
    bool dragOutArmed = false;
    juce::Point<float> mouseDownPos;
    juce::Point<float> panAtMouseDown;

    // Hover, selection and playback.
    juce::int64 hoveredFileId = -1;
    juce::int64 selectedFileId = -1;
    juce::int64 playingFileId = -1;
    int hoverTicks = 0;
    bool tooltipVisible = false;
    juce::int64 tooltipFileId = -1;
    TooltipData tooltip;
    bool showDeepZoomNote = false;
    NotePatternCache* patternCache = nullptr; // borrowed from the editor

    // Legend and filter state.
    int typeFilter = -1;
    int drumKindFilter = -1;
    int hoveredLegendRow = -1;
    int hoveredDrumKind = -1;
    bool filterPanelVisible = true;
    bool filterToggleHovered = false;
    std::vector<HitArea> legendRowAreas, drumKindAreas;
    HitArea filterToggleArea;
    bool pointKeysParsed = false;
    int keyFilter = -1;
    int keyModeFilter = 0;
    int hoveredPianoKey = -1;
    int hoveredKeyMode = -1;
    std::vector<HitArea> pianoKeyAreas, keyModeAreas;
    HitArea keyboardArea;
    int tempoFilter = -1;
    int hoveredTempoPreset = -1;
    std::vector<HitArea> tempoPresetAreas;
    juce::String genreFilter;
    int hoveredGenreChip = -1;
    std::vector<HitArea> genreChipAreas;
    std::vector<juce::String> genreChipNames;
    std::map<juce::String, juce::Colour> genreColours;
    int visiblePointCount = 0;
    std::vector<juce::String> allGenres;
    HitArea clearFiltersArea;
    bool clearFiltersHovered = false;
    bool favouritesOnly = false;
    HitArea favouritesToggleArea;
    bool favouritesToggleHovered = false;

    // Empty state.
    juce::String emptyMessage;
    bool computingOverlayVisible = false;
    juce::String computingOverlayText;
    int emptyMessageIndex = -1;

    // Sets that dim points.
    std::set<juce::int64> dimmingIds;
    bool dimmingActive = false;
    std::set<juce::int64> scopeIds;
    bool scopeActive = false;
    bool similarActive = false;
    juce::int64 similarSourceId = -1;
    std::set<juce::int64> similarIds;

    // Scope chip.
    juce::String scopeChipPrefix, scopeChipName, scopeChipCount;
    bool scopeChipVisible = false;
    bool scopeChipHovered = false;
    bool scopeChipEnabled = false;
    HitArea scopeChipClearArea;
    juce::uint32 scopeChipShownMs = 0;
    juce::String scopeChipSignature;
    HitArea scopeChipArea;

    // Child controls.
    juce::TextButton zoomInButton { "+" };
    juce::TextButton zoomOutButton { "-" };
    juce::TextButton resetViewButton { "[ ]" };
    juce::TextButton viewModeButton { "Show Grid" };
    juce::Slider zoomSlider;

    // Picking.
    int gridSize = 100;
    std::vector<std::vector<int>> spatialGrid;
    std::unordered_map<juce::int64, int> fileIndex;

    // Point layer.
    juce::Image pointLayer;
    bool pointLayerDirty = true;
    float layerZoom = -1.0f;
    juce::Point<float> layerPan;
    int layerWidth = 0;
    int layerHeight = 0;
    bool useBinnedLayer = false;
    float playPulsePhase = 0.0f;
    const std::array<juce::uint32, 9> categoryColours = galaxyColoursOf (LEGEND_ITEMS);
    const std::array<juce::uint32, 6> drumKindColours = galaxyColoursOf (DRUM_SUB_ITEMS);

    // Labels and neighbour stack.
    std::vector<CategoryLabel> categoryLabels;
    GalaxyNeighborWalk neighborWalk;
    GalaxyNeighborStackView neighborView;
    std::unordered_map<juce::int64, NeighborRowInfo> neighborRowCache;
    std::unordered_map<juce::int64, TooltipData> tooltipCache;
    GalaxyNeighborStackView::Hit neighborHover, neighborPressed;
    std::vector<CategoryLabel> fadingCategoryLabels;
    float labelAlpha = 1.0f;
    bool labelsDirty = true;
    int settleTicks = 0;
    float lastZoom = 0.0f;
    juce::Point<float> lastPan;

    // Public operations.
    void setPoints (std::vector<PointData> newPoints);
    // Points whose stacks, file index and genres are already derived (off the message
    // thread). Returns the set they replace, for the caller to free where it likes.
    GalaxyPointSet installPoints (GalaxyPointSet set);
    void setViewMode (ViewMode mode);
    void selectFile (juce::int64 fileId);
    void clearSelection();
    void clearSimilarHighlight();
    void clearDimming();
    void clearScopeChip();
    void setComputingOverlay (bool visible, const juce::String& text);
    void hideTooltip();
    juce::int64 fileAtPoint (juce::Point<float> position) const;
    int stackAtPoint (juce::Point<float> position) const;
    FilesAtPointResult filesAtPoint (juce::Point<float> position) const;
    void rebuildGrid();
    juce::Rectangle<int> neighborStackArea() const;

    // The view's world-to-screen mapping at the current size, zoom and pan.
    GalaxyViewTransform viewTransform() const;
    juce::Point<float> worldToScreen (juce::Point<float> world) const;
    juce::Point<float> screenToWorld (juce::Point<float> screen) const;
    // A point's position in the view shown.
    juce::Point<float> pointPosition (const PointData& point) const;
    // The point of a file id, null when fileIndex has no valid index for it.
    const PointData* findPoint (juce::int64 fileId) const;

    // Neighbour stack.
    void activateStackMember (juce::int64 fileId);
    void stepNeighborStack (int delta);
    void closeNeighborStack();
    void cacheNeighborRows();

    // Legend and visibility.
    void applyLegendFilter (int index);
    void setFilterPanelVisible (bool visible);
    int countActiveFilters() const;
    // A legend filter or a dimming, scope or similarity set narrows what the view shows.
    bool filtersNarrowView() const;
    void recomputePointVisibility();
    int pianoKeyAtPoint (juce::Point<int> p) const;
    int keyModeAtPoint (juce::Point<int> p) const;
    int tempoPresetAtPoint (juce::Point<int> p) const;
    int genreChipAtPoint (juce::Point<int> p) const;
    int drumSubItemAtPoint (juce::Point<int> p) const;
    int legendRowAtPoint (juce::Point<int> p) const;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void timerCallback() override;

private:
    void rebuildPointLayer();
    void recomputeCategoryLabels();
    void drawLabelSet (juce::Graphics& g, const std::vector<CategoryLabel>& labels, float alpha);
    void drawLegend (juce::Graphics& g);
    void resetFiltersAndLegendHover();
    void resetLegendHover();
    // Press, drag and hover state back to rest, as when the pointer leaves or the view hides.
    void resetPointerState();
    // Zoom about the component's centre to zoom x factor, with the slider following.
    void zoomControl (float factor);
    // Zoom about a screen point; the slider follows, then onViewChanged.
    void zoomAboutPoint (juce::Point<float> at, float newZoom);
    void toggleViewMode();
    void openHoverCard();
    void tickScopeChipGlow();
    void clickMap (juce::Point<float> position);
    // Closes an open walk without repainting; true when one was open.
    bool closeWalkQuietly();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GalaxyRenderer)
};
