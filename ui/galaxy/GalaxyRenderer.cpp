#include "ui/galaxy/GalaxyRenderer.h"

#include "app/log/QuilloLog.h"
#include "core/genres/GenreUtils.h"
#include "ui/galaxy/GalaxyCategoryLabels.h"
#include "ui/galaxy/GalaxyColours.h"
#include "ui/galaxy/GalaxyHoverCard.h"
#include "ui/galaxy/GalaxyLegend.h"
#include "ui/galaxy/GalaxyPatternPreview.h"
#include "ui/galaxy/GalaxyPointLayer.h"
#include "ui/galaxy/GalaxyVisibility.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int gridCells = 100;
constexpr float pickRadius = 10.0f;

bool validIndex (int index, size_t size)
{
    return index >= 0 && (size_t) index < size;
}

// The column or row of a world coordinate, clamped to the grid (a value that is
// not a number lands in 0).
int clampedCell (float world)
{
    if (std::isnan (world))
        return 0;
    return (int) juce::jlimit (0.0f, (float) (gridCells - 1), std::trunc (juce::jlimit (-1.0f, 1.0e6f, world) * (float) gridCells));
}

// The unclamped column or row, only compared against the grid's edges.
int rawCell (float world)
{
    if (std::isnan (world))
        return 0;
    return (int) std::trunc (juce::jlimit (-1.0f, 2.0f, world) * (float) gridCells);
}

// Rows r-1..r+1 and columns c-1..c+1 around the world point, in search order.
template <typename Visit>
void visitPickCells (const std::vector<std::vector<int>>& grid, juce::Point<float> world, Visit&& visit)
{
    const int c = rawCell (world.x);
    const int C = clampedCell (world.x), R = clampedCell (world.y);
    for (int row = R - 1; row <= R + 1; ++row)
    {
        if (row < 0 || row >= gridCells)
            continue;
        for (int column = C - 1; column <= C + 1; ++column)
        {
            if ((column == C - 1 && c <= 0) || (column == C + 1 && c >= gridCells - 1) || column < 0 || column >= gridCells)
                continue;
            for (const int index : grid[(size_t) (row * gridCells + column)])
                visit (index);
        }
    }
}

// The nearest candidate of the searched cells within the radius (strictly nearer
// than the best so far, so the first of equal distances wins); -1 when none.
// screenOf answers false for an index that is no candidate.
template <typename ScreenOf>
int nearestInPickCells (const std::vector<std::vector<int>>& grid, juce::Point<float> world, juce::Point<float> mouse, float radius,
                        ScreenOf&& screenOf)
{
    int best = -1;
    float bestDistance = radius;
    visitPickCells (grid, world, [&] (int index)
    {
        juce::Point<float> at;
        if (! screenOf (index, at))
            return;
        if (const float d = at.getDistanceFrom (mouse); d < bestDistance)
        {
            bestDistance = d;
            best = index;
        }
    });
    return best;
}

// Stacking key of a position: a zero of either sign as +0, compared bit for bit.
std::pair<juce::uint32, juce::uint32> stackKey (float x, float y)
{
    auto bits = [] (float v)
    {
        if (v == 0.0f)
            v = 0.0f;
        juce::uint32 b;
        std::memcpy (&b, &v, sizeof b);
        return b;
    };
    return { bits (x), bits (y) };
}

const juce::StringArray galaxyEmptyMessages {
    "Add some MIDI files and watch this space become a universe",
    "This galaxy is quieter than a muted hi-hat bus",
    "Drop in some files and we'll call it sound design",
    "Nothing to see here. The 808s haven't arrived yet",
    "Add some MIDI before the drummer starts counting in alone",
    "Right now this arrangement has the energy of an unplugged USB keyboard",
    "No clips, no chords, no suspicious key changes. Impressive restraint.",
    "Somewhere in a parallel timeline, this Galaxy is full of bangers",
    "The arpeggiator is ready whenever you are",
    "No MIDI in orbit yet. Even the metronome is waiting for a downbeat.",
};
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

    spatialGrid.assign ((size_t) (gridCells * gridCells), {});
    startTimer (50);
    setVisible (false);
}

GalaxyRenderer::~GalaxyRenderer()
{
    stopTimer();
}

GalaxyViewTransform GalaxyRenderer::viewTransform() const
{
    return { getWidth(), getHeight(), zoom, pan };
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
    if (it == fileIndex.end() || ! validIndex (it->second, points.size()))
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
    hoveredLegendRow = hoveredDrumKind = hoveredPianoKey = hoveredKeyMode = hoveredTempoPreset = hoveredGenreChip = -1;
    filterToggleHovered = clearFiltersHovered = favouritesToggleHovered = false;
    legendRowAreas.clear();
    drumKindAreas.clear();
    pianoKeyAreas.clear();
    keyModeAreas.clear();
    tempoPresetAreas.clear();
    genreChipAreas.clear();
    genreChipNames.clear();
    filterToggleArea = keyboardArea = clearFiltersArea = favouritesToggleArea = {};
}

