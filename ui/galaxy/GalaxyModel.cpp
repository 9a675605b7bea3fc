/*
 * Keeps the galaxy's state: points and stacks, filters and highlight sets, the selection, the
 * neighbour walk, the scope chip and the legend's hover. installPoints brings in a new set of
 * points and resets what belonged to the old one. Filter and highlight changes end in
 * recomputePointVisibility, which marks points as dimmed, then updates the stack counts and closes
 * a walk that runs through a hidden file. Picking uses a grid of indices built for the current
 * view mode, so it must be rebuilt when the lists or the mode change. Legend hits rely on the
 * rectangles of the last paint.
 */
#include "ui/galaxy/GalaxyModel.h"

#include "app/log/QuilloLog.h"
#include "ui/galaxy/GalaxyColours.h"
#include "ui/galaxy/GalaxyLegendItems.h"
#include "ui/galaxy/GalaxySpatialIndex.h"
#include "ui/galaxy/GalaxyVisibility.h"

#include <algorithm>

namespace
{
// In screen pixels: candidates are converted with worldToScreen before they are compared, so the
// reach does not shrink or grow with the zoom.
constexpr float pickRadius = 10.0f;

const juce::StringArray galaxyEmptyMessages {
    NEEDS_TRANS ("Add some MIDI files and watch this space become a universe"),
    NEEDS_TRANS ("This galaxy is quieter than a muted hi-hat bus"),
    NEEDS_TRANS ("Drop in some files and we'll call it sound design"),
    NEEDS_TRANS ("Nothing to see here. The 808s haven't arrived yet"),
    NEEDS_TRANS ("Add some MIDI before the drummer starts counting in alone"),
    NEEDS_TRANS ("Right now this arrangement has the energy of an unplugged USB keyboard"),
    NEEDS_TRANS ("No clips, no chords, no suspicious key changes. Impressive restraint."),
    NEEDS_TRANS ("Somewhere in a parallel timeline, this Galaxy is full of bangers"),
    NEEDS_TRANS ("The arpeggiator is ready whenever you are"),
    NEEDS_TRANS ("No MIDI in orbit yet. Even the metronome is waiting for a downbeat."),
};

bool hitsArea (const juce::Rectangle<int>& area, juce::Point<int> p)
{
    return area.getWidth() > 0 && area.contains (p);
}

// The first match wins, and its index serves as the filter or hover value; -1 means that nothing
// was hit.
int firstContaining (const std::vector<juce::Rectangle<int>>& areas, juce::Point<int> p)
{
    for (size_t i = 0; i < areas.size(); ++i)
        if (hitsArea (areas[i], p))
            return (int) i;
    return -1;
}

// Choosing the active value again switches it off: toggled (3, 3) is -1, toggled (-1, 3) is 3.
int toggled (int current, int value)
{
    return current == value ? -1 : value;
}
} // namespace

GalaxyModel::GalaxyModel()
{
    // Starts with empty cells in full number, because the picks compare the grid's size with
    // cellCount before they use it.
    pickGrid.assign ((size_t) GalaxySpatialIndex::cellCount, {});
}

// ---- Points ----

void GalaxyModel::resetFiltersAndLegend()
{
    filterState = {};
    // The next points have not had their keys parsed, so the flag falls with the filters, and the
    // first key filter parses them.
    pointKeysParsed = highlight.dimmingActive = highlight.scopeActive = false;
    highlight.dimmingIds.clear();
    highlight.scopeIds.clear();
    hover = {};
    // All other areas are emptied until the next paint, but the scope chip is not part of this
    // reset, so its two areas are carried over and it stays clickable.
    const auto chipArea = hits.scopeChipArea, chipClearArea = hits.scopeChipClearArea;
    hits = {};
    hits.scopeChipArea = chipArea;
    hits.scopeChipClearArea = chipClearArea;
}

