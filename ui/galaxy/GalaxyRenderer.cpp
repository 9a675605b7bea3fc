#include "ui/galaxy/GalaxyRenderer.h"

#include "app/log/QuilloLog.h"
#include "ui/galaxy/GalaxyCategoryLabels.h"
#include "ui/galaxy/GalaxyLegend.h"
#include "ui/galaxy/GalaxyLegendInput.h"
#include "ui/galaxy/GalaxyPatternPreview.h"
#include "ui/galaxy/GalaxyPointLayer.h"
#include "ui/galaxy/GalaxyScene.h"
#include "ui/galaxy/GalaxySpatialIndex.h"
#include "ui/galaxy/GalaxyVisibility.h"
#include "ui/toolkit/QuilloFonts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float pickRadius = 10.0f;
// The zoom controls stand in one column this far in from the right edge.
constexpr int zoomColumnInset = 38;

} // namespace

GalaxyRenderer::GalaxyRenderer()
{
    setOpaque (true);
    setWantsKeyboardFocus (true);
    for (auto* button : { &zoomInButton, &zoomOutButton, &resetViewButton, &viewModeButton })
    {
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (0x80333355));
        button->setColour (juce::TextButton::textColourOffId, juce::Colour (0xffd3d3d3));
        button->setWantsKeyboardFocus (false);
        addAndMakeVisible (*button);
    }
    viewModeButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    viewModeButton.setButtonText (TRANS ("Show Grid"));

    zoomSlider.setSliderStyle (juce::Slider::LinearVertical);
    zoomSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    zoomSlider.setRange (GalaxyViewTransform::minZoom, GalaxyViewTransform::maxZoom);
    zoomSlider.setSkewFactorFromMidPoint (1.0);
    zoomSlider.setValue (1.0, juce::dontSendNotification);
    zoomSlider.setDoubleClickReturnValue (true, 1.0);
    zoomSlider.setColour (juce::Slider::backgroundColourId, juce::Colour (0x80333355));
    zoomSlider.setColour (juce::Slider::thumbColourId, juce::Colour (0xffd3d3d3));
    zoomSlider.setColour (juce::Slider::trackColourId, juce::Colour (0xff555577));
    zoomSlider.setWantsKeyboardFocus (false);
    addAndMakeVisible (zoomSlider);

    zoomInButton.onClick = [this] { zoomControl (1.5f); };
    zoomOutButton.onClick = [this] { zoomControl (0.67f); };
    resetViewButton.onClick = [this]
    {
        if (onViewWillChange)
            onViewWillChange();
        zoom = 1.0f;
        pan = {};
        zoomSlider.setValue (1.0, juce::dontSendNotification);
        repaint();
        if (onViewChanged)
            onViewChanged();
    };
    zoomSlider.onValueChange = [this]
    {
        auto view = viewTransform();
        view.zoomAbout ({ (float) getWidth() * 0.5f, (float) getHeight() * 0.5f }, (float) zoomSlider.getValue());
        zoom = view.zoom;
        pan = view.pan;
        repaint();
        if (onViewChanged)
            onViewChanged();
    };
    viewModeButton.onClick = [this] { toggleViewMode(); };

    spatialGrid.assign ((size_t) GalaxySpatialIndex::cellCount, {});
    startTimer (50);
    setVisible (false);
}

GalaxyRenderer::~GalaxyRenderer()
{
    stopTimer();
}

GalaxyViewTransform GalaxyRenderer::viewTransform() const
{
    GalaxyViewTransform view { getWidth(), getHeight(), zoom, pan };
    // The points keep clear of the bottom bar, of the filter panel or the "Filters"
    // button, and of the zoom column, as far as a 40-pixel band is left for them; a dot
    // stays a clearance away from a control's edge.
    constexpr float band = 40.0f, clearance = 8.0f;
    const float room = view.innerHeight() - band;
    view.bottomInset = room >= (float) GalaxyLegend::bottomBarHeight ? (float) GalaxyLegend::bottomBarHeight : 0.0f;
    const float top = juce::jmax ((float) GalaxyLegend::panelHeight (*this),
                                  (float) GalaxyLegend::filtersButtonBottom + clearance - GalaxyViewTransform::margin);
    view.topInset = juce::jlimit (0.0f, juce::jmax (0.0f, room - view.bottomInset), top);
    const float right = (float) zoomColumnInset + clearance - GalaxyViewTransform::margin;
    view.rightInset = view.innerWidth() - band >= right ? right : 0.0f;
    return view;
}

juce::Point<float> GalaxyRenderer::worldToScreen (juce::Point<float> world) const
{
    return viewTransform().worldToScreen (world);
}

juce::Point<float> GalaxyRenderer::screenToWorld (juce::Point<float> screen) const
{
    return viewTransform().screenToWorld (screen);
}

juce::Point<float> GalaxyRenderer::pointPosition (const PointData& p) const
{
    return viewMode == ViewMode::Grid ? juce::Point<float> (p.gridX, p.gridY) : juce::Point<float> (p.x, p.y);
}

