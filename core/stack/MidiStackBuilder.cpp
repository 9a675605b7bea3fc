// Reading cell files into sequences.
#include "core/stack/MidiStackBuilder.h"

#include "core/midi/MidiEventOrder.h"
#include "core/midi/MidiFileLoader.h"

#include "app/log/QuilloLog.h"

#include <algorithm>

using MidiStack::Cell;

namespace
{
// The cell's file when the cell is filled and names an existing file.
juce::File readableCellFile (const Cell& cell)
{
    // The path is tested before a juce::File is built from it, because juce::File expects an
    // absolute path.
    if (cell.state == Cell::Empty || cell.filePath.isEmpty() || ! juce::File::isAbsolutePath (cell.filePath))
        return {};
    const juce::File file (cell.filePath);
    return file.existsAsFile() ? file : juce::File();
}

// Looks at the cell's fields only and never at the disk, because its callers already hold the
// parsed file.
bool cellNamesAFile (const Cell& cell)
{
    return cell.state != Cell::Empty && cell.filePath.isNotEmpty();
}

// Used to name the file in the log. A path without a slash comes back whole.
juce::String fileNameOfPath (const juce::String& path)
{
    return path.fromLastOccurrenceOf ("/", false, false);
}

bool keepsEvent (const juce::MidiMessage& m, bool forAudition)
{
    if (m.isNoteOnOrOff() || m.isAftertouch() || m.isChannelPressure() || m.isPitchWheel())
        return true;
    // Controllers 0 and 32 select the bank for a program change, so they are kept only where
    // program changes are kept too. Meta events and sysex are dropped in both modes.
    if (m.isController())
        return forAudition || (m.getControllerNumber() != 0 && m.getControllerNumber() != 32);
    return forAudition && m.isProgramChange();
}

juce::MidiMessageSequence readAndMerge (const juce::File& file, short& timeFormat, bool forAudition)
{
    timeFormat = (short) MidiStackBuilder::stackTicksPerQuarter;
    juce::MidiFile midi;
    // A file that fails to load gives an empty sequence with timeFormat still at 480, while an
    // SMPTE file gives an empty sequence with its own non-positive format.
    if (file == juce::File() || ! MidiFileLoader::load (file, midi, true).ok)
        return {};
    // The parsed file is local and dies here, so its events may be moved out instead of copied.
    return MidiStackBuilder::takeAllTracksFromMidiFile (midi, timeFormat, forAudition, file.getFileName());
}

// A filled cell's merged events, as merge gives them, cut to its loop region.
template <typename Merge>
juce::MidiMessageSequence cellRegionOf (const Cell& cell, short& timeFormat, Merge&& merge)
{
    timeFormat = (short) MidiStackBuilder::stackTicksPerQuarter;
    if (! cellNamesAFile (cell))
        return {};
    // The merge also sets timeFormat through the caller's reference, so it has to run before the
    // loop region is turned into ticks with that value.
    auto sequence = merge();
    MidiStackBuilder::applyCellLoopRegion (sequence, cell, timeFormat);
    return sequence;
}

// Removing an event shifts the rest of the track: a few are dropped in place, more are copied past.
constexpr int maxDroppedInPlace = 16;

// The cell's loop region in the file's own ticks and channels.
juce::MidiMessageSequence readCellRegion (const Cell& cell, short& timeFormat, bool forAudition)
{
    timeFormat = (short) MidiStackBuilder::stackTicksPerQuarter;
    const auto file = readableCellFile (cell);
    if (file == juce::File())
        return {};
    auto sequence = readAndMerge (file, timeFormat, forAudition);
    MidiStackBuilder::applyCellLoopRegion (sequence, cell, timeFormat);
    return sequence;
}

// The stack form of a merged cell: 480 ticks per quarter, loop region, row channel, octave.
juce::MidiMessageSequence finishCell (juce::MidiMessageSequence sequence, short timeFormat, const Cell& cell)
{
    // Only a positive ticks-per-quarter format is ever divided by.
    if (sequence.getNumEvents() > 0 && timeFormat > 0 && timeFormat != MidiStackBuilder::stackTicksPerQuarter)
        MidiStackBuilder::rescaleTimestamps (sequence, (double) MidiStackBuilder::stackTicksPerQuarter / (double) timeFormat);
    // The loop region is converted at 480 ticks per quarter, so rescaling has to come first. With
    // a 960-tick file the factor is 0.5: an event at tick 1920 moves to 960, which is where a loop
    // starting at beat 2 begins.
    MidiStackBuilder::applyCellLoopRegion (sequence, cell, MidiStackBuilder::stackTicksPerQuarter);
    MidiStackBuilder::rechannelize (sequence, cell.assignedChannel);
    MidiStackBuilder::applyOctaveShift (sequence, cell.octaveOffset);
    return sequence;
}
} // namespace