void GalaxyRenderer::setPoints (std::vector<PointData> newPoints)
{
    if (onViewWillChange)
        onViewWillChange();
    hideTooltip();
    resetFiltersAndLegendHover();

    points = std::move (newPoints);
    stacks.clear();
    pointStack.assign (points.size(), -1);

    std::map<std::pair<juce::uint32, juce::uint32>, int> stackOfKey;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto& p = points[i];
        if (! std::isfinite (p.x) || ! std::isfinite (p.y))
            continue;
        const auto [it, added] = stackOfKey.try_emplace (stackKey (p.x, p.y), (int) stacks.size());
        if (added)
        {
            Stack s;
            s.x = p.x == 0.0f ? 0.0f : p.x;
            s.y = p.y == 0.0f ? 0.0f : p.y;
            stacks.push_back (std::move (s));
        }
        stacks[(size_t) it->second].members.push_back ((int) i);
        pointStack[i] = it->second;
    }
    for (auto& s : stacks)
    {
        std::stable_sort (s.members.begin(), s.members.end(),
                          [this] (int a, int b) { return points[(size_t) a].fileId < points[(size_t) b].fileId; });
        s.topMember = s.members.empty() ? -1 : s.members.front();
    }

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

    fileIndex.clear();
    fileIndex.reserve (points.size());
    for (size_t i = 0; i < points.size(); ++i)
        fileIndex[points[i].fileId] = (int) i; // a repeated id: the last wins

    visiblePointCount = 0;
    std::set<juce::String> genres;
    for (const auto& p : points)
    {
        if (! p.dimmed)
            ++visiblePointCount;
        for (const auto& name : GenreUtils::splitGenres (p.genre))
            genres.insert (name);
    }
    allGenres.assign (genres.begin(), genres.end());

    if (closeWalkQuietly())
        repaint();
    neighborRowCache.clear();
    tooltipCache.clear();

    GalaxyVisibility::refreshStackCounts (stacks, points);
    pointLayerDirty = true;
    repaint();
}

void GalaxyRenderer::rebuildGrid()
{
    spatialGrid.assign ((size_t) (gridCells * gridCells), {});
    auto cellOf = [] (float wx, float wy) { return (size_t) (clampedCell (wy) * gridCells + clampedCell (wx)); };
    if (viewMode == ViewMode::Galaxy)
    {
        for (size_t i = 0; i < stacks.size(); ++i)
            spatialGrid[cellOf (stacks[i].x, stacks[i].y)].push_back ((int) i);
    }
    else
    {
        for (size_t i = 0; i < points.size(); ++i)
            spatialGrid[cellOf (points[i].gridX, points[i].gridY)].push_back ((int) i);
    }
}