// Swaps the new containers in and hands the old ones back, so the caller decides when the replaced
// points are freed. Pointers from findPoint and indices into the old lists must not be used
// afterwards.
GalaxyPointSet GalaxyModel::installPoints (GalaxyPointSet set)
{
    resetFiltersAndLegend();

    GalaxyPointSet replaced;
    replaced.points = std::exchange (pointList, std::move (set.points));
    replaced.stacks = std::exchange (stackList, std::move (set.stacks));
    replaced.pointStack = std::exchange (stackOfPoint, std::move (set.pointStack));
    replaced.fileIndex = std::exchange (pointOfFile, std::move (set.fileIndex));
    replaced.genres = std::exchange (genres, std::move (set.genres));
    replaced.undimmedCount = std::exchange (visibleCount, set.undimmedCount);

    // Dropping the index makes emptyStateText pick a new message when it next needs one.
    empty.emptyMessage.clear();
    empty.emptyMessageIndex = -1;
    hoveredFile = selectedFile = -1;

    // Must follow the swap, because the grid stores indices into the lists just installed.
    rebuildGrid();
    walk.close();
    GalaxyVisibility::refreshStackCounts (stackList, pointList);
    return replaced;
}

void GalaxyModel::placeOnGrid (const std::vector<juce::int64>& ids, const std::vector<std::pair<float, float>>& positions, int newGridSize)
{
    // Goes by the shorter list, and ids that are not among the points are skipped, so positions
    // computed for an earlier set do no harm to this one.
    const auto count = std::min (ids.size(), positions.size());
    for (size_t i = 0; i < count; ++i)
    {
        const auto it = pointOfFile.find (ids[i]);
        if (it == pointOfFile.end() || ! isValidIndex (it->second, pointList.size()))
            continue;
        auto& point = pointList[(size_t) it->second];
        point.gridX = positions[i].first;
        point.gridY = positions[i].second;
    }
    setGridSize (newGridSize);
    // The walk was built from grid positions that have now changed. In the galaxy view it was
    // built from x and y, which stay the same, so it may go on.
    if (mode == ViewMode::Grid)
        walk.close();
}

void GalaxyModel::rebuildGrid()
{
    // The cells hold point indices in the grid view and stack indices in the galaxy view. The pick
    // functions read them that way, so mode and grid must change together.
    pickGrid = GalaxySpatialIndex::buildGrid (mode == ViewMode::Grid, stackList, pointList);
}

bool GalaxyModel::setRating (juce::int64 fileId, int rating)
{
    for (auto& point : pointList)
        if (point.fileId == fileId)
        {
            point.rating = rating;
            return true;
        }
    return false;
}

// The pointer leads into pointList and holds only until the next installPoints; null means an
// unknown id.
const GalaxyPointData* GalaxyModel::findPoint (juce::int64 fileId) const
{
    const auto it = pointOfFile.find (fileId);
    if (it == pointOfFile.end() || ! isValidIndex (it->second, pointList.size()))
        return nullptr;
    return &pointList[(size_t) it->second];
}

juce::Point<float> GalaxyModel::pointPosition (const GalaxyPointData& p) const
{
    return mode == ViewMode::Grid ? juce::Point<float> (p.gridX, p.gridY) : juce::Point<float> (p.x, p.y);
}

// A point at exactly 0, 0 counts as not placed yet.
bool GalaxyModel::anyPlacedOnGrid() const
{
    return std::any_of (pointList.begin(), pointList.end(), [] (const GalaxyPointData& p) { return ! (p.gridX == 0.0f) || ! (p.gridY == 0.0f); });
}

// ---- View ----

bool GalaxyModel::setViewMode (ViewMode newMode)
{
    if (newMode == mode)
        return false;
    // The order of the walk comes from the positions of the view being left.
    walk.close();
    mode = newMode;
    // Reads the mode, so it has to come after the assignment.
    rebuildGrid();
    return true;
}

void GalaxyModel::setView (float newZoom, juce::Point<float> newPan)
{
    zoomFactor = newZoom;
    panOffset = newPan;
}

// ---- Picking ----

int GalaxyModel::stackAtPoint (const GalaxyViewTransform& view, juce::Point<float> position) const
{
    if (stackList.empty() || pickGrid.size() != (size_t) GalaxySpatialIndex::cellCount)
        return -1;
    return GalaxySpatialIndex::nearestInPickCells (pickGrid, view.screenToWorld (position), position, pickRadius,
                                                   [this, &view] (int index, juce::Point<float>& at)
    {
        // Stacks without a visible file are passed over, so a hidden one cannot block a visible
        // one next to it.
        if (! isValidIndex (index, stackList.size()) || stackList[(size_t) index].visibleCount <= 0)
            return false;
        at = view.worldToScreen ({ stackList[(size_t) index].x, stackList[(size_t) index].y });
        return true;
    });
}