const GalaxyRenderer::PointData* GalaxyRenderer::findPoint (juce::int64 fileId) const
{
    const auto it = fileIndex.find (fileId);
    if (it == fileIndex.end() || ! isValidIndex (it->second, points.size()))
        return nullptr;
    return &points[(size_t) it->second];
}

void GalaxyRenderer::resetFiltersAndLegendHover()
{
    typeFilter = drumKindFilter = keyFilter = tempoFilter = -1;
    keyModeFilter = 0;
    genreFilter.clear();
    favouritesOnly = pointKeysParsed = dimmingActive = scopeActive = false;
    dimmingIds.clear();
    scopeIds.clear();
    resetLegendHover();
    filterToggleHovered = false;
    legendRowAreas.clear();
    drumKindAreas.clear();
    pianoKeyAreas.clear();
    keyModeAreas.clear();
    tempoPresetAreas.clear();
    genreChipAreas.clear();
    genreChipNames.clear();
    filterToggleArea = keyboardArea = clearFiltersArea = favouritesToggleArea = {};
}

void GalaxyRenderer::resetLegendHover()
{
    hoveredLegendRow = hoveredDrumKind = hoveredPianoKey = hoveredKeyMode = hoveredTempoPreset = hoveredGenreChip = -1;
    clearFiltersHovered = favouritesToggleHovered = false;
}

void GalaxyRenderer::setPoints (std::vector<PointData> newPoints)
{
    installPoints (GalaxyPointSet::of (std::move (newPoints)));
}

GalaxyPointSet GalaxyRenderer::installPoints (GalaxyPointSet set)
{
    if (onViewWillChange)
        onViewWillChange();
    hideTooltip();
    resetFiltersAndLegendHover();

    GalaxyPointSet replaced;
    replaced.points = std::exchange (points, std::move (set.points));
    replaced.stacks = std::exchange (stacks, std::move (set.stacks));
    replaced.pointStack = std::exchange (pointStack, std::move (set.pointStack));
    replaced.fileIndex = std::exchange (fileIndex, std::move (set.fileIndex));
    replaced.genres = std::exchange (allGenres, std::move (set.genres));
    replaced.undimmedCount = std::exchange (visiblePointCount, set.undimmedCount);

    emptyMessage.clear();
    emptyMessageIndex = -1;
    hoveredFileId = selectedFileId = -1;
    hoverTicks = 0;
    labelsDirty = true;
    categoryLabels.clear();
    fadingCategoryLabels.clear();
    labelAlpha = 1.0f;
    settleTicks = 0;
    lastZoom = zoom;
    lastPan = pan;

    rebuildGrid();

    if (closeWalkQuietly())
        repaint();
    neighborRowCache.clear();
    tooltipCache.clear();

    GalaxyVisibility::refreshStackCounts (stacks, points);
    pointLayerDirty = true;
    repaint();
    return replaced;
}

void GalaxyRenderer::rebuildGrid()
{
    spatialGrid = GalaxySpatialIndex::buildGrid (viewMode == ViewMode::Grid, stacks, points);
}

int GalaxyRenderer::stackAtPoint (juce::Point<float> position) const
{
    if (stacks.empty() || spatialGrid.size() != (size_t) GalaxySpatialIndex::cellCount)
        return -1;
    return GalaxySpatialIndex::nearestInPickCells (spatialGrid, screenToWorld (position), position, pickRadius, [this] (int index, juce::Point<float>& at)
    {
        if (! isValidIndex (index, stacks.size()) || stacks[(size_t) index].visibleCount <= 0)
            return false;
        at = worldToScreen ({ stacks[(size_t) index].x, stacks[(size_t) index].y });
        return true;
    });
}

juce::int64 GalaxyRenderer::fileAtPoint (juce::Point<float> position) const
{
    if (viewMode == ViewMode::Galaxy)
    {
        const int s = stackAtPoint (position);
        if (s < 0)
            return -1;
        const auto& stack = stacks[(size_t) s];
        const int member = stack.firstVisibleMember >= 0 ? stack.firstVisibleMember : stack.topMember;
        return isValidIndex (member, points.size()) ? points[(size_t) member].fileId : -1;
    }

    if (points.empty() || spatialGrid.size() != (size_t) GalaxySpatialIndex::cellCount)
        return -1;
    float radius = pickRadius;
    if (gridSize >= 1)
    {
        const auto view = viewTransform();
        const float cellW = zoom / (float) gridSize * view.innerWidth(), cellH = zoom / (float) gridSize * view.innerHeight();
        radius = juce::jmax (pickRadius, 0.5f * juce::jmax (cellW, cellH));
    }
    const int best = GalaxySpatialIndex::nearestInPickCells (spatialGrid, screenToWorld (position), position, radius, [this] (int index, juce::Point<float>& at)
    {
        if (! isValidIndex (index, points.size()) || points[(size_t) index].dimmed)
            return false;
        at = worldToScreen ({ points[(size_t) index].gridX, points[(size_t) index].gridY });
        return true;
    });
    return best >= 0 ? points[(size_t) best].fileId : -1;
}