juce::MidiMessageSequence MidiStackBuilder::mergeAllTracksFromMidiFile (const juce::MidiFile& file, short& timeFormat, bool forAudition,
                                                                       const juce::String& name)
{
    // Set before the check, so a caller also sees the non-positive format of a rejected file.
    timeFormat = file.getTimeFormat();
    if (timeFormat <= 0)
    {
        QuilloLog::write ("MidiStackBuilder: SMPTE time format not supported: " + name);
        return {};
    }

    // These point into the file's tracks, so the file must stay unchanged until the events have
    // been appended.
    std::vector<const juce::MidiMessage*> collected;
    for (int t = 0; t < file.getNumTracks(); ++t)
        if (const auto* track = file.getTrack (t))
            for (const auto* holder : *track)
                if (keepsEvent (holder->message, forAudition))
                    collected.push_back (&holder->message);

    juce::MidiMessageSequence merged;
    MidiEventOrder::appendInTimeOrder (std::move (collected), merged);
    // Links each note-on to its note-off within the new sequence.
    merged.updateMatchedPairs();
    return merged;
}

juce::MidiMessageSequence MidiStackBuilder::takeAllTracksFromMidiFile (juce::MidiFile& file, short& timeFormat, bool forAudition,
                                                                      const juce::String& name)
{
    // The merge rejects this format, writes the log line and reports the format, so the file is
    // left as it is.
    if (file.getTimeFormat() <= 0)
        return mergeAllTracksFromMidiFile (file, timeFormat, forAudition, name);

    // The first pass only counts. Nothing in the file changes until every reason to fall back to
    // the copying merge has been ruled out, so that merge always finds all events in place.
    int keptTrack = -1, dropped = 0;
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto& track = *file.getTrack (t);
        int kept = 0, droppedHere = 0;
        bool ordered = true;
        for (int i = 0; i < track.getNumEvents(); ++i)
        {
            // Dropped events take part in the order check too, so one out of place is enough to
            // choose the copying merge.
            ordered = ordered && (i == 0 || track.getEventTime (i) >= track.getEventTime (i - 1));
            ++(keepsEvent (track.getEventPointer (i)->message, forAudition) ? kept : droppedHere);
        }
        // A track without kept events, such as one with only tempo events, does not stop another
        // track from being moved, and its events do not count towards the limit.
        if (kept == 0)
            continue;
        // Events from two tracks must be interleaved by time, and an unordered track must be
        // sorted; a plain swap does neither.
        if (keptTrack >= 0 || ! ordered)
            return mergeAllTracksFromMidiFile (file, timeFormat, forAudition, name);
        keptTrack = t;
        dropped = droppedHere;
    }
    // This also covers a file with nothing to keep, for which the merge returns an empty sequence.
    if (keptTrack < 0 || dropped > maxDroppedInPlace)
        return mergeAllTracksFromMidiFile (file, timeFormat, forAudition, name);

    timeFormat = file.getTimeFormat();
    // The file owns its tracks as non-const objects; only the accessor is const.
    auto& track = const_cast<juce::MidiMessageSequence&> (*file.getTrack (keptTrack));
    juce::MidiMessageSequence merged;
    // The swap leaves the file's track empty, ready to take back what the merge drops. From a
    // track with 100 kept and 2 dropped events, the result ends with the 100 and the file's track
    // with the 2.
    merged.swapWith (track);
    if (dropped > 0)
    {
        // The dropped events are copied back before the loop below deletes them from the result.
        for (const auto* holder : merged) // in order, so each is appended
            if (! keepsEvent (holder->message, forAudition))
                track.addEvent (holder->message);
        // Runs backwards so that a deletion does not shift the indices still to be visited.
        for (int i = merged.getNumEvents(); --i >= 0;)
            if (! keepsEvent (merged.getEventPointer (i)->message, forAudition))
                merged.deleteEvent (i, false);
    }
    merged.updateMatchedPairs();
    return merged;
}

