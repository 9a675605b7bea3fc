/*
 * Paints the galaxy's overlay layers as free functions that keep no state between calls. Apart
 * from the empty-state text, they get the model and the mapping through a Frame. The layers tied
 * to a point go from a file id to the point, then to its screen position at paint time, so they
 * follow the view without caching coordinates. A lookup that fails ends that layer or leaves out
 * the part that needs it. The neighbour and hover-card layers gather their data here and hand the
 * final drawing to GalaxyNeighborStackView and GalaxyHoverCard.
 */
#include "ui/galaxy/GalaxyScene.h"

#include "ui/galaxy/GalaxyColours.h"
#include "ui/galaxy/GalaxyHoverCard.h"
#include "ui/galaxy/GalaxyPatternPreview.h"
#include "ui/galaxy/GalaxyModel.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace GalaxyScene
{
void paintEmptyState (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& text)
{
    g.setColour (juce::Colour (0xff808080));
    g.setFont (quillo::ui::uiFont (16.0f));
    g.drawText (text, bounds, juce::Justification::centred, true);
}

// The sine of the phase, taken in radians, drives size and opacity together: the radius swings
// between 3 and 9 pixels while the opacity passed on swings between 0.3 and 0.9, so the ring is
// largest when it is strongest.
void paintPulseRing (const Frame& f, juce::Graphics& g, float pulsePhase)
{
    if (f.model.playingFileId() < 0)
        return;
    const auto* p = f.model.findPoint (f.model.playingFileId());
    if (p == nullptr)
        return;
    const float s = std::sin (pulsePhase);
    const float radius = 6.0f + 3.0f * s;
    const auto c = f.view.worldToScreen (f.model.pointPosition (*p));
    g.setColour (juce::Colours::white.withAlpha (GalaxyColours::alphaByte (0.6f + 0.3f * s)));
    g.drawEllipse (c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius, 2.0f);
}

void paintStackBadge (const Frame& f, juce::Graphics& g)
{
    if (f.model.viewMode() != GalaxyModel::ViewMode::Galaxy || f.model.hoveredFileId() < 0)
        return;
    const auto it = f.model.fileIndex().find (f.model.hoveredFileId());
    if (it == f.model.fileIndex().end() || ! isValidIndex (it->second, f.model.points().size()) || ! isValidIndex (it->second, f.model.pointStack().size()))
        return;
    // The path is file id, point index, stack index, stack. A point without a finite position has
    // -1 here from groupStacks, so this second index needs its own check.
    const int si = f.model.pointStack()[(size_t) it->second];
    if (! isValidIndex (si, f.model.stacks().size()))
        return;
    const auto& stack = f.model.stacks()[(size_t) si];
    // With filters narrowing the view the badge counts visible members only. A stack of five with
    // one visible member therefore gets no badge.
    const int count = f.model.filtersNarrowView() ? stack.visibleCount : (int) stack.members.size();
    if (count < 2)
        return;
    const auto font = quillo::ui::uiFont (10.0f);
    const juce::String text (count);
    const auto c = f.view.worldToScreen ({ stack.x, stack.y });
    // The width follows the text: a measured 11.2 pixels rounds up to 12 and becomes 22 with the
    // padding. The corner radius of 7.5 is half the height of 15, which gives round ends.
    const juce::Rectangle<float> badge (c.x + 4.0f, c.y - 18.0f, std::ceil (font.getStringWidthFloat (text)) + 10.0f, 15.0f);
    g.setColour (juce::Colour (0xdd20202a));
    g.fillRoundedRectangle (badge, 7.5f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xeb));
    g.setFont (font);
    g.drawText (text, badge, juce::Justification::centred, false);
}

void paintHoverRing (const Frame& f, juce::Graphics& g)
{
    if (f.model.hoveredFileId() < 0)
        return;
    // A dimmed point gets no ring even while its id is still the hovered one.
    if (const auto* p = f.model.findPoint (f.model.hoveredFileId()); p != nullptr && ! p->dimmed)
    {
        const auto c = f.view.worldToScreen (f.model.pointPosition (*p));
        g.setColour (juce::Colours::white);
        g.drawEllipse (c.x - 6.0f, c.y - 6.0f, 12.0f, 12.0f, 1.5f);
    }
}

void paintComputingBar (const Frame& f, juce::Graphics& g)
{
    if (! f.model.emptyState().computingOverlayVisible || f.model.emptyState().computingOverlayText.isEmpty())
        return;
    // Only the size of the bounds is used, so the bar is placed from the origin. At a height of
    // 300 it runs from 256 to 288, leaving 12 pixels beneath it.
    const int W = f.bounds.getWidth(), H = f.bounds.getHeight();
    g.setColour (juce::Colour (0xb2000000));
    g.fillRoundedRectangle (4.0f, (float) H - 44.0f, (float) W - 8.0f, 32.0f, 6.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xd9));
    g.setFont (quillo::ui::uiFont (13.0f));
    g.drawText (f.model.emptyState().computingOverlayText, 12, H - 44, W - 24, 32, juce::Justification::centredLeft, true);
}

