#pragma once

#include "ui/galaxy/GalaxyLegendItems.h"
#include "ui/galaxy/GalaxyModel.h"
#include "ui/galaxy/GalaxyNeighborStackView.h"
#include "ui/galaxy/GalaxyPointSet.h"
#include "ui/galaxy/GalaxyTypes.h"
#include "ui/galaxy/GalaxyViewTransform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <set>
#include <unordered_map>
#include <vector>

class NotePatternCache;

// The library as a zoomable map: one point per file at its similarity-layout
// position (galaxy view, coincident files grouped in stacks) or its grid position
// (grid view). It draws a GalaxyModel through a cached point layer with category
// labels, the legend and filter panel, a neighbour walk and a hover card, forwards
// the pointer and keys to the model, and reports the user's actions through the
// callbacks. Callers change the model through its operations here, which repaint.
//
// Threads: everything runs on the message thread; the borrowed pattern cache
// locks itself.
class GalaxyRenderer : public juce::Component,
                       public juce::Timer
{
public:
    using ViewMode = GalaxyModel::ViewMode;
    using PointData = GalaxyPointData;
    using Stack = GalaxyStack;
    using TooltipData = GalaxyTooltipData;
    using NeighborRowInfo = GalaxyNeighborRowInfo;
    using FilesAtPointResult = GalaxyFilesAtPointResult;
    using CategoryLabel = GalaxyCategoryLabel;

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

    // What the view shows; change it through the operations below.
    const GalaxyModel& model() const { return state; }

    //==== Operations ================================================================
    void setPoints (std::vector<PointData> newPoints);
    // Points whose stacks, file index and genres are already derived (off the message
    // thread). Returns the set they replace, for the caller to free where it likes.
    GalaxyPointSet installPoints (GalaxyPointSet set);
    // Grid positions for the files named, with the grid's size.
    void placeOnGrid (const std::vector<juce::int64>& ids, const std::vector<std::pair<float, float>>& positions, int gridSize);
    void setGridSize (int gridSize);
    void setGenreColours (std::map<juce::String, juce::Colour> colours);
    void setViewMode (ViewMode mode);
    // Zoom and pan as they are, the slider following (the view as a saved state).
    void setView (float zoom, juce::Point<float> pan);
    void selectFile (juce::int64 fileId);
    void clearSelection();
    void setPlayingFile (juce::int64 fileId);
    // A file's new rating; the favourites filter follows.
    void setRating (juce::int64 fileId, int rating);
    void setHoveredFile (juce::int64 fileId);
    void clearSimilarHighlight();
    void showSimilar (juce::int64 sourceId, std::set<juce::int64> ids);
    void clearDimming();
    void showSearchDimming (std::set<juce::int64> ids);
    void setScope (std::set<juce::int64> ids);
    void clearScope();
    void showScopeChip (const juce::String& prefix, const juce::String& name, int fileCount, const juce::String& signature);
    void clearScopeChip();
    void setEmptyMessage (const juce::String& text);
    void setComputingOverlay (bool visible, const juce::String& text);
    void setPatternCache (NotePatternCache* cache) { patternCache = cache; }
    // Draws the point layer in bins instead of dots (the bench compares the two).
    void setBinnedLayer (bool binned);
    void hideTooltip();
    void applyLegendFilter (int index);
    void toggleDrumKindFilter (int kind);
    void setFilters (const GalaxyFilters& filters);
    void setFilterPanelVisible (bool visible);
    void recomputePointVisibility();

    //==== What the view computes ====================================================
    juce::int64 fileAtPoint (juce::Point<float> position) const;
    int stackAtPoint (juce::Point<float> position) const;
    FilesAtPointResult filesAtPoint (juce::Point<float> position) const;
    juce::Rectangle<int> neighborStackArea() const;
    // The view's world-to-screen mapping at the current size, zoom and pan.
    GalaxyViewTransform viewTransform() const;
    juce::Point<float> worldToScreen (juce::Point<float> world) const;
    juce::Point<float> screenToWorld (juce::Point<float> screen) const;

    //==== Hover card and neighbour stack ============================================
    bool hoverCardVisible() const { return tooltipVisible; }
    juce::int64 hoverCardFileId() const { return tooltipFileId; }
    const TooltipData& hoverCard() const { return tooltip; }
    bool hoverCardDeepZoomNote() const { return showDeepZoomNote; }
    const GalaxyNeighborStackView& neighborStackView() const { return neighborView; }
    void activateStackMember (juce::int64 fileId);
    void stepNeighborStack (int delta);
    void closeNeighborStack();

    //==== Child controls (for the window's tests) ====================================
    juce::Button& zoomInControl() { return zoomInButton; }
    juce::Button& zoomOutControl() { return zoomOutButton; }
    juce::Button& resetViewControl() { return resetViewButton; }
    juce::Button& viewModeControl() { return viewModeButton; }
    juce::Slider& zoomSliderControl() { return zoomSlider; }

    //==== Pointer and drawing state (for the tests) ==================================
    bool isPanning() const { return panning; }
    bool isDragOutArmed() const { return dragOutArmed; }
    bool labelsDue() const { return labelsDirty; }
    float pulsePhase() const { return playPulsePhase; }
    bool pointLayerDue() const { return pointLayerDirty; }
    const juce::Image& pointLayerImage() const { return pointLayer; }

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
    GalaxyModel state;
    NotePatternCache* patternCache = nullptr; // borrowed from the editor

    // Pointer.
    bool panning = false;
    bool dragOutArmed = false;
    juce::Point<float> mouseDownPos;
    juce::Point<float> panAtMouseDown;

    // Hover card.
    int hoverTicks = 0;
    bool tooltipVisible = false;
    juce::int64 tooltipFileId = -1;
    TooltipData tooltip;
    bool showDeepZoomNote = false;

    // Child controls.
    juce::TextButton zoomInButton { "+" };
    juce::TextButton zoomOutButton { "-" };
    juce::TextButton resetViewButton { "[ ]" };
    juce::TextButton viewModeButton { "Show Grid" };
    juce::Slider zoomSlider;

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

    void cacheNeighborRows();
    void rebuildPointLayer();
    void recomputeCategoryLabels();
    void drawLabelSet (juce::Graphics& g, const std::vector<CategoryLabel>& labels, float alpha);
    // After an operation that may have closed the walk: its panel's state goes with it.
    void forgetClosedWalk();
    // The points' look changed: the layer and the labels are drawn again.
    void pointsChanged();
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
    void viewWillChange();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GalaxyRenderer)
};
