#include "ui/galaxy/GalaxyScene.h"

#include "ui/galaxy/GalaxyColours.h"
#include "ui/galaxy/GalaxyHoverCard.h"
#include "ui/galaxy/GalaxyPatternPreview.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace GalaxyScene
{
namespace
{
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

void paintEmptyState (GalaxyRenderer& r, juce::Graphics& g)
{
    juce::String text;
    if (r.computingOverlayVisible && r.computingOverlayText.isNotEmpty())
        text = r.computingOverlayText;
    else if (r.emptyMessage.isNotEmpty())
        text = r.emptyMessage;
    else
    {
        if (r.emptyMessageIndex < 0)
            r.emptyMessageIndex = juce::Random::getSystemRandom().nextInt (galaxyEmptyMessages.size());
        text = galaxyEmptyMessages[r.emptyMessageIndex];
    }
    g.setColour (juce::Colour (0xff808080));
    g.setFont (quillo::ui::uiFont (16.0f));
    g.drawText (text, r.getLocalBounds(), juce::Justification::centred, true);
}

void paintPulseRing (GalaxyRenderer& r, juce::Graphics& g)
{
    if (r.playingFileId < 0)
        return;
    const auto* p = r.findPoint (r.playingFileId);
    if (p == nullptr)
        return;
    const float s = std::sin (r.playPulsePhase);
    const float radius = 6.0f + 3.0f * s;
    const auto c = r.worldToScreen (r.pointPosition (*p));
    g.setColour (juce::Colours::white.withAlpha (GalaxyColours::alphaByte (0.6f + 0.3f * s)));
    g.drawEllipse (c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius, 2.0f);
}

void paintStackBadge (GalaxyRenderer& r, juce::Graphics& g)
{
    if (r.viewMode != GalaxyRenderer::ViewMode::Galaxy || r.hoveredFileId < 0)
        return;
    const auto it = r.fileIndex.find (r.hoveredFileId);
    if (it == r.fileIndex.end() || ! isValidIndex (it->second, r.points.size()) || ! isValidIndex (it->second, r.pointStack.size()))
        return;
    const int si = r.pointStack[(size_t) it->second];
    if (! isValidIndex (si, r.stacks.size()))
        return;
    const auto& stack = r.stacks[(size_t) si];
    const int count = r.filtersNarrowView() ? stack.visibleCount : (int) stack.members.size();
    if (count < 2)
        return;
    const auto font = quillo::ui::uiFont (10.0f);
    const juce::String text (count);
    const auto c = r.worldToScreen ({ stack.x, stack.y });
    const juce::Rectangle<float> badge (c.x + 4.0f, c.y - 18.0f, std::ceil (font.getStringWidthFloat (text)) + 10.0f, 15.0f);
    g.setColour (juce::Colour (0xdd20202a));
    g.fillRoundedRectangle (badge, 7.5f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xeb));
    g.setFont (font);
    g.drawText (text, badge, juce::Justification::centred, false);
}

void paintHoverRing (GalaxyRenderer& r, juce::Graphics& g)
{
    if (r.hoveredFileId < 0)
        return;
    if (const auto* p = r.findPoint (r.hoveredFileId); p != nullptr && ! p->dimmed)
    {
        const auto c = r.worldToScreen (r.pointPosition (*p));
        g.setColour (juce::Colours::white);
        g.drawEllipse (c.x - 6.0f, c.y - 6.0f, 12.0f, 12.0f, 1.5f);
    }
}

void paintComputingBar (GalaxyRenderer& r, juce::Graphics& g)
{
    if (! r.computingOverlayVisible || r.computingOverlayText.isEmpty())
        return;
    const int W = r.getWidth(), H = r.getHeight();
    g.setColour (juce::Colour (0xb2000000));
    g.fillRoundedRectangle (4.0f, (float) H - 44.0f, (float) W - 8.0f, 32.0f, 6.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xd9));
    g.setFont (quillo::ui::uiFont (13.0f));
    g.drawText (r.computingOverlayText, 12, H - 44, W - 24, 32, juce::Justification::centredLeft, true);
}

void paintNeighborStack (GalaxyRenderer& r, juce::Graphics& g)
{
    if (! r.neighborWalk.isOpen() || r.fileIndex.empty() || ! isValidIndex (r.neighborWalk.current, r.neighborWalk.entries.size()))
        return;
    const auto currentId = r.neighborWalk.currentFile();
    const auto* current = r.findPoint (currentId);
    if (current == nullptr)
        return;
    const auto anchor = r.worldToScreen (r.pointPosition (*current));
    r.neighborView.layout (anchor, r.neighborStackArea());

    std::vector<GalaxyNeighborStackView::Row> rows;
    for (const auto& entry : r.neighborWalk.window (2))
    {
        const auto* p = r.findPoint (entry.fileId);
        if (p == nullptr)
            continue;
        if (entry.offset != 0)
        {
            const auto at = r.worldToScreen (r.pointPosition (*p));
            const float dashes[] = { 3.0f, 3.0f };
            g.setColour (juce::Colour (0x73ff8c00));
            g.drawDashedLine ({ anchor, at }, dashes, 2, 1.0f);
            g.setColour (juce::Colour (p->colour));
            g.fillEllipse (at.x - 3.0f, at.y - 3.0f, 6.0f, 6.0f);
        }
        GalaxyNeighborStackView::Row row;
        row.fileId = entry.fileId;
        row.offset = entry.offset;
        if (const auto cached = r.neighborRowCache.find (entry.fileId); cached != r.neighborRowCache.end())
        {
            row.title = cached->second.title;
            row.subtitle = cached->second.subtitle;
        }
        row.colour = p->colour;
        if (entry.offset == 0)
            row.pattern = GalaxyPatternPreview::readyPattern (r.patternCache, entry.fileId);
        rows.push_back (std::move (row));
    }

    g.setColour (juce::Colour (0xffff8c00));
    g.drawEllipse (anchor.x - 11.0f, anchor.y - 11.0f, 22.0f, 22.0f, 2.0f);
    r.neighborView.paint (g, rows, r.neighborHover, r.neighborWalk.current > 0, r.neighborWalk.current + 1 < (int) r.neighborWalk.entries.size(),
                          r.playingFileId >= 0 && r.playingFileId == currentId);
}

void paintHoverCard (GalaxyRenderer& r, juce::Graphics& g)
{
    GalaxyHoverCard::Content content;
    content.tooltip = r.tooltip;
    content.deepZoomNote = r.showDeepZoomNote;
    content.narrowed = r.filtersNarrowView();
    content.pattern = GalaxyPatternPreview::readyPattern (r.patternCache, r.tooltipFileId);
    juce::Point<int> anchor;
    if (const auto it = r.fileIndex.find (r.tooltipFileId); it != r.fileIndex.end() && isValidIndex (it->second, r.points.size()))
    {
        const auto at = r.worldToScreen (r.pointPosition (r.points[(size_t) it->second]));
        anchor = { (int) at.x, (int) at.y };
        if (r.viewMode == GalaxyRenderer::ViewMode::Galaxy && isValidIndex (it->second, r.pointStack.size()))
            if (const int si = r.pointStack[(size_t) it->second]; isValidIndex (si, r.stacks.size()))
            {
                content.total = (int) r.stacks[(size_t) si].members.size();
                content.visible = r.stacks[(size_t) si].visibleCount;
            }
    }
    GalaxyHoverCard::paint (g, anchor, r.getWidth(), r.getHeight(), content);
}
} // namespace GalaxyScene