// Lets a caller parse once and pass the file to the overloads that take a juce::MidiFile. False
// covers an empty cell, an unusable path and a failed load alike.
bool MidiStackBuilder::parseCellFile (const Cell& cell, juce::MidiFile& midiFile)
{
    const auto file = readableCellFile (cell);
    return file != juce::File() && MidiFileLoader::load (file, midiFile, true).ok;
}

juce::MidiMessageSequence MidiStackBuilder::readAndMergeAllTracks (const juce::File& file, short& timeFormat)
{
    return readAndMerge (file, timeFormat, false);
}

juce::MidiMessageSequence MidiStackBuilder::readAndMergeAllTracksForAudition (const juce::File& file, short& timeFormat)
{
    return readAndMerge (file, timeFormat, true);
}

juce::MidiMessageSequence MidiStackBuilder::processCell (const Cell& cell)
{
    const auto file = readableCellFile (cell);
    if (file == juce::File())
        return {};
    short timeFormat = (short) stackTicksPerQuarter;
    auto merged = readAndMergeAllTracks (file, timeFormat);
    return finishCell (std::move (merged), timeFormat, cell);
}

// Copies events out of the const file, so the same parsed file can serve further calls.
juce::MidiMessageSequence MidiStackBuilder::processCell (const Cell& cell, const juce::MidiFile& midiFile)
{
    if (! cellNamesAFile (cell))
        return {};
    short timeFormat = (short) stackTicksPerQuarter;
    auto merged = mergeAllTracksFromMidiFile (midiFile, timeFormat, false, fileNameOfPath (cell.filePath));
    return finishCell (std::move (merged), timeFormat, cell);
}

juce::MidiMessageSequence MidiStackBuilder::readCellPreservingChannels (const Cell& cell, short& timeFormat)
{
    return readCellRegion (cell, timeFormat, false);
}

juce::MidiMessageSequence MidiStackBuilder::readCellPreservingProgramsForAudition (const Cell& cell, short& timeFormat)
{
    return readCellRegion (cell, timeFormat, true);
}

juce::MidiMessageSequence MidiStackBuilder::readCellPreservingProgramsForAudition (const Cell& cell, short& timeFormat, const juce::MidiFile& midiFile)
{
    return cellRegionOf (cell, timeFormat, [&] { return mergeAllTracksFromMidiFile (midiFile, timeFormat, true, fileNameOfPath (cell.filePath)); });
}

// Can move the events out of midiFile, so the file should not be used for another read of the cell
// afterwards.
juce::MidiMessageSequence MidiStackBuilder::takeCellPreservingProgramsForAudition (const Cell& cell, short& timeFormat, juce::MidiFile& midiFile)
{
    return cellRegionOf (cell, timeFormat, [&] { return takeAllTracksFromMidiFile (midiFile, timeFormat, true, fileNameOfPath (cell.filePath)); });
}