int GalaxyRenderer::stackAtPoint (juce::Point<float> position) const
{
    if (stacks.empty() || spatialGrid.size() != (size_t) (gridCells * gridCells))
        return -1;
    return nearestInPickCells (spatialGrid, screenToWorld (position), position, pickRadius, [this] (int index, juce::Point<float>& at)
    {
        if (! validIndex (index, stacks.size()) || stacks[(size_t) index].visibleCount <= 0)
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
        return validIndex (member, points.size()) ? points[(size_t) member].fileId : -1;
    }

    if (points.empty() || spatialGrid.size() != (size_t) (gridCells * gridCells))
        return -1;
    float radius = pickRadius;
    if (gridSize >= 1)
    {
        const auto view = viewTransform();
        const float cellW = zoom / (float) gridSize * view.innerWidth(), cellH = zoom / (float) gridSize * view.innerHeight();
        radius = juce::jmax (pickRadius, 0.5f * juce::jmax (cellW, cellH));
    }
    const int best = nearestInPickCells (spatialGrid, screenToWorld (position), position, radius, [this] (int index, juce::Point<float>& at)
    {
        if (! validIndex (index, points.size()) || points[(size_t) index].dimmed)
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
        if (validIndex (m, points.size()) && ! points[(size_t) m].dimmed)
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
    if (! validIndex (next, neighborWalk.entries.size()))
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
    {
        hoveredLegendRow = hoveredDrumKind = hoveredPianoKey = hoveredKeyMode = hoveredTempoPreset = hoveredGenreChip = -1;
        clearFiltersHovered = favouritesToggleHovered = false;
    }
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
        if (validIndex (pc, pianoKeyAreas.size()) && pianoKeyAreas[(size_t) pc].getWidth() > 0 && pianoKeyAreas[(size_t) pc].contains (p))
            return pc;
    return -1;
}

int GalaxyRenderer::keyModeAtPoint (juce::Point<int> p) const { return firstContaining (keyModeAreas, p); }
int GalaxyRenderer::tempoPresetAtPoint (juce::Point<int> p) const { return firstContaining (tempoPresetAreas, p); }
int GalaxyRenderer::genreChipAtPoint (juce::Point<int> p) const { return firstContaining (genreChipAreas, p); }
int GalaxyRenderer::drumSubItemAtPoint (juce::Point<int> p) const { return firstContaining (drumKindAreas, p); }

void GalaxyRenderer::drawLegend (juce::Graphics& g)
{
    GalaxyLegend::draw (*this, g);
}

// ---- Component ----

void GalaxyRenderer::visibilityChanged()
{
    if (isVisible())
    {
        startTimer (50);
        return;
    }
    stopTimer();
    hideTooltip();
    panning = dragOutArmed = false;
    hoveredFileId = -1;
    hoverTicks = 0;
    neighborHover = neighborPressed = {};
    hoveredLegendRow = hoveredDrumKind = hoveredPianoKey = hoveredKeyMode = hoveredTempoPreset = hoveredGenreChip = -1;
    filterToggleHovered = clearFiltersHovered = favouritesToggleHovered = scopeChipHovered = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    if (closeWalkQuietly())
        repaint();
}

void GalaxyRenderer::resized()
{
    const int W = getWidth(), H = getHeight();
    zoomInButton.setBounds (W - 38, H - 238, 28, 28);
    zoomSlider.setBounds (W - 38, H - 206, 28, 100);
    zoomOutButton.setBounds (W - 38, H - 102, 28, 28);
    resetViewButton.setBounds (W - 38, H - 64, 28, 28);
    viewModeButton.setBounds (W - 106, H - 30, 96, 26);
}

void GalaxyRenderer::timerCallback()
{
    // The label cross-fade: the new set grows in over seven ticks.
    if (labelAlpha < 1.0f)
    {
        labelAlpha = juce::jmin (1.0f, labelAlpha + 0.15f);
        repaint();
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
        paintEmptyState (g);
    else
    {
        const bool due = pointLayerDirty || zoom != layerZoom || pan.x != layerPan.x || pan.y != layerPan.y || W != layerWidth || H != layerHeight;
        if (W > 0 && H > 0 && due)
            rebuildPointLayer();
        if (pointLayer.isValid())
            g.drawImageAt (pointLayer, 0, 0);

        paintPulseRing (g);

        if (labelsDirty)
            recomputeCategoryLabels();
        if (labelAlpha < 1.0f)
            drawLabelSet (g, fadingCategoryLabels, 1.0f - labelAlpha);
        drawLabelSet (g, categoryLabels, juce::jmin (labelAlpha, 1.0f));

        paintStackBadge (g);
        if (hoveredFileId >= 0)
            if (const auto* p = findPoint (hoveredFileId); p != nullptr && ! p->dimmed)
            {
                const auto c = worldToScreen (pointPosition (*p));
                g.setColour (juce::Colours::white);
                g.drawEllipse (c.x - 6.0f, c.y - 6.0f, 12.0f, 12.0f, 1.5f);
            }
    }

    drawLegend (g);
    paintNeighborStack (g);

    if (computingOverlayVisible && computingOverlayText.isNotEmpty())
    {
        g.setColour (juce::Colour (0xb2000000));
        g.fillRoundedRectangle (4.0f, (float) H - 44.0f, (float) W - 8.0f, 32.0f, 6.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xd9));
        g.setFont (quillo::ui::uiFont (13.0f));
        g.drawText (computingOverlayText, 12, H - 44, W - 24, 32, juce::Justification::centredLeft, true);
    }

    if (tooltipVisible && tooltipFileId >= 0)
        paintHoverCard (g);
}

void GalaxyRenderer::paintEmptyState (juce::Graphics& g)
{
    juce::String text;
    if (computingOverlayVisible && computingOverlayText.isNotEmpty())
        text = computingOverlayText;
    else if (emptyMessage.isNotEmpty())
        text = emptyMessage;
    else
    {
        if (emptyMessageIndex < 0)
            emptyMessageIndex = juce::Random::getSystemRandom().nextInt (galaxyEmptyMessages.size());
        text = galaxyEmptyMessages[emptyMessageIndex];
    }
    g.setColour (juce::Colour (0xff808080));
    g.setFont (quillo::ui::uiFont (16.0f));
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}

void GalaxyRenderer::paintPulseRing (juce::Graphics& g)
{
    if (playingFileId < 0)
        return;
    const auto* p = findPoint (playingFileId);
    if (p == nullptr)
        return;
    const float s = std::sin (playPulsePhase);
    const float r = 6.0f + 3.0f * s;
    const auto c = worldToScreen (pointPosition (*p));
    g.setColour (juce::Colours::white.withAlpha (GalaxyColours::alphaByte (0.6f + 0.3f * s)));
    g.drawEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r, 2.0f);
}

void GalaxyRenderer::paintStackBadge (juce::Graphics& g)
{
    if (viewMode != ViewMode::Galaxy || hoveredFileId < 0)
        return;
    const auto it = fileIndex.find (hoveredFileId);
    if (it == fileIndex.end() || ! validIndex (it->second, points.size()) || ! validIndex (it->second, pointStack.size()))
        return;
    const int si = pointStack[(size_t) it->second];
    if (! validIndex (si, stacks.size()))
        return;
    const auto& stack = stacks[(size_t) si];
    const int count = filtersNarrowView() ? stack.visibleCount : (int) stack.members.size();
    if (count < 2)
        return;
    const auto font = quillo::ui::uiFont (10.0f);
    const juce::String text (count);
    const auto c = worldToScreen ({ stack.x, stack.y });
    const juce::Rectangle<float> badge (c.x + 4.0f, c.y - 18.0f, std::ceil (font.getStringWidthFloat (text)) + 10.0f, 15.0f);
    g.setColour (juce::Colour (0xdd20202a));
    g.fillRoundedRectangle (badge, 7.5f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xeb));
    g.setFont (font);
    g.drawText (text, badge, juce::Justification::centred, false);
}

void GalaxyRenderer::paintNeighborStack (juce::Graphics& g)
{
    if (! neighborWalk.isOpen() || fileIndex.empty() || ! validIndex (neighborWalk.current, neighborWalk.entries.size()))
        return;
    const auto currentId = neighborWalk.currentFile();
    const auto* current = findPoint (currentId);
    if (current == nullptr)
        return;
    const auto anchor = worldToScreen (pointPosition (*current));
    neighborView.layout (anchor, neighborStackArea());

    std::vector<GalaxyNeighborStackView::Row> rows;
    for (const auto& entry : neighborWalk.window (2))
    {
        const auto* p = findPoint (entry.fileId);
        if (p == nullptr)
            continue;
        if (entry.offset != 0)
        {
            const auto at = worldToScreen (pointPosition (*p));
            const float dashes[] = { 3.0f, 3.0f };
            g.setColour (juce::Colour (0x73ff8c00));
            g.drawDashedLine ({ anchor, at }, dashes, 2, 1.0f);
            g.setColour (juce::Colour (p->colour));
            g.fillEllipse (at.x - 3.0f, at.y - 3.0f, 6.0f, 6.0f);
        }
        GalaxyNeighborStackView::Row row;
        row.fileId = entry.fileId;
        row.offset = entry.offset;
        if (const auto cached = neighborRowCache.find (entry.fileId); cached != neighborRowCache.end())
        {
            row.title = cached->second.title;
            row.subtitle = cached->second.subtitle;
        }
        row.colour = p->colour;
        if (entry.offset == 0)
            row.pattern = GalaxyPatternPreview::readyPattern (patternCache, entry.fileId);
        rows.push_back (std::move (row));
    }

    g.setColour (juce::Colour (0xffff8c00));
    g.drawEllipse (anchor.x - 11.0f, anchor.y - 11.0f, 22.0f, 22.0f, 2.0f);
    neighborView.paint (g, rows, neighborHover, neighborWalk.current > 0, neighborWalk.current + 1 < (int) neighborWalk.entries.size(),
                        playingFileId >= 0 && playingFileId == currentId);
}

void GalaxyRenderer::paintHoverCard (juce::Graphics& g)
{
    GalaxyHoverCard::Content content;
    content.tooltip = tooltip;
    content.deepZoomNote = showDeepZoomNote;
    content.narrowed = filtersNarrowView();
    content.pattern = GalaxyPatternPreview::readyPattern (patternCache, tooltipFileId);
    juce::Point<int> anchor;
    if (const auto it = fileIndex.find (tooltipFileId); it != fileIndex.end() && validIndex (it->second, points.size()))
    {
        const auto at = worldToScreen (pointPosition (points[(size_t) it->second]));
        anchor = { (int) at.x, (int) at.y };
        if (viewMode == ViewMode::Galaxy && validIndex (it->second, pointStack.size()))
            if (const int si = pointStack[(size_t) it->second]; validIndex (si, stacks.size()))
            {
                content.total = (int) stacks[(size_t) si].members.size();
                content.visible = stacks[(size_t) si].visibleCount;
            }
    }
    GalaxyHoverCard::paint (g, anchor, getWidth(), getHeight(), content);
}