juce::int64 GalaxyModel::fileAtPoint (const GalaxyViewTransform& view, juce::Point<float> position) const
{
    if (mode == ViewMode::Galaxy)
    {
        const int s = stackAtPoint (view, position);
        if (s < 0)
            return -1;
        const auto& stack = stackList[(size_t) s];
        // Prefers a member that passes the filters; the top member only stands in when none is
        // recorded.
        const int member = stack.firstVisibleMember >= 0 ? stack.firstVisibleMember : stack.topMember;
        return isValidIndex (member, pointList.size()) ? pointList[(size_t) member].fileId : -1;
    }

    if (pointList.empty() || pickGrid.size() != (size_t) GalaxySpatialIndex::cellCount)
        return -1;
    float radius = pickRadius;
    if (cellsPerSide >= 1)
    {
        const float cellW = view.zoom / (float) cellsPerSide * view.innerWidth(), cellH = view.zoom / (float) cellsPerSide * view.innerHeight();
        // In the grid view the reach grows to half the longer side of a cell. With 10 cells per
        // side, zoom 2 and an inner area of 800 by 600 the cells are 160 by 120 and the radius is
        // 80. For small cells the 10 px remain.
        radius = juce::jmax (pickRadius, 0.5f * juce::jmax (cellW, cellH));
    }
    const int best = GalaxySpatialIndex::nearestInPickCells (pickGrid, view.screenToWorld (position), position, radius,
                                                             [this, &view] (int index, juce::Point<float>& at)
    {
        // A dimmed file cannot be picked, so the nearest visible one within reach is found
        // instead.
        if (! isValidIndex (index, pointList.size()) || pointList[(size_t) index].dimmed)
            return false;
        at = view.worldToScreen ({ pointList[(size_t) index].gridX, pointList[(size_t) index].gridY });
        return true;
    });
    return best >= 0 ? pointList[(size_t) best].fileId : -1;
}

GalaxyFilesAtPointResult GalaxyModel::filesAtPoint (const GalaxyViewTransform& view, juce::Point<float> position) const
{
    GalaxyFilesAtPointResult result;
    // A grid position yields at most one file, and stackIndex keeps its default. In the galaxy
    // view the whole stack answers, without its dimmed members. The anchor is the item's own
    // screen position, not the pointer's, so it does not move with the mouse.
    if (mode == ViewMode::Grid)
    {
        const auto f = fileAtPoint (view, position);
        if (f < 0)
            return result;
        result.fileIds = { f };
        if (const auto* p = findPoint (f))
            result.anchor = view.worldToScreen ({ p->gridX, p->gridY }).roundToInt();
        return result;
    }
    const int s = stackAtPoint (view, position);
    if (s < 0)
        return result;
    result.stackIndex = s;
    const auto& stack = stackList[(size_t) s];
    for (const int m : stack.members)
        if (isValidIndex (m, pointList.size()) && ! pointList[(size_t) m].dimmed)
            result.fileIds.push_back (pointList[(size_t) m].fileId);
    result.anchor = view.worldToScreen ({ stack.x, stack.y }).roundToInt();
    return result;
}

// ---- Selection ----

bool GalaxyModel::selectFile (juce::int64 fileId)
{
    // Selecting the file the walk already stands on leaves the walk open; another file ends it.
    // The result tells whether a walk was closed, not whether the selection changed.
    const bool closed = walk.isOpen() && walk.currentFile() != fileId && closeNeighborWalk();
    selectedFile = fileId;
    return closed;
}

bool GalaxyModel::clearSelection()
{
    const bool closed = closeNeighborWalk();
    selectedFile = -1;
    return closed;
}

// ---- Filters and sets ----

int GalaxyModel::countActiveFilters() const
{
    // Each filter counts on its own, so Drums together with Kick gives 2. This is the number in
    // the badge of the "Filters" button.
    const auto& f = filterState;
    return (f.typeFilter >= 0) + (f.drumKindFilter >= 0) + (f.keyFilter >= 0) + (f.keyModeFilter != 0) + (f.tempoFilter >= 0)
           + (f.favouritesOnly ? 1 : 0) + (f.genreFilter.isNotEmpty() ? 1 : 0);
}