GalaxyRenderer::FilesAtPointResult GalaxyRenderer::filesAtPoint (juce::Point<float> position) const
{
    FilesAtPointResult result;
    if (viewMode == ViewMode::Grid)
    {
        const auto f = fileAtPoint (position);
        if (f < 0)
            return result;
        result.fileIds = { f };
        if (const auto* p = findPoint (f))
            result.anchor = worldToScreen ({ p->gridX, p->gridY }).roundToInt();
        return result;
    }
    const int s = stackAtPoint (position);
    if (s < 0)
        return result;
    result.stackIndex = s;
    const auto& stack = stacks[(size_t) s];
    for (const int m : stack.members)
        if (isValidIndex (m, points.size()) && ! points[(size_t) m].dimmed)
            result.fileIds.push_back (points[(size_t) m].fileId);
    result.anchor = worldToScreen ({ stack.x, stack.y }).roundToInt();
    return result;
}

void GalaxyRenderer::setViewMode (ViewMode mode)
{
    if (mode == viewMode)
        return;
    if (onViewWillChange)
        onViewWillChange();
    if (closeWalkQuietly())
        repaint();
    viewMode = mode;
    const auto text = TRANS (mode == ViewMode::Grid ? "Show Galaxy" : "Show Grid");
    if (viewModeButton.getButtonText() != text)
        viewModeButton.setButtonText (text);
    hideTooltip();
    rebuildGrid();
    labelsDirty = true;
    pointLayerDirty = true;
    repaint();
    if (onViewChanged)
        onViewChanged();
}

void GalaxyRenderer::hideTooltip()
{
    hoverTicks = 0;
    if (tooltipVisible || tooltipFileId >= 0)
    {
        tooltipVisible = false;
        tooltipFileId = -1;
        tooltip = {};
        showDeepZoomNote = false;
        repaint();
    }
}

void GalaxyRenderer::selectFile (juce::int64 fileId)
{
    if (neighborWalk.isOpen() && neighborWalk.currentFile() != fileId && closeWalkQuietly())
        repaint();
    selectedFileId = fileId;
    pointLayerDirty = true;
    repaint();
}

void GalaxyRenderer::clearSelection()
{
    if (closeWalkQuietly())
        repaint();
    selectedFileId = -1;
    pointLayerDirty = true;
    repaint();
}

void GalaxyRenderer::clearSimilarHighlight()
{
    if (! similarActive)
        return;
    similarActive = false;
    similarSourceId = -1;
    similarIds.clear();
    recomputePointVisibility();
}

void GalaxyRenderer::clearDimming()
{
    if (onViewWillChange)
        onViewWillChange();
    typeFilter = drumKindFilter = keyFilter = tempoFilter = -1;
    keyModeFilter = 0;
    genreFilter.clear();
    favouritesOnly = false;
    dimmingActive = false;
    dimmingIds.clear();
    for (auto& p : points)
    {
        p.dimmed = false;
        if (p.drumKind >= 0)
            p.colour = galaxyDrumsColour;
    }
    visiblePointCount = (int) points.size();
    GalaxyVisibility::refreshStackCounts (stacks, points);
    if (scopeActive)
        recomputePointVisibility();
    pointLayerDirty = true;
    repaint();
}

void GalaxyRenderer::clearScopeChip()
{
    scopeChipEnabled = scopeChipVisible = scopeChipHovered = false;
    scopeChipPrefix.clear();
    scopeChipName.clear();
    scopeChipCount.clear();
    scopeChipSignature.clear();
    scopeChipClearArea = scopeChipArea = {};
    scopeChipShownMs = 0;
    repaint();
}

void GalaxyRenderer::setComputingOverlay (bool visible, const juce::String& text)
{
    computingOverlayVisible = visible;
    computingOverlayText = text;
    repaint();
}

juce::Rectangle<int> GalaxyRenderer::neighborStackArea() const
{
    int bottom = 0;
    auto consider = [&bottom] (const HitArea& r)
    {
        if (r.getWidth() > 0)
            bottom = juce::jmax (bottom, r.getBottom());
    };
    for (const auto* r : { &filterToggleArea, &clearFiltersArea, &favouritesToggleArea, &keyboardArea })
        consider (*r);
    for (const auto* list : { &legendRowAreas, &drumKindAreas, &pianoKeyAreas, &keyModeAreas, &tempoPresetAreas, &genreChipAreas })
        for (const auto& r : *list)
            consider (r);

    const int W = getWidth(), H = getHeight();
    const int c = bottom < 5 ? 4 : bottom;
    int top = c + 6;
    int height = H <= 20 ? 0 : juce::jmax (0, H - 16 - c);
    if (scopeChipVisible && scopeChipArea.getWidth() > 0 && scopeChipArea.getHeight() > 0)
    {
        const int limit = juce::jmin (scopeChipArea.getY() - 6, top + height);
        height = juce::jmax (0, limit - top);
        if (limit < top)
            top = limit;
    }
    return { 10, top, W <= 60 ? 0 : W - 60, height };
}

