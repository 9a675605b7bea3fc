#pragma once

#include "core/stack/MidiStackCell.h"

#include <juce_core/juce_core.h>

#include <array>

namespace quillo::master
{
struct GridContext;
class PendingLaunches;

// One consistent copy of the 4 x 4 grid for the window, the controller and the
// loopback server: cells, live and pending columns per row, row settings, the
// launch scope and the master key and tempo. A plain value (strings shared); any
// thread may hold one.
struct MidiStackGridSnapshot
{
    struct RowState
    {
        juce::String label;
        int channel = 0;
        int systemSynthInstrument = 0;
        bool muted = false;
        bool soloed = false;
        bool effectivelyMuted = false;
        int activeVariation = 0;
        int liveColumn = -1;
        bool playing = false;
        bool playingAfterLaunch = false;
        int pendingScope = 0;
        int pendingColumn = -1;
    };

    std::array<std::array<MidiStack::Cell, 4>, 4> cells {};
    std::array<std::array<bool, 4>, 4> cellPlaying {};
    std::array<RowState, 4> rows {};
    int playingColumn = -1;
    bool columnLaunch = false;
    juce::String masterKey;
    double masterTempo = 0.0;
};

// Builds the copy: first the audio thread's reset request (withdrawing every
// waiting launch), then under the processor lock the due launches are promoted and
// the grid is read. Message thread only.
MidiStackGridSnapshot readMidiStackGridSnapshot (GridContext& context, PendingLaunches& pending);
} // namespace quillo::master