void paintNeighborStack (const Frame& f, juce::Graphics& g, GalaxyNeighborStackView& panelView, juce::Rectangle<int> panelArea,
                         const NeighborPanel& panel)
{
    if (! f.model.neighborWalk().isOpen() || f.model.fileIndex().empty() || ! isValidIndex (f.model.neighborWalk().current, f.model.neighborWalk().entries.size()))
        return;
    const auto currentId = f.model.neighborWalk().currentFile();
    const auto* current = f.model.findPoint (currentId);
    if (current == nullptr)
        return;
    const auto anchor = f.view.worldToScreen (f.model.pointPosition (*current));
    // The panel is laid out again on every paint that gets this far, from the current point's
    // present screen position.
    panelView.layout (anchor, panelArea);

    std::vector<GalaxyNeighborStackView::Row> rows;
    for (const auto& entry : f.model.neighborWalk().window (2))
    {
        const auto* p = f.model.findPoint (entry.fileId);
        if (p == nullptr)
            continue;
        if (entry.offset != 0)
        {
            // Every line starts at the current point, not at the previous neighbour. The dot is
            // filled after the line so that it covers the line's end.
            const auto at = f.view.worldToScreen (f.model.pointPosition (*p));
            const float dashes[] = { 3.0f, 3.0f };
            g.setColour (juce::Colour (0x73ff8c00));
            g.drawDashedLine ({ anchor, at }, dashes, 2, 1.0f);
            g.setColour (juce::Colour (p->colour));
            g.fillEllipse (at.x - 3.0f, at.y - 3.0f, 6.0f, 6.0f);
        }
        GalaxyNeighborStackView::Row row;
        row.fileId = entry.fileId;
        row.offset = entry.offset;
        // A neighbour whose row information is not in the map still gets a row with its colour;
        // title and subtitle keep their defaults.
        if (const auto cached = panel.rows.find (entry.fileId); cached != panel.rows.end())
        {
            row.title = cached->second.title;
            row.subtitle = cached->second.subtitle;
        }
        row.colour = p->colour;
        if (entry.offset == 0)
            row.pattern = GalaxyPatternPreview::readyPattern (panel.patternCache, entry.fileId);
        rows.push_back (std::move (row));
    }

    // Drawn after the loop, so the ring lies over the starts of the dashed lines.
    g.setColour (juce::Colour (0xffff8c00));
    g.drawEllipse (anchor.x - 11.0f, anchor.y - 11.0f, 22.0f, 22.0f, 2.0f);
    // The two comparisons tell whether the walk has an entry before and after the current one: at
    // index 4 of 5 entries the first is true and the second false. The test for a non-negative id
    // keeps the "nothing playing" value from matching.
    panelView.paint (g, rows, panel.hover, f.model.neighborWalk().current > 0, f.model.neighborWalk().current + 1 < (int) f.model.neighborWalk().entries.size(),
                          f.model.playingFileId() >= 0 && f.model.playingFileId() == currentId);
}

void paintHoverCard (const Frame& f, juce::Graphics& g, const HoverCard& card)
{
    GalaxyHoverCard::Content content;
    content.tooltip = card.tooltip;
    content.deepZoomNote = card.deepZoomNote;
    content.narrowed = f.model.filtersNarrowView();
    content.pattern = GalaxyPatternPreview::readyPattern (card.patternCache, card.fileId);
    // Stays at (0, 0) when the file is not in the index; the card is painted all the same, with
    // the content's default counts.
    juce::Point<int> anchor;
    if (const auto it = f.model.fileIndex().find (card.fileId); it != f.model.fileIndex().end() && isValidIndex (it->second, f.model.points().size()))
    {
        const auto at = f.view.worldToScreen (f.model.pointPosition (f.model.points()[(size_t) it->second]));
        anchor = { (int) at.x, (int) at.y };
        // Stack counts are filled in only for the galaxy view, where points sharing a position are
        // grouped; other views keep the defaults.
        if (f.model.viewMode() == GalaxyModel::ViewMode::Galaxy && isValidIndex (it->second, f.model.pointStack().size()))
            if (const int si = f.model.pointStack()[(size_t) it->second]; isValidIndex (si, f.model.stacks().size()))
            {
                content.total = (int) f.model.stacks()[(size_t) si].members.size();
                content.visible = f.model.stacks()[(size_t) si].visibleCount;
            }
    }
    GalaxyHoverCard::paint (g, anchor, f.bounds.getWidth(), f.bounds.getHeight(), content);
}
} // namespace GalaxyScene