// ---- Neighbour stack ----

bool GalaxyRenderer::closeWalkQuietly()
{
    if (! neighborWalk.isOpen())
        return false;
    neighborWalk.close();
    neighborView.bounds = {};
    neighborHover = neighborPressed = {};
    return true;
}

void GalaxyRenderer::closeNeighborStack()
{
    if (closeWalkQuietly())
        repaint();
}

void GalaxyRenderer::activateStackMember (juce::int64 fileId)
{
    if (similarActive && fileId != similarSourceId)
    {
        similarActive = false;
        similarSourceId = -1;
        similarIds.clear();
        recomputePointVisibility();
    }
    if (neighborWalk.isOpen() && neighborWalk.currentFile() != fileId && closeWalkQuietly())
        repaint();
    selectedFileId = fileId;
    pointLayerDirty = true;
    repaint();

    if (! neighborWalk.isOpen() && fileId != -1)
    {
        std::vector<GalaxyNeighborWalk::Candidate> candidates;
        candidates.reserve (points.size());
        for (const auto& p : points)
        {
            const auto at = pointPosition (p);
            candidates.push_back ({ p.fileId, at.x, at.y, ! p.dimmed, p.category != 0 });
        }
        neighborWalk.build (candidates, fileId, 20);
        neighborView.bounds = {};
        neighborHover = neighborPressed = {};
        if (neighborWalk.isOpen())
        {
            cacheNeighborRows();
            QuilloLog::write ("[Galaxy] Neighbour stack: " + juce::String ((int) neighborWalk.entries.size() - 1) + " neighbours for fileId "
                              + juce::String (fileId));
            repaint();
        }
    }
    if (onFileActivated)
        onFileActivated (fileId);
}

void GalaxyRenderer::stepNeighborStack (int delta)
{
    if (delta == 0 || ! neighborWalk.isOpen())
        return;
    const int next = neighborWalk.current + delta;
    if (! isValidIndex (next, neighborWalk.entries.size()))
        return;
    neighborWalk.current = next;
    const auto f = neighborWalk.entries[(size_t) next];
    cacheNeighborRows();
    selectedFileId = f;
    pointLayerDirty = true;
    repaint();
    if (onFileActivated)
        onFileActivated (f);
    QuilloLog::write ("[Galaxy] Neighbour stack step " + juce::String (delta) + " -> fileId " + juce::String (f));
}

void GalaxyRenderer::cacheNeighborRows()
{
    for (const auto& entry : neighborWalk.window (2))
        if (neighborRowProvider && neighborRowCache.count (entry.fileId) == 0)
            neighborRowCache[entry.fileId] = neighborRowProvider (entry.fileId);

    const juce::int64 f = neighborWalk.currentFile();
    if (patternCache == nullptr || ! tooltipProvider || GalaxyPatternPreview::readyPattern (patternCache, f) != nullptr)
        return;
    auto it = tooltipCache.find (f);
    if (it == tooltipCache.end())
        it = tooltipCache.emplace (f, tooltipProvider (f)).first;
    if (it->second.filePath.isNotEmpty())
        GalaxyPatternPreview::request (patternCache, f, it->second.filePath, it->second.lastModifiedMs);
}

// ---- Legend and visibility ----

int GalaxyRenderer::countActiveFilters() const
{
    return (typeFilter >= 0) + (drumKindFilter >= 0) + (keyFilter >= 0) + (keyModeFilter != 0) + (tempoFilter >= 0) + (favouritesOnly ? 1 : 0)
           + (genreFilter.isNotEmpty() ? 1 : 0);
}

void GalaxyRenderer::setFilterPanelVisible (bool visible)
{
    if (visible == filterPanelVisible)
        return;
    filterPanelVisible = visible;
    if (! visible)
        resetLegendHover();
    pointLayerDirty = true;
    repaint();
}

void GalaxyRenderer::applyLegendFilter (int index)
{
    const bool drumsBefore = typeFilter == 0;
    if (index == typeFilter)
        typeFilter = -1;
    else
        typeFilter = index;
    drumKindFilter = -1;
    const bool drumsAfter = typeFilter == 0;
    if (drumsBefore != drumsAfter)
        for (auto& p : points)
            if (p.drumKind >= 0)
                p.colour = drumsAfter ? p.drumColour : galaxyDrumsColour;
    recomputePointVisibility();
}

