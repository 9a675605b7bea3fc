/*
 * Derives what a mapping table shows from its rows, without storing anything. Status and sort
 * order come from the rows alone, while the rows in use and the dimmed notes also need keys or a
 * pattern taken from the source.
 */
#include "ui/drummap/DrumMapRows.h"

#include <algorithm>

namespace quillo::ui::DrumMapRows
{
// The index must be within rows; it is not checked. Each call scans all the rows.
Status statusOf (const std::vector<Row>& rows, size_t index)
{
    const int target = rows[index].targetNote;
    if (! juce::isPositiveAndBelow (target, 128))
        return Status::Unmapped;
    // The count includes the row itself, so a shared target starts at 2.
    const auto same = std::count_if (rows.begin(), rows.end(), [target] (const Row& r) { return r.targetNote == target; });
    return same >= 2 ? Status::Shared : Status::Valid;
}

juce::Colour statusColour (Status status)
{
    switch (status)
    {
        case Status::Unmapped: return juce::Colours::red;
        case Status::Shared: return juce::Colours::yellow;
        case Status::Valid: break;
    }
    return juce::Colours::green;
}

juce::String statusLine (Status status)
{
    switch (status)
    {
        case Status::Unmapped: return juce::translate ("Red: target unmapped or out of range");
        case Status::Shared: return juce::translate ("Yellow: multiple sources map to same target");
        case Status::Valid: break;
    }
    return juce::translate ("Green: mapping valid");
}

bool hasSortKey (int columnId)
{
    return columnId == 1 || columnId == 2 || columnId == 4 || columnId == 5 || columnId == 11;
}

int compare (const Row& a, const Row& b, int columnId)
{
    switch (columnId)
    {
        case 1: return a.sourceNote - b.sourceNote;
        case 2: return a.sourceInst.compareIgnoreCase (b.sourceInst);
        case 4: return a.targetNote - b.targetNote;
        case 5: return a.targetInst.compareIgnoreCase (b.targetInst);
        case 11: return a.comment.compareIgnoreCase (b.comment);
        default: return 0;
    }
}

void sort (std::vector<Row>& rows, int columnId, bool ascending)
{
    // Descending order flips the test instead of reversing the result, so equal rows keep their
    // earlier order both ways. A column without a key compares equal throughout and leaves the
    // rows as they were.
    std::stable_sort (rows.begin(), rows.end(), [columnId, ascending] (const Row& a, const Row& b)
                      {
                          const int c = compare (a, b, columnId);
                          return ascending ? c < 0 : c > 0;
                      });
}

std::vector<int> rowsInUse (const std::vector<Row>& rows, const std::set<int>& usedKeys)
{
    std::vector<int> indices;
    // The result holds indices into rows, so it is stale once rows are sorted, added or removed.
    for (size_t i = 0; i < rows.size(); ++i)
        if (usedKeys.count (rows[i].sourceNote) != 0)
            indices.push_back ((int) i);
    return indices;
}

std::vector<uint8_t> dimFlags (const NotePattern& pattern, const DrumMapProcessor::PlaybackMap& map, int octaveShift)
{
    std::vector<uint8_t> flags;
    if (map.empty())
        return flags;
    flags.reserve (pattern.notes.size());
    // Flags run parallel to pattern.notes, one per note in the same order.
    for (const auto& note : pattern.notes)
        flags.push_back (DrumMapProcessor::resolveMappedSourceKey (note.pitch, map, octaveShift, true) < 0 ? 1 : 0);
    return flags;
}

juce::String cleanCellText (const juce::String& typed)
{
    // Trimming comes last so that spaces bared by a removed comma go too: "Kick ," becomes "Kick".
    return typed.removeCharacters (",\r\n").trim();
}

juce::String noteButtonText (int note)
{
    if (! juce::isPositiveAndBelow (note, 128))
        return "-";
    return juce::String (note) + " " + DrumMapProcessor::getGMNoteName (note);
}
} // namespace quillo::ui::DrumMapRows
