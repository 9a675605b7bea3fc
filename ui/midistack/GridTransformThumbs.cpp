/*
 * Turns copies of grid cells into note patterns with key shift and chord fit applied, away from
 * the message thread. The anchor cell is read first, because its chords are what the other cells
 * are fitted to. Each cell is then parsed, shifted, fitted and reduced to a pattern. The job polls
 * its flags between cells and posts the finished run back as one result.
 */
#include "ui/midistack/GridTransformThumbs.h"

#include "core/chords/ChordFitData.h"
#include "core/chords/ChordFitProcessor.h"
#include "core/midi/MidiFileTimeSignature.h"
#include "core/midi/NotePatternExtractor.h"
#include "core/stack/MidiStackBuilder.h"
#include "ui/session/WindowWorkers.h"

namespace quillo::ui::gridjobs
{
bool runTransforms (const std::vector<TransformCell>& cells, const quillo::master::AnchorResolution& anchor,
                    const std::function<bool()>& cancelled, TransformRun& out)
{
    if (cancelled())
        return false;
    out.anchorRow = anchor.found ? anchor.row : -1;
    std::optional<MidiAlgorithms::ChordFitData> chords;
    if (anchor.found)
    {
        auto sequence = MidiStackBuilder::processCell (anchor.cell);
        // The anchor is shifted before its chords are read, so the other rows are fitted to the
        // chords as they will sound.
        if (anchor.keyShift.enabled)
            KeyShiftProcessor::applySequence (sequence, anchor.keyShift);
        sequence.updateMatchedPairs();
        auto data = MidiAlgorithms::ChordFitData::fromSequence (sequence, 480, juce::File (anchor.cell.filePath).getFileName());
        // Without a usable chord the optional stays empty. The cells are then still key shifted
        // but not fitted.
        if (! data.chords.empty() && data.hasChordWithDistinctPitchClasses())
            chords = std::move (data);
    }
    out.anchorHasChords = chords.has_value();

    for (const auto& info : cells)
    {
        // Polled once per cell, so a cancelled run finishes at most the cell in hand. Results
        // gathered so far stay in the output, and the caller has to drop them on false.
        if (cancelled())
            return false;
        juce::MidiFile file;
        // A file that cannot be parsed yields no result for its cell, and the run goes on with the
        // others.
        if (! MidiStackBuilder::parseCellFile (info.cell, file))
            continue;
        const double beatsPerBar = midiFileBeatsPerBar (file);
        auto sequence = MidiStackBuilder::processCell (info.cell, file);
        if (sequence.getNumEvents() == 0)
            continue;
        // Starting values that are crossed on purpose: if no note-on is found, lowest stays above
        // highest and the widening below is skipped.
        int lowest = 127, highest = 0;
        for (const auto* event : sequence)
            if (event->message.isNoteOn())
            {
                lowest = std::min (lowest, event->message.getNoteNumber());
                highest = std::max (highest, event->message.getNoteNumber());
            }
        if (info.keyShift.enabled)
            KeyShiftProcessor::applySequence (sequence, info.keyShift);
        // Chord fit comes after key shift, in the same key as the shifted anchor chords.
        if (chords.has_value() && info.applyChordFit)
            sequence = MidiAlgorithms::ChordFitProcessor::applyChordFit (sequence, *chords, MidiAlgorithms::ChordMappingMode::Nearest,
                                                                         480, true, true);
        // The transforms may have changed the events, so note-ons and note-offs are paired again
        // before note lengths are read.
        sequence.updateMatchedPairs();
        auto pattern = std::make_shared<NotePattern> (NotePatternExtractor::fromSequence (sequence, 480));
        pattern->beatsPerBar = beatsPerBar;
        if (pattern->notes.empty())
            continue;
        // The pitch range covers the notes before and after the transforms. A source of 60 to 72
        // shifted to 57 to 69 gives a range of 57 to 72.
        if (lowest <= highest)
        {
            pattern->lowestPitch = std::min (pattern->lowestPitch, lowest);
            pattern->highestPitch = std::max (pattern->highestPitch, highest);
        }
        out.results.push_back ({ info.row, info.column, std::move (pattern) });
    }
    return true;
}

void startTransforms (WindowWorkers::Lane& lane, std::shared_ptr<std::atomic<bool>> windowLifetime, std::shared_ptr<std::atomic<bool>> cancel,
                      std::shared_ptr<std::atomic<bool>> destroyed, std::vector<TransformCell> cells, quillo::master::AnchorResolution anchor,
                      std::function<void (TransformRun)> onDone)
{
    lane.addJob ([windowLifetime, cancel, destroyed, cells = std::move (cells), anchor = std::move (anchor), onDone = std::move (onDone)] {
        TransformRun run;
        if (! runTransforms (cells, anchor, [&] { return cancel->load() || destroyed->load(); }, run))
            return;
        WindowWorkers::postIfAlive ({ windowLifetime, cancel, destroyed },
                                    [onDone, run = std::move (run)]() mutable { onDone (std::move (run)); });
    });
}
} // namespace quillo::ui::gridjobs