void GalaxyRenderer::recomputePointVisibility()
{
    if (onViewWillChange)
        onViewWillChange();
    const auto start = juce::Time::getMillisecondCounterHiRes();

    if (keyFilter >= 0 && ! pointKeysParsed)
    {
        GalaxyVisibility::parsePointKeys (points);
        pointKeysParsed = true;
    }

    GalaxyVisibility::Inputs inputs;
    inputs.typeFilter = typeFilter;
    inputs.drumKindFilter = drumKindFilter;
    inputs.keyFilter = keyFilter;
    inputs.keyModeFilter = keyModeFilter;
    inputs.tempoFilter = tempoFilter;
    inputs.favouritesOnly = favouritesOnly;
    inputs.genreFilter = genreFilter;
    inputs.dimmingActive = dimmingActive;
    inputs.dimmingIds = &dimmingIds;
    inputs.scopeActive = scopeActive;
    inputs.scopeIds = &scopeIds;
    inputs.similarActive = similarActive;
    inputs.similarSourceId = similarSourceId;
    inputs.similarIds = &similarIds;
    visiblePointCount = GalaxyVisibility::applyToPoints (points, inputs);
    GalaxyVisibility::refreshStackCounts (stacks, points);

    for (const auto id : neighborWalk.entries)
    {
        const auto* p = findPoint (id);
        if (p == nullptr || p->dimmed)
        {
            closeNeighborStack();
            break;
        }
    }

    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    if (elapsed > 100.0)
        QuilloLog::write ("Galaxy: recomputePointVisibility took " + juce::String (juce::roundToInt (elapsed)) + " ms over "
                          + juce::String ((int) points.size()) + " points");
    labelsDirty = true;
    pointLayerDirty = true;
    repaint();
}

namespace
{
int firstContaining (const std::vector<juce::Rectangle<int>>& areas, juce::Point<int> p)
{
    for (size_t i = 0; i < areas.size(); ++i)
        if (areas[i].getWidth() > 0 && areas[i].contains (p))
            return (int) i;
    return -1;
}
} // namespace

int GalaxyRenderer::pianoKeyAtPoint (juce::Point<int> p) const
{
    if (keyboardArea.getWidth() == 0 || ! keyboardArea.contains (p))
        return -1;
    for (const int pc : { 1, 3, 6, 8, 10, 0, 2, 4, 5, 7, 9, 11 })
        if (isValidIndex (pc, pianoKeyAreas.size()) && pianoKeyAreas[(size_t) pc].getWidth() > 0 && pianoKeyAreas[(size_t) pc].contains (p))
            return pc;
    return -1;
}

int GalaxyRenderer::keyModeAtPoint (juce::Point<int> p) const { return firstContaining (keyModeAreas, p); }
int GalaxyRenderer::tempoPresetAtPoint (juce::Point<int> p) const { return firstContaining (tempoPresetAreas, p); }
int GalaxyRenderer::genreChipAtPoint (juce::Point<int> p) const { return firstContaining (genreChipAreas, p); }
int GalaxyRenderer::drumSubItemAtPoint (juce::Point<int> p) const { return firstContaining (drumKindAreas, p); }
int GalaxyRenderer::legendRowAtPoint (juce::Point<int> p) const { return firstContaining (legendRowAreas, p); }

void GalaxyRenderer::drawLegend (juce::Graphics& g)
{
    GalaxyLegend::draw (*this, g);
}

// ---- Component ----

