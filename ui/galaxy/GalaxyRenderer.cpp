/*
 * Connects the galaxy model to the screen: pointer, wheel, key and button input becomes model
 * calls, and paint reads the model back. Operations that change filters or highlights announce
 * themselves through viewWillChange, change the model, then mark what is stale and repaint. Points
 * live in a cached image, rebuilt in paint when it is dirty or the zoom, pan or size has changed;
 * rings, labels and cards are drawn on top. A 50 ms timer drives the hover delay, label settling
 * and fading, and the pulses. Legend and scope chip hit areas come from the last paint.
 */
#include "ui/galaxy/GalaxyRenderer.h"

#include "app/log/QuilloLog.h"
#include "ui/galaxy/GalaxyCategoryLabels.h"
#include "ui/galaxy/GalaxyLegend.h"
#include "ui/galaxy/GalaxyPatternPreview.h"
#include "ui/galaxy/GalaxyPointLayer.h"
#include "ui/galaxy/GalaxyScene.h"
#include "ui/toolkit/QuilloFonts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The zoom controls stand in one column this far in from the right edge.
constexpr int zoomColumnInset = 38;

} // namespace

// Sets up the controls and their callbacks and starts the timer. The component can be opaque
// because paint begins by filling its whole area. The child controls refuse keyboard focus so that
// key presses keep going to keyPressed here.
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
    // Puts zoom 1 in the middle of the slider's travel, although it is not the middle of the zoom
    // range.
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
        viewWillChange();
        state.setView (1.0f, {});
        // Moves the thumb without running onValueChange, which would zoom about the centre and
        // replace the pan just reset.
        zoomSlider.setValue (1.0, juce::dontSendNotification);
        repaint();
        if (onViewChanged)
            onViewChanged();
    };
    // Runs when the slider itself is moved, since the other zoom paths set its value without a
    // notification. The zoom is taken about the middle of the component.
    zoomSlider.onValueChange = [this]
    {
        auto view = viewTransform();
        view.zoomAbout ({ (float) getWidth() * 0.5f, (float) getHeight() * 0.5f }, (float) zoomSlider.getValue());
        state.setView (view.zoom, view.pan);
        repaint();
        if (onViewChanged)
            onViewChanged();
    };
    viewModeButton.onClick = [this] { toggleViewMode(); };

    startTimer (50);
    setVisible (false);
}

GalaxyRenderer::~GalaxyRenderer()
{
    stopTimer();
}

// Call this before the model is changed: the listener then still finds the old view and filters in
// place. One user action can announce itself more than once, for example a press on the map and
// the selection that follows.
void GalaxyRenderer::viewWillChange()
{
    if (onViewWillChange)
        onViewWillChange();
}