bool GalaxyModel::filtersNarrowView() const
{
    // Wider than the badge's number: a search, a scope or a similar set also hides files without
    // being a filter.
    return countActiveFilters() > 0 || highlight.dimmingActive || highlight.scopeActive || highlight.similarActive;
}

void GalaxyModel::applyLegendFilter (int index)
{
    const bool drumsBefore = filterState.typeFilter == 0;
    filterState.typeFilter = toggled (filterState.typeFilter, index);
    // A drum kind only has meaning under its category, so any change of category drops it.
    filterState.drumKindFilter = -1;
    const bool drumsAfter = filterState.typeFilter == 0;
    // Drum points show the colours of their kinds while Drums is selected and one common colour
    // otherwise. They are repainted only when that state flips; going from Bass to Pad leaves them
    // alone.
    if (drumsBefore != drumsAfter)
        for (auto& p : pointList)
            if (p.drumKind >= 0)
                p.colour = drumsAfter ? p.drumColour : galaxyDrumsColour;
    recomputePointVisibility();
}

void GalaxyModel::toggleDrumKindFilter (int kind)
{
    filterState.drumKindFilter = toggled (filterState.drumKindFilter, kind);
    recomputePointVisibility();
}

void GalaxyModel::setFilters (const GalaxyFilters& filters)
{
    filterState = filters;
    recomputePointVisibility();
}

void GalaxyModel::recomputePointVisibility()
{
    const auto start = juce::Time::getMillisecondCounterHiRes();

    // Keys are parsed on the first use of the key filter and then kept for this set of points, so
    // views that never use it do not pay for it.
    if (filterState.keyFilter >= 0 && ! pointKeysParsed)
    {
        GalaxyVisibility::parsePointKeys (pointList);
        pointKeysParsed = true;
    }

    GalaxyVisibility::Inputs inputs;
    inputs.typeFilter = filterState.typeFilter;
    inputs.drumKindFilter = filterState.drumKindFilter;
    inputs.keyFilter = filterState.keyFilter;
    inputs.keyModeFilter = filterState.keyModeFilter;
    inputs.tempoFilter = filterState.tempoFilter;
    inputs.favouritesOnly = filterState.favouritesOnly;
    inputs.genreFilter = filterState.genreFilter;
    inputs.dimmingActive = highlight.dimmingActive;
    // The id sets are passed as pointers without a copy, so highlight must not change until
    // applyToPoints has returned.
    inputs.dimmingIds = &highlight.dimmingIds;
    inputs.scopeActive = highlight.scopeActive;
    inputs.scopeIds = &highlight.scopeIds;
    inputs.similarActive = highlight.similarActive;
    inputs.similarSourceId = highlight.similarSourceId;
    inputs.similarIds = &highlight.similarIds;
    visibleCount = GalaxyVisibility::applyToPoints (pointList, inputs);
    // Reads the dimmed flags that the line above has just set, so the order of the two is fixed.
    GalaxyVisibility::refreshStackCounts (stackList, pointList);

    // A walk through a file the filters now hide closes.
    for (const auto id : walk.entries)
    {
        const auto* p = findPoint (id);
        if (p == nullptr || p->dimmed)
        {
            walk.close();
            // Closing can empty the list this loop runs over, so the loop must end at once.
            break;
        }
    }

    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    // Only slow runs are logged; this function runs on each filter click.
    if (elapsed > 100.0)
        QuilloLog::write ("Galaxy: recomputePointVisibility took " + juce::String (juce::roundToInt (elapsed)) + " ms over "
                          + juce::String ((int) pointList.size()) + " points");
}

void GalaxyModel::clearDimming()
{
    // Drops the filters and the search, then lights up all points directly instead of evaluating
    // rules that no longer hide anything. A scope outlives this, so the visibility is recomputed
    // when one is active.
    filterState = {};
    highlight.dimmingActive = false;
    highlight.dimmingIds.clear();
    for (auto& p : pointList)
    {
        p.dimmed = false;
        if (p.drumKind >= 0)
            p.colour = galaxyDrumsColour;
    }
    visibleCount = (int) pointList.size();
    GalaxyVisibility::refreshStackCounts (stackList, pointList);
    if (highlight.scopeActive)
        recomputePointVisibility();
}