void GalaxyRenderer::resetPointerState()
{
    hideTooltip();
    panning = dragOutArmed = false;
    hoveredFileId = -1;
    hoverTicks = 0;
    neighborHover = neighborPressed = {};
    resetLegendHover();
    filterToggleHovered = scopeChipHovered = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void GalaxyRenderer::visibilityChanged()
{
    if (isVisible())
    {
        startTimer (50);
        return;
    }
    stopTimer();
    resetPointerState();
    if (closeWalkQuietly())
        repaint();
}

void GalaxyRenderer::resized()
{
    const int W = getWidth(), H = getHeight();
    const int x = W - zoomColumnInset;
    zoomInButton.setBounds (x, H - 238, 28, 28);
    zoomSlider.setBounds (x, H - 206, 28, 100);
    zoomOutButton.setBounds (x, H - 102, 28, 28);
    resetViewButton.setBounds (x, H - 64, 28, 28);
    viewModeButton.setBounds (W - 106, H - 30, 96, 26);
}

// ---- Pointer, wheel, keys and timer ----

void GalaxyRenderer::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position.toInt();
    if (neighborWalk.isOpen())
    {
        const auto hit = neighborView.hitTest (p);
        if (! (hit == neighborHover))
        {
            neighborHover = hit;
            repaint();
            if (hit.kind == GalaxyNeighborStackView::None)
                setMouseCursor (juce::MouseCursor::NormalCursor);
        }
        if (hit.kind != GalaxyNeighborStackView::None)
        {
            hideTooltip();
            setMouseCursor (hit.kind >= GalaxyNeighborStackView::Neighbour ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
            return;
        }
    }

    const bool overToggle = filterToggleArea.getWidth() >= 1 && filterToggleArea.contains (p);
    if (overToggle != filterToggleHovered)
    {
        filterToggleHovered = overToggle;
        setMouseCursor (overToggle ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
        repaint();
    }
    if (overToggle)
    {
        if (hoveredFileId >= 0)
        {
            hoveredFileId = -1;
            hideTooltip();
        }
        return;
    }

    const bool overChip = scopeChipVisible && scopeChipClearArea.getWidth() > 0 && scopeChipClearArea.contains (p);
    if (overChip != scopeChipHovered)
    {
        scopeChipHovered = overChip;
        repaint (scopeChipClearArea.expanded (4).getIntersection (getLocalBounds()));
    }
    if (overChip)
    {
        hideTooltip();
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        return;
    }

    if (filterPanelVisible && GalaxyLegendInput::updateHover (*this, p))
    {
        hideTooltip();
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        return;
    }

    const auto f = fileAtPoint (e.position);
    if (f == hoveredFileId)
        return;
    hideTooltip();
    hoveredFileId = f;
    hoverTicks = 0;
    if (f == -1)
        setMouseCursor (juce::MouseCursor::NormalCursor);
    else
    {
        if (onFileHovered)
            onFileHovered (f);
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }
    repaint();
}

void GalaxyRenderer::mouseExit (const juce::MouseEvent&)
{
    resetPointerState();
    repaint();
}

void GalaxyRenderer::mouseDown (const juce::MouseEvent& e)
{
    grabKeyboardFocus();
    if (onViewWillChange)
        onViewWillChange();
    neighborPressed = {};
    const bool popup = e.mods.isPopupMenu();

    if (neighborWalk.isOpen())
    {
        const auto hit = neighborView.hitTest (e.position.toInt());
        if (hit.kind != GalaxyNeighborStackView::None)
        {
            panning = dragOutArmed = false;
            if (! popup)
            {
                neighborPressed = hit;
                return;
            }
            juce::int64 file = -1;
            if (hit.kind == GalaxyNeighborStackView::Neighbour)
            {
                const int at = neighborWalk.current + hit.index;
                if (isValidIndex (at, neighborWalk.entries.size()))
                    file = neighborWalk.entries[(size_t) at];
            }
            else if (hit.kind == GalaxyNeighborStackView::Current)
                file = neighborWalk.currentFile();
            else
                return;
            if (file >= 0 && onFileContextMenu)
                onFileContextMenu (file, e.getScreenPosition());
            return;
        }
    }

    if (! popup)
    {
        panning = dragOutArmed = false;
        mouseDownPos = e.position;
        panAtMouseDown = pan;
        if (selectedFileId >= 0 && fileAtPoint (e.position) == selectedFileId)
        {
            if (viewMode == ViewMode::Galaxy)
                if (const int s = stackAtPoint (e.position); s >= 0 && stacks[(size_t) s].visibleCount > 1)
                    return;
            dragOutArmed = true;
        }
        return;
    }

    if (viewMode == ViewMode::Galaxy)
    {
        auto files = filesAtPoint (e.position);
        if (files.fileIds.size() > 1)
        {
            closeNeighborStack();
            if (onStackClicked)
                onStackClicked (std::move (files.fileIds), files.anchor);
            return;
        }
    }
    const auto f = fileAtPoint (e.position);
    if (f >= 0 && onFileContextMenu)
        onFileContextMenu (f, e.getScreenPosition());
}

void GalaxyRenderer::mouseDrag (const juce::MouseEvent& e)
{
    hideTooltip();
    if (neighborPressed.kind != GalaxyNeighborStackView::None || ! e.mods.isLeftButtonDown())
        return;
    if (! panning && e.position.getDistanceFrom (mouseDownPos) > 5.0f)
    {
        if (dragOutArmed && selectedFileId >= 0)
        {
            dragOutArmed = false;
            if (onFileDragOut)
                onFileDragOut (selectedFileId);
            return;
        }
        panning = true;
    }
    if (! panning)
        return;
    auto view = viewTransform();
    view.dragFrom (panAtMouseDown, e.position - mouseDownPos);
    pan = view.pan;
    repaint();
}

void GalaxyRenderer::mouseUp (const juce::MouseEvent& e)
{
    if (neighborPressed.kind != GalaxyNeighborStackView::None)
    {
        const auto pressed = neighborPressed;
        neighborPressed = {};
        panning = false;
        if (! (neighborView.hitTest (e.position.toInt()) == pressed))
            return;
        switch (pressed.kind)
        {
            case GalaxyNeighborStackView::Neighbour: stepNeighborStack (pressed.index); break;
            case GalaxyNeighborStackView::StepUp: stepNeighborStack (-1); break;
            case GalaxyNeighborStackView::StepDown: stepNeighborStack (1); break;
            case GalaxyNeighborStackView::Play:
                if (onFileActivated)
                    onFileActivated (neighborWalk.currentFile());
                break;
            default: break;
        }
        return;
    }

    if (panning)
    {
        if (onViewChanged)
            onViewChanged();
    }
    else if (! e.mods.isPopupMenu())
    {
        const auto p = e.position.toInt();
        if (filterToggleArea.getWidth() >= 1 && filterToggleArea.contains (p))
            setFilterPanelVisible (! filterPanelVisible);
        else if (scopeChipVisible && scopeChipClearArea.getWidth() > 0 && scopeChipClearArea.contains (p))
        {
            if (onScopeChipClicked)
                onScopeChipClicked();
        }
        else if (! (filterPanelVisible && GalaxyLegendInput::applyClick (*this, p)))
            clickMap (e.position);
    }
    panning = false;
}

void GalaxyRenderer::clickMap (juce::Point<float> position)
{
    if (viewMode == ViewMode::Grid)
    {
        const auto f = fileAtPoint (position);
        if (f >= 0)
            activateStackMember (f);
        else
        {
            clearSimilarHighlight();
            clearSelection();
        }
        return;
    }
    auto files = filesAtPoint (position);
    if (files.fileIds.empty())
    {
        clearSimilarHighlight();
        clearSelection();
    }
    else if (files.fileIds.size() == 1)
        activateStackMember (files.fileIds.front());
    else
    {
        closeNeighborStack();
        if (onStackClicked)
            onStackClicked (std::move (files.fileIds), files.anchor);
    }
}

void GalaxyRenderer::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (onViewWillChange)
        onViewWillChange();
    hideTooltip();
    zoomAboutPoint (e.position, zoom * (1.0f + 0.3f * wheel.deltaY));
}

bool GalaxyRenderer::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool modified = mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown();
    if (neighborWalk.isOpen() && ! modified)
    {
        const int code = key.getKeyCode();
        if (code == juce::KeyPress::escapeKey)
        {
            closeNeighborStack();
            return true;
        }
        if (code == juce::KeyPress::downKey || code == juce::KeyPress::upKey)
        {
            stepNeighborStack (code == juce::KeyPress::downKey ? 1 : -1);
            return true;
        }
    }
    if (! mods.isAnyModifierKeyDown() && (key.getKeyCode() == 'f' || key.getKeyCode() == 'F'))
    {
        setFilterPanelVisible (! filterPanelVisible);
        return true;
    }
    return false;
}

