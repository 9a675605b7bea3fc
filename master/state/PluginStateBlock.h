#pragma once

#include "core/stack/MidiStackCell.h"
#include "core/stack/MidiStackModel.h"
#include "master/routing/ReceiverRoutes.h"
#include "master/transforms/ToolConfigurations.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <optional>
#include <vector>

namespace quillo::master
{
// One headroom cell found in a state block: its row (4-15) and the cell as read.
struct RestoredHeadroomCell
{
    int32_t row = 4;
    MidiStack::Cell cell;
};

// Everything the Doruvu's plug-in state carries, as plain values: what the writer
// copies out of the processor and what the reader hands back to it.
struct PluginStateValues
{
    juce::String sessionId;
    int unifiedOutputMode = 2; // 0 system synthesiser, 1 Receiver, 2 direct
    double customInternalGmBpm = 0.0;
    juce::String auditionReceiverUuid;
    juce::String auditionReceiverName;
    bool auditionLoop = true;
    int auditionGmInstrument = -1;
    bool auditionGmDrums = false;

    ToolRecords tools;
    bool stackChordFitEnabled = false;

    Routes routes;
    std::array<ReceiverRoutes::RowTarget, 4> rowTargets {};
    MidiStackModel model;
    // The writer's headroom rows (entries 4-15 used).
    std::array<MidiStack::Cell, 16> headroomCells {};
    // The reader's headroom cells, in block order.
    std::vector<RestoredHeadroomCell> restoredHeadroom;
};

struct ParsedPluginState
{
    juce::ValueTree tree; // as read, unknown properties and children included
    int formatVersion = 0;
    PluginStateValues values;
};

// Replaces the block's content with the state: the magic, then the tree. Starts
// from `base` (the tree of the last restore) so that what this build does not know
// is saved again; the routes, rows and cells are rebuilt. Any thread, no lock.
void writePluginState (juce::MemoryBlock& destination, const PluginStateValues& values, const juce::ValueTree& base);

// Parses a block into values with the defaults, ranges and version gates of the
// format; none for a block that is null, short, of another magic, or whose tree is
// missing or damaged (QuilloState::readTree).
// Any thread, touches nothing but the result.
std::optional<ParsedPluginState> readPluginState (const void* data, int sizeInBytes);

// The lanes whose strength is not 100 as "lane:strength" joined by commas.
juce::String grooveLaneText (const std::array<uint8_t, 128>& lanes);
std::array<uint8_t, 128> parseGrooveLaneText (const juce::String& text);
} // namespace quillo::master