void GalaxyModel::showSearchDimming (std::set<juce::int64> ids)
{
    highlight.dimmingActive = true;
    highlight.dimmingIds = std::move (ids);
    // Category, drum kind and favourites give way, so they cannot hide search results. Key, mode,
    // tempo and genre stay and narrow the results further.
    filterState.typeFilter = filterState.drumKindFilter = -1;
    filterState.favouritesOnly = false;
    recomputePointVisibility();
}

void GalaxyModel::setScope (std::set<juce::int64> ids)
{
    highlight.scopeActive = true;
    highlight.scopeIds = std::move (ids);
    recomputePointVisibility();
}

bool GalaxyModel::clearScope()
{
    // Returns early when there is no scope, which spares a pass over all points and tells the
    // caller that nothing changed.
    if (! highlight.scopeActive)
        return false;
    highlight.scopeActive = false;
    highlight.scopeIds.clear();
    recomputePointVisibility();
    return true;
}

void GalaxyModel::setSimilar (juce::int64 sourceId, std::set<juce::int64> ids)
{
    highlight.similarActive = true;
    highlight.similarSourceId = sourceId;
    highlight.similarIds = std::move (ids);
    recomputePointVisibility();
}

bool GalaxyModel::clearSimilarHighlight()
{
    if (! highlight.similarActive)
        return false;
    highlight.similarActive = false;
    highlight.similarSourceId = -1;
    highlight.similarIds.clear();
    recomputePointVisibility();
    return true;
}

bool GalaxyModel::setFilterPanelVisible (bool visible)
{
    if (visible == panelVisible)
        return false;
    panelVisible = visible;
    // The items vanish with the panel, so none may stay hovered. The filters themselves stay in
    // force.
    if (! visible)
        resetLegendHover();
    return true;
}

// ---- Control layer ----

void GalaxyModel::resetLegendHover()
{
    // The "Filters" button remains on screen when the panel closes, so its hover state is kept.
    const bool toggle = hover.filterToggleHovered;
    hover = {};
    hover.filterToggleHovered = toggle;
}

bool GalaxyModel::setFilterToggleHovered (bool hovered)
{
    if (hovered == hover.filterToggleHovered)
        return false;
    hover.filterToggleHovered = hovered;
    return true;
}

bool GalaxyModel::overFilterToggle (juce::Point<int> p) const
{
    return hits.filterToggleArea.getWidth() >= 1 && hits.filterToggleArea.contains (p);
}

bool GalaxyModel::overScopeChipClear (juce::Point<int> p) const
{
    return chip.visible && hitsArea (hits.scopeChipClearArea, p);
}

bool GalaxyModel::updateLegendHover (juce::Point<int> p, bool& changed)
{
    // Collects a complete new state first and compares it as a whole with the old one. changed
    // says whether a repaint is needed; the return value says whether the pointer is over any
    // item, which can be true with nothing changed.
    GalaxyLegendHover next;
    // Tracked by setFilterToggleHovered; without this copy a hovered button would count as a
    // change here.
    next.filterToggleHovered = hover.filterToggleHovered;
    // The drum list can hang over the second row, so a hit in it hides the items below, and a hit
    // on a category does the same for the rest.
    next.hoveredDrumKind = filterState.typeFilter == 0 ? drumSubItemAtPoint (p) : -1;
    next.hoveredLegendRow = next.hoveredDrumKind < 0 ? legendRowAtPoint (p) : -1;
    const bool rest = next.hoveredDrumKind < 0 && next.hoveredLegendRow < 0;
    next.hoveredPianoKey = rest ? pianoKeyAtPoint (p) : -1;
    next.hoveredKeyMode = rest ? keyModeAtPoint (p) : -1;
    next.hoveredTempoPreset = rest ? tempoPresetAtPoint (p) : -1;
    next.hoveredGenreChip = rest ? genreChipAtPoint (p) : -1;
    next.clearFiltersHovered = rest && hitsArea (hits.clearFiltersArea, p);
    next.favouritesToggleHovered = rest && hitsArea (hits.favouritesToggleArea, p);

    changed = ! (next == hover);
    hover = next;
    return next.hoveredDrumKind >= 0 || next.hoveredLegendRow >= 0 || next.hoveredPianoKey >= 0 || next.hoveredKeyMode >= 0
           || next.hoveredTempoPreset >= 0 || next.hoveredGenreChip >= 0 || next.clearFiltersHovered || next.favouritesToggleHovered;
}