void GalaxyRenderer::zoomControl (float factor)
{
    if (onViewWillChange)
        onViewWillChange();
    zoomAboutPoint ({ (float) getWidth() * 0.5f, (float) getHeight() * 0.5f }, zoom * factor);
}

void GalaxyRenderer::zoomAboutPoint (juce::Point<float> at, float newZoom)
{
    auto view = viewTransform();
    view.zoomAbout (at, newZoom);
    zoom = view.zoom;
    pan = view.pan;
    zoomSlider.setValue (zoom, juce::dontSendNotification);
    repaint();
    if (onViewChanged)
        onViewChanged();
}

void GalaxyRenderer::toggleViewMode()
{
    if (viewMode == ViewMode::Grid)
    {
        setViewMode (ViewMode::Galaxy);
        return;
    }
    // A value that is not a number is not 0 either: such a point has been placed.
    const bool placed = std::any_of (points.begin(), points.end(), [] (const PointData& p) { return ! (p.gridX == 0.0f) || ! (p.gridY == 0.0f); });
    if (placed)
        setViewMode (ViewMode::Grid);
    else if (onGridCoordinatesNeeded)
        onGridCoordinatesNeeded();
}

void GalaxyRenderer::openHoverCard()
{
    const auto f = hoveredFileId;
    tooltipFileId = f;
    tooltipVisible = true;
    showDeepZoomNote = zoom > 150.0f && f % 5 == 0;
    tooltip = {};
    if (tooltipProvider)
        tooltip = tooltipProvider (f);
    if (tooltip.rating < 1)
        if (const auto* p = findPoint (f))
            tooltip.rating = p->rating;
    if (patternCache != nullptr && GalaxyPatternPreview::readyPattern (patternCache, f) == nullptr && tooltip.filePath.isNotEmpty())
        GalaxyPatternPreview::request (patternCache, f, tooltip.filePath, tooltip.lastModifiedMs);
    repaint();
}

void GalaxyRenderer::tickScopeChipGlow()
{
    if (! scopeChipVisible || scopeChipShownMs == 0 || scopeChipArea.getWidth() <= 0 || scopeChipArea.getHeight() <= 0)
        return;
    const auto now = juce::Time::getMillisecondCounter();
    const auto elapsed = now - scopeChipShownMs;
    const auto glowArea = scopeChipArea.expanded (20).getIntersection (getLocalBounds());
    if (elapsed < 2600)
        repaint (glowArea);
    else if (elapsed >= 10000 && ! scopeChipHovered)
    {
        scopeChipShownMs = now;
        repaint (glowArea);
    }
}

