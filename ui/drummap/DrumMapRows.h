#pragma once

#include "core/drummaps/DrumMapProcessor.h"
#include "core/midi/NotePattern.h"

#include <juce_graphics/juce_graphics.h>

#include <set>
#include <vector>

// The table's view of a mapping's rows: status, sort order, the rows in use and
// the dimmed notes of the source. Functions on values; any thread.
namespace quillo::ui::DrumMapRows
{
using Row = DrumMapProcessor::DrumMapRow;

enum class Status
{
    Unmapped, // target outside 0-127
    Shared,   // another row has the same target
    Valid
};
Status statusOf (const std::vector<Row>& rows, size_t index);
juce::Colour statusColour (Status status);
juce::String statusLine (Status status); // translated

// True for the columns that have a sort key (1, 2, 4, 5, 11).
bool hasSortKey (int columnId);
// Negative, 0 or positive; columns without a key compare equal.
int compare (const Row& a, const Row& b, int columnId);
void sort (std::vector<Row>& rows, int columnId, bool ascending);

// The indices, in row order, of the rows whose source note is in use.
std::vector<int> rowsInUse (const std::vector<Row>& rows, const std::set<int>& usedKeys);

// A flag per note of the pattern: 1 when no row plays it; empty for an empty map.
std::vector<uint8_t> dimFlags (const NotePattern& pattern, const DrumMapProcessor::PlaybackMap& map, int octaveShift);

// A name or comment as typed, made safe for the comma-separated file: trimmed,
// without commas or line breaks, so the row reads back as written.
juce::String cleanCellText (const juce::String& typed);

// "36 C1" for a note; "-" outside 0-127.
juce::String noteButtonText (int note);
} // namespace quillo::ui::DrumMapRows