bool GalaxyModel::applyLegendClick (juce::Point<int> p)
{
    auto& f = filterState;
    // The same order as in updateLegendHover, so a click lands on the item that is lit. An index
    // from an old paint cannot select a drum kind while another category is active.
    if (f.typeFilter == 0)
        if (const int k = drumSubItemAtPoint (p); k >= 0)
        {
            toggleDrumKindFilter (k);
            return true;
        }
    if (const int row = legendRowAtPoint (p); row >= 0)
    {
        applyLegendFilter (row); // recomputes itself
        return true;
    }
    if (const int k = pianoKeyAtPoint (p); k >= 0)
    {
        f.keyFilter = toggled (f.keyFilter, k);
        // The mode belongs to the key just left, so it starts again at 0. The mode chips below map
        // their indices 0 and 1 to the values 1 and 2.
        f.keyModeFilter = 0;
    }
    else if (const int m = keyModeAtPoint (p); m >= 0)
        f.keyModeFilter = f.keyModeFilter == m + 1 ? 0 : m + 1;
    else if (const int t = tempoPresetAtPoint (p); t >= 0)
        f.tempoFilter = toggled (f.tempoFilter, t);
    else if (const int g = genreChipAtPoint (p); g >= 0 && g < (int) hits.genreChipNames.size())
        f.genreFilter = f.genreFilter == hits.genreChipNames[(size_t) g] ? juce::String() : hits.genreChipNames[(size_t) g];
    else if (hitsArea (hits.favouritesToggleArea, p))
        f.favouritesOnly = ! f.favouritesOnly;
    else if (hitsArea (hits.clearFiltersArea, p))
    {
        // The category and the drum kind are left as they are; a click on the category row removes
        // them.
        f.keyFilter = f.tempoFilter = -1;
        f.keyModeFilter = 0;
        f.genreFilter.clear();
        f.favouritesOnly = false;
    }
    else
        return false;
    // One pass for whichever branch changed a filter; a click that hit nothing has returned
    // before.
    recomputePointVisibility();
    return true;
}

int GalaxyModel::pianoKeyAtPoint (juce::Point<int> p) const
{
    if (hits.keyboardArea.getWidth() == 0 || ! hits.keyboardArea.contains (p))
        return -1;
    // The black keys 1, 3, 6, 8 and 10 come first, so they win where they overlap a white key.
    for (const int pc : { 1, 3, 6, 8, 10, 0, 2, 4, 5, 7, 9, 11 })
        if (isValidIndex (pc, hits.pianoKeyAreas.size()) && hitsArea (hits.pianoKeyAreas[(size_t) pc], p))
            return pc;
    return -1;
}

int GalaxyModel::keyModeAtPoint (juce::Point<int> p) const { return firstContaining (hits.keyModeAreas, p); }
int GalaxyModel::tempoPresetAtPoint (juce::Point<int> p) const { return firstContaining (hits.tempoPresetAreas, p); }
int GalaxyModel::genreChipAtPoint (juce::Point<int> p) const { return firstContaining (hits.genreChipAreas, p); }
int GalaxyModel::drumSubItemAtPoint (juce::Point<int> p) const { return firstContaining (hits.drumKindAreas, p); }
int GalaxyModel::legendRowAtPoint (juce::Point<int> p) const { return firstContaining (hits.legendRowAreas, p); }

// The lowest edge of the controls drawn at the top of the view, or 0 when there are none. The
// scope chip is left out because it sits at the bottom and would push the result down to there.
int GalaxyModel::controlsBottom() const
{
    int bottom = 0;
    auto consider = [&bottom] (const juce::Rectangle<int>& r)
    {
        if (r.getWidth() > 0)
            bottom = juce::jmax (bottom, r.getBottom());
    };
    for (const auto* r : { &hits.filterToggleArea, &hits.clearFiltersArea, &hits.favouritesToggleArea, &hits.keyboardArea })
        consider (*r);
    for (const auto* list : { &hits.legendRowAreas, &hits.drumKindAreas, &hits.pianoKeyAreas, &hits.keyModeAreas, &hits.tempoPresetAreas,
                              &hits.genreChipAreas })
        for (const auto& r : *list)
            consider (r);
    return bottom;
}

// ---- Scope chip ----