void GalaxyRenderer::timerCallback()
{
    if (hoveredFileId >= 0 && ! tooltipVisible && (! neighborWalk.isOpen() || neighborWalk.currentFile() != hoveredFileId))
        if (hoverTicks++ >= 3) // the fourth tick: 150 to 200 ms after the hover began
            openHoverCard();

    // Labels are recomputed only once the view has been still for nine ticks.
    if (zoom != lastZoom || pan != lastPan)
    {
        lastZoom = zoom;
        lastPan = pan;
        settleTicks = 9;
    }
    else if (settleTicks > 0 && --settleTicks == 0)
    {
        labelsDirty = true;
        repaint();
    }

    if (labelAlpha < 1.0f)
    {
        labelAlpha = juce::jmin (1.0f, labelAlpha + 0.15f);
        repaint();
    }

    tickScopeChipGlow();

    if (playingFileId >= 0)
    {
        playPulsePhase += 0.1f;
        if (playPulsePhase > 6.28f)
            playPulsePhase -= 6.28f;
        if (const auto* p = findPoint (playingFileId))
        {
            const auto at = worldToScreen (pointPosition (*p));
            if (std::isfinite (at.x) && std::isfinite (at.y) && std::abs (at.x) < 1.0e9f && std::abs (at.y) < 1.0e9f)
                repaint ((int) at.x - 15, (int) at.y - 15, 30, 30);
        }
    }
}

// ---- Drawing ----

void GalaxyRenderer::rebuildPointLayer()
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const GalaxyPointLayer::Input input { points,     stacks,         spatialGrid,    fileIndex,       viewMode == ViewMode::Grid,
                                          viewTransform(), gridSize, selectedFileId, similarActive, similarSourceId,
                                          similarIds, categoryColours };
    auto result = GalaxyPointLayer::render (input, useBinnedLayer);
    pointLayer = std::move (result.image);
    layerZoom = zoom;
    layerPan = pan;
    layerWidth = getWidth();
    layerHeight = getHeight();
    pointLayerDirty = false;
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    if (elapsed > 50.0)
        QuilloLog::write ("[Galaxy] rebuildPointLayer SLOW: " + juce::String (elapsed, 1) + "ms, zoom=" + juce::String (zoom, 1) + "x, drawn~"
                          + juce::String (result.drawnEstimate));
}

void GalaxyRenderer::recomputeCategoryLabels()
{
    if (! categoryLabels.empty())
    {
        fadingCategoryLabels = categoryLabels;
        labelAlpha = 0.0f;
    }
    categoryLabels.clear();
    labelsDirty = false;
    categoryLabels = GalaxyCategoryLabels::compute (points, viewMode == ViewMode::Grid, viewTransform(), categoryColours, drumKindColours);
}

void GalaxyRenderer::drawLabelSet (juce::Graphics& g, const std::vector<CategoryLabel>& labels, float alpha)
{
    if (labels.empty() || alpha < 0.01f)
        return;
    GalaxyCategoryLabels::draw (g, GalaxyCategoryLabels::place (labels, viewTransform()), alpha);
}

bool GalaxyRenderer::filtersNarrowView() const
{
    return countActiveFilters() > 0 || dimmingActive || scopeActive || similarActive;
}

void GalaxyRenderer::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    auto& laf = getLookAndFeel();
    const auto backgroundId = juce::ResizableWindow::backgroundColourId;
    g.fillAll (laf.isColourSpecified (backgroundId) ? laf.findColour (backgroundId) : juce::Colours::black);

    if (points.empty())
        GalaxyScene::paintEmptyState (*this, g);
    else
    {
        const bool due = pointLayerDirty || zoom != layerZoom || pan.x != layerPan.x || pan.y != layerPan.y || W != layerWidth || H != layerHeight;
        if (W > 0 && H > 0 && due)
            rebuildPointLayer();
        // The layout keeps clear of the zoom column, but a large mark or a category label
        // at its edge would still reach under it. (The Filters button paints opaque.)
        juce::Graphics::ScopedSaveState keep (g);
        for (const auto& control : { zoomInButton.getBounds(), zoomSlider.getBounds(), zoomOutButton.getBounds(),
                                     resetViewButton.getBounds() })
            g.excludeClipRegion (control);

        if (pointLayer.isValid())
            g.drawImageAt (pointLayer, 0, 0);

        GalaxyScene::paintPulseRing (*this, g);

        if (labelsDirty)
            recomputeCategoryLabels();
        if (labelAlpha < 1.0f)
            drawLabelSet (g, fadingCategoryLabels, 1.0f - labelAlpha);
        drawLabelSet (g, categoryLabels, juce::jmin (labelAlpha, 1.0f));

        GalaxyScene::paintStackBadge (*this, g);
        GalaxyScene::paintHoverRing (*this, g);
    }

    drawLegend (g);
    GalaxyScene::paintNeighborStack (*this, g);

    GalaxyScene::paintComputingBar (*this, g);
    if (tooltipVisible && tooltipFileId >= 0)
        GalaxyScene::paintHoverCard (*this, g);
}
