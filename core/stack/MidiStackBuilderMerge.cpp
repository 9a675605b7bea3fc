// Merging stack cells into one multi-track file of a common length.
#include "core/stack/MidiStackBuilder.h"

#include "core/chords/ChordFitProcessor.h"

#include "app/log/QuilloLog.h"

#include <algorithm>
#include <cmath>

using MidiStack::Cell;

namespace
{
// Holds a finished cell until all are read, since looping needs the longest length first.
struct ProcessedCell
{
    juce::MidiMessageSequence sequence;
    double lengthTicks = 0.0;
    double startOffsetTicks = 0.0;
};

// Rows that never take key shift or chord fit: drums; harmony is itself a chord source.
constexpr int drumsRow = 0;
constexpr int harmonyRow = 2;

void applyRowTransforms (juce::MidiMessageSequence& sequence, const MidiStackBuilder::CellWithRow& entry)
{
    // Key shift comes before chord fit, so the fit works on the shifted notes.
    if (entry.keyShift.enabled && entry.row != drumsRow)
        KeyShiftProcessor::applySequence (sequence, entry.keyShift);

    const auto& fit = entry.chordFit;
    // The anchor row supplies the reference chords and is not fitted to them. A cell without a row
    // is skipped as well while anchorRow is -1, because the two are equal.
    if (fit.enabled && entry.row != drumsRow && entry.row != harmonyRow && entry.row != fit.anchorRow && fit.chords != nullptr)
        sequence = MidiAlgorithms::ChordFitProcessor::applyChordFit (sequence, *fit.chords, MidiAlgorithms::ChordMappingMode::Nearest,
                                                                     MidiStackBuilder::stackTicksPerQuarter, true, true);
}

void rotate (juce::MidiMessageSequence& sequence, double offset, double length)
{
    // With offset 480 and length 1920, an event at 1800 moves to 2280 and wraps to 360. The length
    // must be positive, which the caller ensures by returning early otherwise.
    for (auto* holder : sequence)
        holder->message.setTimeStamp (std::fmod (holder->message.getTimeStamp() + offset, length));
    sequence.sort();
    sequence.updateMatchedPairs();
}
} // namespace

double MidiStackBuilder::cellLengthTicks (const Cell& cell, const juce::MidiMessageSequence& processed)
{
    // The cached length wins over the content, whether that is longer or shorter.
    if (cell.snappedTicks > 0.0)
        return cell.snappedTicks;
    const auto endTime = processed.getEndTime();
    if (processed.getNumEvents() == 0 || endTime <= 0.0)
        return 0.0;
    return wholeBarsAtLeastOne (endTime);
}

double MidiStackBuilder::calculateMergedLengthTicks (const std::vector<const Cell*>& cells)
{
    double longest = 0.0;
    for (const auto* cell : cells)
    {
        if (cell == nullptr || cell->state == Cell::Empty)
            continue;
        // The cached length is tested here as well, because calling cellLengthTicks would first
        // read and process the file for its argument.
        const auto length = cell->snappedTicks > 0.0 ? cell->snappedTicks : cellLengthTicks (*cell, processCell (*cell));
        longest = std::max (longest, length);
    }
    return longest;
}

// Wraps plain cells as entries with row -1 and no start offset; null pointers are skipped.
juce::MidiFile MidiStackBuilder::buildMergedSequence (const std::vector<const Cell*>& cells, double minLengthTicks)
{
    std::vector<CellWithRow> entries;
    for (const auto* cell : cells)
    {
        if (cell == nullptr)
            continue;
        CellWithRow entry;
        entry.cell = *cell;
        entries.push_back (std::move (entry));
    }
    return buildMergedSequence (entries, minLengthTicks);
}

// Works in two passes: the first processes each cell and finds the longest, the second brings
// every sequence to the common length and adds it as a track.
juce::MidiFile MidiStackBuilder::buildMergedSequence (const std::vector<CellWithRow>& cellsWithRows, double minLengthTicks)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (stackTicksPerQuarter);

    std::vector<ProcessedCell> processed;
    double longest = 0.0;
    for (const auto& entry : cellsWithRows)
    {
        if (entry.cell.state == Cell::Empty)
            continue;

        auto sequence = processCell (entry.cell);
        // A cell that could not be read or holds no events adds neither a track nor length, even
        // if it has a cached length.
        if (sequence.getNumEvents() == 0)
            continue;

        applyRowTransforms (sequence, entry);
        const auto length = cellLengthTicks (entry.cell, sequence);
        longest = std::max (longest, length);
        processed.push_back ({ std::move (sequence), length, entry.startOffsetTicks });
    }

    // With nothing to play, the file is returned without tracks, not even the tempo track.
    if (processed.empty())
        return file;
    const auto mergedLength = std::max (minLengthTicks, longest);
    if (mergedLength <= 0.0)
        return file;

    juce::MidiMessageSequence tempoTrack;
    // 500000 microseconds per quarter note is 120 beats per minute.
    tempoTrack.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    file.addTrack (tempoTrack);

    int totalEvents = 0;
    for (auto& cell : processed)
    {
        // A 1920-tick cell in a merge of 3840 plays twice; one that already fills the length is
        // left alone.
        if (cell.lengthTicks > 0.0 && cell.lengthTicks < mergedLength)
            loopToLength (cell.sequence, mergedLength, cell.lengthTicks);
        // Rotation follows looping, so events wrap around the whole merged length and not around a
        // single pass.
        if (cell.startOffsetTicks > 0.0)
            rotate (cell.sequence, cell.startOffsetTicks, mergedLength);
        // The closing event makes the track last the full merged length. Rotated sequences need it
        // too, since wrapping leaves every event before that point.
        if (cell.sequence.getEndTime() < mergedLength)
        {
            cell.sequence.addEvent (juce::MidiMessage::allNotesOff (MidiStackBuilder::firstChannelOf (cell.sequence)), mergedLength);
            cell.sequence.updateMatchedPairs();
        }
        totalEvents += cell.sequence.getNumEvents();
        file.addTrack (cell.sequence);
    }

    QuilloLog::write ("MidiStack rebuild: " + juce::String ((int) processed.size()) + " rows, " + juce::String (totalEvents) + " events");
    return file;
}