void GalaxyModel::showScopeChip (const juce::String& prefix, const juce::String& name, int fileCount, const juce::String& signature,
                                 juce::uint32 nowMs)
{
    // Read before the flag is set below, because a chip that was hidden glows even if its
    // signature is the old one.
    const bool wasVisible = chip.visible;
    chip.prefix = prefix;
    chip.name = name;
    chip.count = " (" + juce::String (fileCount) + ")";
    chip.enabled = chip.visible = true;
    // The same signature on a visible chip only updates its texts. A changing file count therefore
    // does not start the glow again.
    if (! wasVisible || signature != chip.signature)
    {
        chip.signature = signature;
        chip.shownMs = nowMs;
    }
}

void GalaxyModel::clearScopeChip()
{
    chip = {};
    // The areas go at once, without waiting for a paint, so a click cannot reach the removed chip.
    hits.scopeChipClearArea = hits.scopeChipArea = {};
}

GalaxyModel::Glow GalaxyModel::tickScopeChipGlow (juce::uint32 nowMs)
{
    // Before its first paint the chip has no area, and there is nothing to animate.
    if (! chip.visible || chip.shownMs == 0 || hits.scopeChipArea.getWidth() <= 0 || hits.scopeChipArea.getHeight() <= 0)
        return Glow::none;
    const auto elapsed = nowMs - chip.shownMs;
    // The same 2600 ms over which drawScopeChip fades the glow in and out.
    if (elapsed < 2600)
        return Glow::glowing;
    // The glow repeats 10 seconds after its last start. Under the pointer it waits, and the first
    // tick after the pointer has left restarts it.
    if (elapsed >= 10000 && ! chip.hovered)
    {
        chip.shownMs = nowMs;
        return Glow::restarted;
    }
    return Glow::none;
}

bool GalaxyModel::setScopeChipHovered (bool hovered)
{
    if (hovered == chip.hovered)
        return false;
    chip.hovered = hovered;
    return true;
}

// ---- Empty state ----

void GalaxyModel::setComputingOverlay (bool visible, const juce::String& text)
{
    empty.computingOverlayVisible = visible;
    empty.computingOverlayText = text;
}

// A running computation's text comes first, then a message that was set, then one from the table.
// The random index is kept, so repaints show the same line, while the translation is looked up on
// each call.
juce::String GalaxyModel::emptyStateText()
{
    if (empty.computingOverlayVisible && empty.computingOverlayText.isNotEmpty())
        return empty.computingOverlayText;
    if (empty.emptyMessage.isNotEmpty())
        return empty.emptyMessage;
    if (empty.emptyMessageIndex < 0)
        empty.emptyMessageIndex = juce::Random::getSystemRandom().nextInt (galaxyEmptyMessages.size());
    return juce::translate (galaxyEmptyMessages[empty.emptyMessageIndex]);
}

// ---- Neighbour walk ----

bool GalaxyModel::openNeighborWalk (juce::int64 fileId)
{
    if (walk.isOpen() || fileId == -1)
        return false;
    std::vector<GalaxyNeighborWalk::Candidate> candidates;
    candidates.reserve (pointList.size());
    for (const auto& p : pointList)
    {
        const auto at = pointPosition (p);
        // Dimmed points are handed over too, marked as not visible, along with whether a point
        // lies outside category 0.
        candidates.push_back ({ p.fileId, at.x, at.y, ! p.dimmed, p.category != 0 });
    }
    walk.build (candidates, fileId, 20);
    // build may leave the walk closed, so its state decides the result.
    return walk.isOpen();
}

juce::int64 GalaxyModel::stepNeighborWalk (int delta)
{
    if (delta == 0 || ! walk.isOpen())
        return -1;
    // The walk stops at its ends and does not wrap: from the last of 5 entries, index 4, a step of
    // 1 gives 5, and the result is -1 with the selection unchanged.
    const int next = walk.current + delta;
    if (! isValidIndex (next, walk.entries.size()))
        return -1;
    walk.current = next;
    selectedFile = walk.entries[(size_t) next];
    return selectedFile;
}

juce::int64 GalaxyModel::neighborAt (int offset) const
{
    // Looks ahead or back without moving the walk or the selection; -1 past either end.
    const int at = walk.current + offset;
    return isValidIndex (at, walk.entries.size()) ? walk.entries[(size_t) at] : -1;
}

bool GalaxyModel::closeNeighborWalk()
{
    if (! walk.isOpen())
        return false;
    walk.close();
    return true;
}
