#pragma once

#include "master/playback/MidiStackGridSnapshot.h"
#include "master/routing/ReceiverRoutes.h"
#include "ui/midistack/GridGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Paints one row header of the grid: accent bar, mute and solo, the label, the
// "+Var" tile, the output switch with the routed Receiver, the instrument box,
// the channel pill, the Receiver status, the row clear button and the chord-fit
// pill. Holds no state: the grid gathers the row's rectangles, routing and hover
// into the inputs. Message thread.
namespace GridRowHeaderPainter
{
// The header's controls as the grid's geometry places them.
struct Areas
{
    juce::Rectangle<int> mute, varTile, target, detail, channelPill, receiverDetail, trash, chordFitPill;
};

// The chord fit as the row's pill shows it.
struct ChordFitState
{
    bool on = false;
    int resolvedAnchorRow = -1;
    int selectedAnchorRow = -1;
    bool anchorStateKnown = true;
    bool anchorHasChords = false;
};

struct Inputs
{
    int row = 0;
    juce::Rectangle<int> header;
    quillo::master::MidiStackGridSnapshot::RowState rowState;
    bool hasCells = false;

    Areas areas;
    std::vector<GridGeometry::OutSeg> segments;
    juce::String channelText;

    bool onSynth = false;
    juce::String routedUuid;
    juce::String routedLabel; // the cached label of the routed Receiver, empty when never seen
    juce::String receiverStatus; // "(Receiver)" or "(Receiver, offline)"
    int liveReceivers = 0;

    int hoverSegment = -1; // index into segments, -1 none
    bool channelPillHovered = false;
    bool clearHovered = false;
    const juce::Image* trashIcon = nullptr;

    ChordFitState chordFit;
};

void paint (juce::Graphics& g, const Inputs& in);

// The Receiver segment's text for a room of `room` pixels in `font`: the longest
// prefix that fits followed by "…", or "…" alone.
juce::String fitWithEllipsis (const juce::String& text, const juce::Font& font, int room);

// The Receiver segment's text before fitting: the routed Receiver's label (or "Receiver"
// and its short id when never seen), else "Receiver" with the count of live ones.
juce::String receiverSegmentText (int liveReceivers, const juce::String& routedUuid, const juce::String& routedLabel);

// The Receiver status under the row's target: "(Receiver)" while the routed Receiver is
// among the live ones, else "(Receiver, offline)".
juce::String receiverStatusText (const juce::String& routedUuid, const juce::Array<quillo::master::ReceiverChoice>& liveChoices);

// The chord-fit pill's label, active and disabled flags for the row.
struct ChordFitPill
{
    juce::String label;
    bool active = false;
    bool disabled = false;
};
ChordFitPill chordFitPillFor (int row, int resolvedAnchorRow, bool anchorStateKnown, bool anchorHasChords);
} // namespace GridRowHeaderPainter