// Builds the mapping between world and screen from the model's zoom and pan and the current size.
// Painting and picking both come through here, so what is drawn and what is hit agree as long as
// the insets do.
GalaxyViewTransform GalaxyRenderer::viewTransform() const
{
    GalaxyViewTransform view { getWidth(), getHeight(), state.zoom(), state.pan() };
    // The points keep clear of the bottom bar, of the filter panel or the "Filters"
    // button, and of the zoom column, as far as a 40-pixel band is left for them; a dot
    // stays a clearance away from a control's edge.
    constexpr float band = 40.0f, clearance = 8.0f;
    // Measured before an inset is set. An inner height of 300 leaves 260 for the bars; the bottom
    // bar takes its share first and the top inset gets at most what remains.
    const float room = view.innerHeight() - band;
    view.bottomInset = room >= (float) GalaxyLegend::bottomBarHeight ? (float) GalaxyLegend::bottomBarHeight : 0.0f;
    // The transform adds its own margin at the top, so the margin is taken off here to avoid
    // counting it twice.
    const float top = juce::jmax ((float) GalaxyLegend::panelHeight (state, getWidth()),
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

// Brings the panel in line with a walk that the model may have closed by itself. Call it after
// model changes that can end the walk; with an open walk it does nothing.
void GalaxyRenderer::forgetClosedWalk()
{
    if (state.neighborWalk().isOpen())
        return;
    neighborView.bounds = {};
    neighborHover = neighborPressed = {};
}

// Common last step after a change in visibility or highlighting. It only marks the labels and the
// point image as stale, so several calls before the next paint cost one rebuild.
void GalaxyRenderer::pointsChanged()
{
    forgetClosedWalk();
    labelsDirty = true;
    pointLayerDirty = true;
    repaint();
}

// ---- Operations ----

void GalaxyRenderer::setPoints (std::vector<PointData> newPoints)
{
    installPoints (GalaxyPointSet::of (std::move (newPoints)));
}

// Swaps in a complete set and drops everything remembered about the old one. The replaced set is
// handed back, so the caller decides when its memory is released.
GalaxyPointSet GalaxyRenderer::installPoints (GalaxyPointSet set)
{
    viewWillChange();
    hideTooltip();
    auto replaced = state.installPoints (std::move (set));

    hoverTicks = 0;
    labelsDirty = true;
    // With both label sets empty, the next computation has nothing to fade out and shows the new
    // labels at full strength at once.
    categoryLabels.clear();
    fadingCategoryLabels.clear();
    labelAlpha = 1.0f;
    settleTicks = 0;
    // Keeps the timer from taking the installed view for a movement and starting the settling
    // delay.
    lastZoom = state.zoom();
    lastPan = state.pan();
    forgetClosedWalk();
    // Both caches are keyed by file id and filled once per id, so without clearing they would go
    // on showing details from before the new set.
    neighborRowCache.clear();
    tooltipCache.clear();

    pointLayerDirty = true;
    repaint();
    return replaced;
}

void GalaxyRenderer::placeOnGrid (const std::vector<juce::int64>& ids, const std::vector<std::pair<float, float>>& positions, int gridSize)
{
    state.placeOnGrid (ids, positions, gridSize);
    forgetClosedWalk();
    pointLayerDirty = true;
    repaint();
}

void GalaxyRenderer::setGridSize (int gridSize)
{
    state.setGridSize (gridSize);
    pointLayerDirty = true;
}

void GalaxyRenderer::setGenreColours (std::map<juce::String, juce::Colour> colours)
{
    state.setGenreColours (std::move (colours));
    repaint();
}

// Does nothing when the mode is already set, so the listeners are not told of a change that did
// not happen. The button names the mode a click leads to, not the one shown.
void GalaxyRenderer::setViewMode (ViewMode mode)
{
    if (mode == state.viewMode())
        return;
    viewWillChange();
    state.setViewMode (mode);
    forgetClosedWalk();
    const auto text = TRANS (mode == ViewMode::Grid ? "Show Galaxy" : "Show Grid");
    if (viewModeButton.getButtonText() != text)
        viewModeButton.setButtonText (text);
    hideTooltip();
    pointsChanged();
    if (onViewChanged)
        onViewChanged();
}

// Sets the view from outside: unlike the wheel and the buttons, it calls neither onViewWillChange
// nor onViewChanged.
void GalaxyRenderer::setView (float zoom, juce::Point<float> pan)
{
    state.setView (zoom, pan);
    zoomSlider.setValue (zoom, juce::dontSendNotification);
    repaint();
}

// Restarts the hover delay even when no card is up, so the pointer has to rest again before one
// opens. The hovered file itself is left as it is, and a repaint is asked for only if there was a
// card to remove.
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
    state.selectFile (fileId);
    forgetClosedWalk();
    pointLayerDirty = true;
    repaint();
}

void GalaxyRenderer::clearSelection()
{
    state.clearSelection();
    forgetClosedWalk();
    pointLayerDirty = true;
    repaint();
}

void GalaxyRenderer::setPlayingFile (juce::int64 fileId)
{
    state.setPlayingFile (fileId);
    repaint();
}

void GalaxyRenderer::setRating (juce::int64 fileId, int rating)
{
    if (! state.setRating (fileId, rating))
        return;
    // With the favourites filter on, a new rating can change which points are visible, so the
    // visibility is worked out again.
    if (state.filters().favouritesOnly)
        recomputePointVisibility();
    repaint();
}

void GalaxyRenderer::setHoveredFile (juce::int64 fileId)
{
    state.setHoveredFile (fileId);
    repaint();
}

void GalaxyRenderer::clearSimilarHighlight()
{
    // Leaving early keeps a click on empty map from announcing a change when there is no highlight
    // to clear.
    if (! state.sets().similarActive)
        return;
    viewWillChange();
    state.clearSimilarHighlight();
    pointsChanged();
}

void GalaxyRenderer::showSimilar (juce::int64 sourceId, std::set<juce::int64> ids)
{
    viewWillChange();
    state.setSimilar (sourceId, std::move (ids));
    pointsChanged();
}

void GalaxyRenderer::clearDimming()
{
    viewWillChange();
    // Only a scope left standing recomputes the visibility, and with it the labels.
    const bool recomputes = state.sets().scopeActive;
    state.clearDimming();
    if (recomputes)
        labelsDirty = true;
    forgetClosedWalk();
    pointLayerDirty = true;
    repaint();
}

void GalaxyRenderer::showSearchDimming (std::set<juce::int64> ids)
{
    viewWillChange();
    state.showSearchDimming (std::move (ids));
    pointsChanged();
}

void GalaxyRenderer::setScope (std::set<juce::int64> ids)
{
    viewWillChange();
    state.setScope (std::move (ids));
    pointsChanged();
}

void GalaxyRenderer::clearScope()
{
    if (! state.sets().scopeActive)
        return;
    viewWillChange();
    state.clearScope();
    pointsChanged();
}

void GalaxyRenderer::showScopeChip (const juce::String& prefix, const juce::String& name, int fileCount, const juce::String& signature)
{
    // Passes the same millisecond counter that tickScopeChipGlow reads later, so the glow's age
    // can be worked out from the two.
    state.showScopeChip (prefix, name, fileCount, signature, juce::Time::getMillisecondCounter());
    repaint();
}

void GalaxyRenderer::clearScopeChip()
{
    state.clearScopeChip();
    repaint();
}

void GalaxyRenderer::setEmptyMessage (const juce::String& text)
{
    state.setEmptyMessage (text);
    repaint();
}

void GalaxyRenderer::setComputingOverlay (bool visible, const juce::String& text)
{
    state.setComputingOverlay (visible, text);
    repaint();
}

// Sets the starting point of the level hysteresis, not a fixed level: the next render may still
// change it. In the galaxy view true lasts only while more than 4000 entries are in view.
void GalaxyRenderer::setBinnedLayer (bool binned)
{
    useBinnedLayer = binned;
    pointLayerDirty = true;
    repaint();
}

void GalaxyRenderer::applyLegendFilter (int index)
{
    viewWillChange();
    state.applyLegendFilter (index);
    pointsChanged();
}

void GalaxyRenderer::toggleDrumKindFilter (int kind)
{
    viewWillChange();
    state.toggleDrumKindFilter (kind);
    pointsChanged();
}

void GalaxyRenderer::setFilters (const GalaxyFilters& filters)
{
    viewWillChange();
    state.setFilters (filters);
    pointsChanged();
}

void GalaxyRenderer::setFilterPanelVisible (bool visible)
{
    if (! state.setFilterPanelVisible (visible))
        return;
    // The panel's height goes into the top inset, which moves the points. Paint compares zoom, pan
    // and size but not the insets, so the image has to be marked here.
    pointLayerDirty = true;
    repaint();
}

void GalaxyRenderer::recomputePointVisibility()
{
    viewWillChange();
    state.recomputePointVisibility();
    pointsChanged();
}

// ---- Picking ----

int GalaxyRenderer::stackAtPoint (juce::Point<float> position) const
{
    return state.stackAtPoint (viewTransform(), position);
}

juce::int64 GalaxyRenderer::fileAtPoint (juce::Point<float> position) const
{
    return state.fileAtPoint (viewTransform(), position);
}

GalaxyRenderer::FilesAtPointResult GalaxyRenderer::filesAtPoint (juce::Point<float> position) const
{
    return state.filesAtPoint (viewTransform(), position);
}

// Space the neighbour panel may use, below the top controls and above the scope chip. For a size
// of 800 x 600 and controls ending at 40 it is x 10 to 750 and y 46 to 590; a chip at y 560 pulls
// the lower edge up to 554.
juce::Rectangle<int> GalaxyRenderer::neighborStackArea() const
{
    const int bottom = state.controlsBottom();
    const auto& chipArea = state.legendHits().scopeChipArea;
    const int W = getWidth(), H = getHeight();
    const int c = bottom < 5 ? 4 : bottom;
    int top = c + 6;
    int height = H <= 20 ? 0 : juce::jmax (0, H - 16 - c);
    if (state.scopeChip().visible && chipArea.getWidth() > 0 && chipArea.getHeight() > 0)
    {
        const int limit = juce::jmin (chipArea.getY() - 6, top + height);
        height = juce::jmax (0, limit - top);
        // When the chip leaves no room the area has height zero, which makes the panel's layout
        // hide it.
        if (limit < top)
            top = limit;
    }
    return { 10, top, W <= 60 ? 0 : W - 60, height };
}

// ---- Neighbour stack ----

void GalaxyRenderer::closeNeighborStack()
{
    if (state.closeNeighborWalk())
    {
        forgetClosedWalk();
        repaint();
    }
}

// Selects a file, opens a neighbour walk from it if the model can, and reports the activation. The
// callback comes last and runs even when no walk opens, so a listener finds the selection and the
// walk already in place.
void GalaxyRenderer::activateStackMember (juce::int64 fileId)
{
    // Activating the source of the similarity highlight keeps the highlight; another file ends it.
    if (state.sets().similarActive && fileId != state.sets().similarSourceId)
    {
        viewWillChange();
        state.clearSimilarHighlight();
        pointsChanged();
    }
    state.selectFile (fileId);
    forgetClosedWalk();
    pointLayerDirty = true;
    repaint();

    if (state.openNeighborWalk (fileId))
    {
        // Empties the old place so that the pointer cannot hit the previous panel before the new
        // one has been laid out.
        neighborView.bounds = {};
        neighborHover = neighborPressed = {};
        cacheNeighborRows();
        // The start is an entry too, so it is taken off the neighbour count.
        QuilloLog::write ("[Galaxy] Neighbour stack: " + juce::String ((int) state.neighborWalk().entries.size() - 1) + " neighbours for fileId "
                          + juce::String (fileId));
        repaint();
    }
    if (onFileActivated)
        onFileActivated (fileId);
}

void GalaxyRenderer::stepNeighborStack (int delta)
{
    // The model moves the current entry and returns the new file. On -1 there is nothing to redraw
    // or activate.
    const auto f = state.stepNeighborWalk (delta);
    if (f == -1)
        return;
    cacheNeighborRows();
    pointLayerDirty = true;
    repaint();
    if (onFileActivated)
        onFileActivated (f);
    QuilloLog::write ("[Galaxy] Neighbour stack step " + juce::String (delta) + " -> fileId " + juce::String (f));
}

// Fetches what the panel needs around the current entry. Radius 2 matches the panel's offsets -2
// to 2, and the provider is asked once per file, so stepping by one usually fetches a single new
// row.
void GalaxyRenderer::cacheNeighborRows()
{
    for (const auto& entry : state.neighborWalk().window (2))
        if (neighborRowProvider && neighborRowCache.count (entry.fileId) == 0)
            neighborRowCache[entry.fileId] = neighborRowProvider (entry.fileId);

    const juce::int64 f = state.neighborWalk().currentFile();
    // A pattern is requested just for the current file, as that card has the preview, and not if
    // it is ready. The tooltip provider is needed because it supplies the path and modification
    // time the request takes.
    if (patternCache == nullptr || ! tooltipProvider || GalaxyPatternPreview::readyPattern (patternCache, f) != nullptr)
        return;
    auto it = tooltipCache.find (f);
    if (it == tooltipCache.end())
        it = tooltipCache.emplace (f, tooltipProvider (f)).first;
    if (it->second.filePath.isNotEmpty())
        GalaxyPatternPreview::request (patternCache, f, it->second.filePath, it->second.lastModifiedMs);
}

// ---- Component ----

void GalaxyRenderer::resetPointerState()
{
    hideTooltip();
    panning = dragOutArmed = false;
    state.setHoveredFile (-1);
    hoverTicks = 0;
    neighborHover = neighborPressed = {};
    state.resetLegendHover();
    state.setFilterToggleHovered (false);
    state.setScopeChipHovered (false);
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

// A hidden view needs no ticks, so the timer stops with it. Pointer state and the neighbour walk
// are dropped too, and showing the view again starts without them.
void GalaxyRenderer::visibilityChanged()
{
    if (isVisible())
    {
        startTimer (50);
        return;
    }
    stopTimer();
    resetPointerState();
    closeNeighborStack();
}

// The zoom column is measured from the bottom edge: the in button ends at H - 210, the slider runs
// from H - 206 to H - 106, and the out button starts at H - 102, with 4 pixels between them.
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
    if (state.neighborWalk().isOpen())
    {
        const auto hit = neighborView.hitTest (p);
        if (! (hit == neighborHover))
        {
            neighborHover = hit;
            repaint();
            // Resets the cursor on leaving the panel, because the map code below returns early
            // when the hovered file is unchanged and would leave the hand showing.
            if (hit.kind == GalaxyNeighborStackView::None)
                setMouseCursor (juce::MouseCursor::NormalCursor);
        }
        if (hit.kind != GalaxyNeighborStackView::None)
        {
            hideTooltip();
            // Relies on the order of the Kind values: Neighbour, StepUp, StepDown and Play come
            // after Panel and Current, which do not react to a plain click.
            setMouseCursor (hit.kind >= GalaxyNeighborStackView::Neighbour ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
            return;
        }
    }

    const bool overToggle = state.overFilterToggle (p);
    if (state.setFilterToggleHovered (overToggle))
    {
        setMouseCursor (overToggle ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
        repaint();
    }
    if (overToggle)
    {
        if (state.hoveredFileId() >= 0)
        {
            state.setHoveredFile (-1);
            hideTooltip();
        }
        return;
    }

    const bool overChip = state.overScopeChipClear (p);
    if (state.setScopeChipHovered (overChip))
        repaint (state.legendHits().scopeChipClearArea.expanded (4).getIntersection (getLocalBounds()));
    if (overChip)
    {
        hideTooltip();
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        return;
    }

    if (state.filterPanelVisible())
    {
        bool changed = false;
        const bool overItem = state.updateLegendHover (p, changed);
        if (changed)
            repaint();
        if (overItem)
        {
            hideTooltip();
            setMouseCursor (juce::MouseCursor::PointingHandCursor);
            return;
        }
    }

    const auto f = fileAtPoint (e.position);
    // Moving within the same point changes nothing, so its hover delay keeps running and an open
    // card stays.
    if (f == state.hoveredFileId())
        return;
    hideTooltip();
    state.setHoveredFile (f);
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

// Records what a press might become; clicks are carried out in mouseUp and drags in mouseDrag.
// Context menus are the exception and open on the press.
void GalaxyRenderer::mouseDown (const juce::MouseEvent& e)
{
    grabKeyboardFocus();
    viewWillChange();
    neighborPressed = {};
    const bool popup = e.mods.isPopupMenu();

    if (state.neighborWalk().isOpen())
    {
        const auto hit = neighborView.hitTest (e.position.toInt());
        if (hit.kind != GalaxyNeighborStackView::None)
        {
            panning = dragOutArmed = false;
            if (! popup)
            {
                // A left press on the panel is remembered and acted on at release. It skips the
                // map code below, so a drag that starts here does not pan.
                neighborPressed = hit;
                return;
            }
            juce::int64 file = -1;
            if (hit.kind == GalaxyNeighborStackView::Neighbour)
                file = state.neighborAt (hit.index);
            else if (hit.kind == GalaxyNeighborStackView::Current)
                file = state.neighborWalk().currentFile();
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
        // The drag is measured from this pan, so it is stored before the early return for stacks.
        panAtMouseDown = state.pan();
        const auto selected = state.selectedFileId();
        if (selected >= 0 && fileAtPoint (e.position) == selected)
        {
            // With several visible files at this spot it is unclear which one would be dragged, so
            // drag-out stays unarmed and the movement pans the map.
            if (state.viewMode() == ViewMode::Galaxy)
                if (const int s = stackAtPoint (e.position); s >= 0 && state.stacks()[(size_t) s].visibleCount > 1)
                    return;
            dragOutArmed = true;
        }
        return;
    }

    if (state.viewMode() == ViewMode::Galaxy)
    {
        // Several files at one position are handed over as a list instead of opening a menu for
        // one of them.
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
    // Up to 5 pixels of movement still count as a click. Beyond that the press becomes either a
    // file drag or a pan.
    if (! panning && e.position.getDistanceFrom (mouseDownPos) > 5.0f)
    {
        const auto selected = state.selectedFileId();
        if (dragOutArmed && selected >= 0)
        {
            // Disarmed before the callback so that one press starts at most one file drag.
            dragOutArmed = false;
            if (onFileDragOut)
                onFileDragOut (selected);
            return;
        }
        panning = true;
    }
    if (! panning)
        return;
    auto view = viewTransform();
    // Uses the stored pan and the whole distance since the press, not steps from one event to the
    // next, so rounding does not add up.
    view.dragFrom (panAtMouseDown, e.position - mouseDownPos);
    state.setView (state.zoom(), view.pan);
    repaint();
}

// Finishes whatever the press began: a panel button, a pan or a click. Clicks try the filter
// toggle, the scope chip and the filter panel before the map, in the same order as hovering.
void GalaxyRenderer::mouseUp (const juce::MouseEvent& e)
{
    if (neighborPressed.kind != GalaxyNeighborStackView::None)
    {
        const auto pressed = neighborPressed;
        neighborPressed = {};
        panning = false;
        // The release has to land on the same kind and index as the press, so sliding off a button
        // cancels it.
        if (! (neighborView.hitTest (e.position.toInt()) == pressed))
            return;
        switch (pressed.kind)
        {
            // The index is the row's offset, which doubles as the step: a click on the top row
            // moves by -2.
            case GalaxyNeighborStackView::Neighbour: stepNeighborStack (pressed.index); break;
            case GalaxyNeighborStackView::StepUp: stepNeighborStack (-1); break;
            case GalaxyNeighborStackView::StepDown: stepNeighborStack (1); break;
            case GalaxyNeighborStackView::Play:
                if (onFileActivated)
                    onFileActivated (state.neighborWalk().currentFile());
                break;
            default: break;
        }
        return;
    }

    if (panning)
    {
        // A pan is reported once at its end, not for each drag event.
        if (onViewChanged)
            onViewChanged();
    }
    else if (! e.mods.isPopupMenu())
    {
        const auto p = e.position.toInt();
        if (state.overFilterToggle (p))
            setFilterPanelVisible (! state.filterPanelVisible());
        else if (state.overScopeChipClear (p))
        {
            if (onScopeChipClicked)
                onScopeChipClicked();
        }
        else if (state.filterPanelVisible() && state.applyLegendClick (p))
        {
            viewWillChange();
            pointsChanged();
        }
        else
            clickMap (e.position);
    }
    panning = false;
}

// Turns a click on the map into an activation, a list or a reset. The grid view takes a single
// file, while the galaxy view counts the files at the position: none clears highlight and
// selection, one is activated, several go to onStackClicked.
void GalaxyRenderer::clickMap (juce::Point<float> position)
{
    if (state.viewMode() == ViewMode::Grid)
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
    viewWillChange();
    hideTooltip();
    // Zooms about the pointer by a factor that follows the wheel: deltaY 0.5 at zoom 2 gives 2 x
    // 1.15 = 2.3.
    zoomAboutPoint (e.position, state.zoom() * (1.0f + 0.3f * wheel.deltaY));
}

// Escape and the arrow keys are taken only while a walk is open and no modifier is held. In other
// cases they return false and stay available to the parent components.
bool GalaxyRenderer::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool modified = mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown();
    if (state.neighborWalk().isOpen() && ! modified)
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
        setFilterPanelVisible (! state.filterPanelVisible());
        return true;
    }
    return false;
}

void GalaxyRenderer::zoomControl (float factor)
{
    viewWillChange();
    zoomAboutPoint ({ (float) getWidth() * 0.5f, (float) getHeight() * 0.5f }, state.zoom() * factor);
}

void GalaxyRenderer::zoomAboutPoint (juce::Point<float> at, float newZoom)
{
    auto view = viewTransform();
    view.zoomAbout (at, newZoom);
    state.setView (view.zoom, view.pan);
    // Shows view.zoom, the value zoomAbout settled on, which need not be the zoom asked for.
    zoomSlider.setValue (view.zoom, juce::dontSendNotification);
    repaint();
    if (onViewChanged)
        onViewChanged();
}

// The grid can be shown only when some point has a place on it. Without one the mode stays as it
// is and the owner is asked for coordinates.
void GalaxyRenderer::toggleViewMode()
{
    if (state.viewMode() == ViewMode::Grid)
        setViewMode (ViewMode::Galaxy);
    else if (state.anyPlacedOnGrid())
        setViewMode (ViewMode::Grid);
    else if (onGridCoordinatesNeeded)
        onGridCoordinatesNeeded();
}

// Fills the card for the hovered file and asks for its pattern if that is not ready, so the card
// can open before its preview exists.
void GalaxyRenderer::openHoverCard()
{
    const auto f = state.hoveredFileId();
    tooltipFileId = f;
    tooltipVisible = true;
    // Beyond zoom 150 the note goes to ids divisible by 5, so the same file gives the same result
    // each time.
    showDeepZoomNote = state.zoom() > 150.0f && f % 5 == 0;
    tooltip = {};
    if (tooltipProvider)
        tooltip = tooltipProvider (f);
    // The provider's rating wins if it is at least 1; otherwise the one stored with the point is
    // used.
    if (tooltip.rating < 1)
        if (const auto* p = state.findPoint (f))
            tooltip.rating = p->rating;
    if (patternCache != nullptr && GalaxyPatternPreview::readyPattern (patternCache, f) == nullptr && tooltip.filePath.isNotEmpty())
        GalaxyPatternPreview::request (patternCache, f, tooltip.filePath, tooltip.lastModifiedMs);
    repaint();
}

// Repaints only the chip with 20 pixels around it for the glow, and only while the model reports a
// glow state.
void GalaxyRenderer::tickScopeChipGlow()
{
    if (state.tickScopeChipGlow (juce::Time::getMillisecondCounter()) != GalaxyModel::Glow::none)
        repaint (state.legendHits().scopeChipArea.expanded (20).getIntersection (getLocalBounds()));
}

// Runs the time-based parts one after the other: hover card, label settling, label fade, chip glow
// and the ring around the playing file.
void GalaxyRenderer::timerCallback()
{
    const auto hovered = state.hoveredFileId();
    const auto& walk = state.neighborWalk();
    // The walk's current file already has its card in the neighbour panel, so hovering it opens no
    // second one.
    if (hovered >= 0 && ! tooltipVisible && (! walk.isOpen() || walk.currentFile() != hovered))
        if (hoverTicks++ >= 3) // the fourth tick: 150 to 200 ms after the hover began
            openHoverCard();

    // Labels are recomputed only once the view has been still for nine ticks.
    if (state.zoom() != lastZoom || state.pan() != lastPan)
    {
        lastZoom = state.zoom();
        lastPan = state.pan();
        settleTicks = 9;
    }
    else if (settleTicks > 0 && --settleTicks == 0)
    {
        labelsDirty = true;
        repaint();
    }

    if (labelAlpha < 1.0f)
    {
        // Steps of 0.15 take the fade from 0 to 1 in seven ticks, about 350 ms.
        labelAlpha = juce::jmin (1.0f, labelAlpha + 0.15f);
        repaint();
    }

    tickScopeChipGlow();

    if (state.playingFileId() >= 0)
    {
        // One round of 6.28 takes about 63 ticks, a little over three seconds. Subtracting instead
        // of resetting to zero keeps the movement even.
        playPulsePhase += 0.1f;
        if (playPulsePhase > 6.28f)
            playPulsePhase -= 6.28f;
        if (const auto* p = state.findPoint (state.playingFileId()))
        {
            const auto at = worldToScreen (state.pointPosition (*p));
            // Converting a NaN or a very large float to int is undefined, and extreme zooms or bad
            // positions can produce both, so those are left out.
            if (std::isfinite (at.x) && std::isfinite (at.y) && std::abs (at.x) < 1.0e9f && std::abs (at.y) < 1.0e9f)
                repaint ((int) at.x - 15, (int) at.y - 15, 30, 30);
        }
    }
}

// ---- Drawing ----

void GalaxyRenderer::rebuildPointLayer()
{
    // Renders the point image and remembers the zoom, pan and size it was made for, which paint
    // compares to decide on the next rebuild. The time is measured so that a rebuild of more than
    // 50 ms is logged.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto& sets = state.sets();
    // Filled by position, so the values must follow the field order of Input. It holds references
    // to the model's containers, which must stay unchanged until render returns.
    const GalaxyPointLayer::Input input { state.points(),   state.stacks(),         state.spatialGrid(),    state.fileIndex(),
                                          state.viewMode() == ViewMode::Grid, viewTransform(), state.gridSize(), state.selectedFileId(),
                                          sets.similarActive, sets.similarSourceId, sets.similarIds,   categoryColours };
    auto result = GalaxyPointLayer::render (input, useBinnedLayer);
    pointLayer = std::move (result.image);
    layerZoom = state.zoom();
    layerPan = state.pan();
    layerWidth = getWidth();
    layerHeight = getHeight();
    pointLayerDirty = false;
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    if (elapsed > 50.0)
        QuilloLog::write ("[Galaxy] rebuildPointLayer SLOW: " + juce::String (elapsed, 1) + "ms, zoom=" + juce::String (state.zoom(), 1) + "x, drawn~"
                          + juce::String (result.drawnEstimate));
}

// Moves the present labels into the fading set and starts the cross-fade at 0. With no labels yet
// there is nothing to fade and the new ones keep the current strength.
void GalaxyRenderer::recomputeCategoryLabels()
{
    if (! categoryLabels.empty())
    {
        fadingCategoryLabels = categoryLabels;
        labelAlpha = 0.0f;
    }
    categoryLabels.clear();
    labelsDirty = false;
    categoryLabels = GalaxyCategoryLabels::compute (state.points(), state.viewMode() == ViewMode::Grid, viewTransform(), categoryColours,
                                                    drumKindColours);
}

void GalaxyRenderer::drawLabelSet (juce::Graphics& g, const std::vector<CategoryLabel>& labels, float alpha)
{
    if (labels.empty() || alpha < 0.01f)
        return;
    // Places the labels with the present transform, so they follow a pan or zoom even before they
    // are recomputed.
    GalaxyCategoryLabels::draw (g, GalaxyCategoryLabels::place (labels, viewTransform()), alpha);
}

// Draws from back to front: background, points, rings and labels, then the legend, the neighbour
// panel, the computing bar and the hover card, so the cards cover the map.
void GalaxyRenderer::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    auto& laf = getLookAndFeel();
    const auto backgroundId = juce::ResizableWindow::backgroundColourId;
    g.fillAll (laf.isColourSpecified (backgroundId) ? laf.findColour (backgroundId) : juce::Colours::black);

    const GalaxyScene::Frame frame { state, viewTransform(), getLocalBounds() };
    if (state.points().empty())
        GalaxyScene::paintEmptyState (g, getLocalBounds(), state.emptyStateText());
    else
    {
        const auto zoom = state.zoom();
        const auto pan = state.pan();
        // The image is tied to the exact zoom, pan and size it was drawn for, so a change in one
        // of them makes a new one due even without the dirty flag.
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

        // Drawn over the image and not into it, so the pulse can move without rebuilding the
        // points.
        GalaxyScene::paintPulseRing (frame, g, playPulsePhase);

        if (labelsDirty)
            recomputeCategoryLabels();
        // The two sets share the strength: at labelAlpha 0.3 the old labels are drawn at 0.7 and
        // the new ones at 0.3.
        if (labelAlpha < 1.0f)
            drawLabelSet (g, fadingCategoryLabels, 1.0f - labelAlpha);
        drawLabelSet (g, categoryLabels, juce::jmin (labelAlpha, 1.0f));

        GalaxyScene::paintStackBadge (frame, g);
        GalaxyScene::paintHoverRing (frame, g);
    }

    // The legend writes the places it draws into a copy, and the model takes them back for later
    // pointer tests. This comes before the neighbour panel, whose area depends on the recorded
    // scope chip.
    auto hits = state.legendHits();
    GalaxyLegend::draw (state, hits, g, W, H, categoryColours, drumKindColours);
    state.recordLegendHits (std::move (hits));

    if (state.neighborWalk().isOpen())
    {
        const GalaxyScene::NeighborPanel panel { neighborRowCache, neighborHover, patternCache };
        GalaxyScene::paintNeighborStack (frame, g, neighborView, neighborStackArea(), panel);
    }

    GalaxyScene::paintComputingBar (frame, g);
    if (tooltipVisible && tooltipFileId >= 0)
        GalaxyScene::paintHoverCard (frame, g, { tooltip, showDeepZoomNote, tooltipFileId, patternCache });
}
