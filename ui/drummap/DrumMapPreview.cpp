/*
 * Computes a drum-map preview in stages, with free functions that keep nothing between calls.
 * readSource yields a sequence with its timing, applyRows maps a copy of it, and analyse takes an
 * unmapped sequence plus a map and octave shift such as applyRows returns. Ticks per quarter note
 * travel beside the sequence because event times are in ticks.
 */
#include "ui/drummap/DrumMapPreview.h"

#include "core/midi/MidiFileTimeSignature.h"
#include "core/midi/NotePatternExtractor.h"
#include "core/stack/MidiStackBuilder.h"

#include <cmath>

namespace quillo::ui::DrumMapPreview
{
Source readSource (const juce::String& path)
{
    Source source;
    MidiStack::Cell cell;
    cell.state = MidiStack::Cell::Filled;
    cell.filePath = path;
    source.ppq = 480;
    source.sequence = MidiStackBuilder::readCellPreservingProgramsForAudition (cell, source.ppq);
    const auto [numerator, denominator] = midiFileTimeSignature (juce::File (path));
    // A 6/8 file gives 6 * 4 / 8 = 3 quarter-note beats. A zero denominator gives 0 here, which
    // then falls back to 4.
    const double perBar = denominator != 0 ? (double) numerator * 4.0 / (double) denominator : 0.0;
    source.beatsPerBar = std::isfinite (perBar) && perBar > 0.0 ? perBar : 4.0;
    return source;
}

std::optional<NotePattern> patternOf (const juce::MidiMessageSequence& sequence, short ppq, double beatsPerBar)
{
    if (sequence.getNumEvents() == 0 || ppq <= 0)
        return std::nullopt;
    auto pattern = NotePatternExtractor::fromSequence (sequence, ppq);
    pattern.beatsPerBar = beatsPerBar;
    return pattern;
}

Mapped applyRows (const juce::MidiMessageSequence& source, const std::vector<DrumMapProcessor::DrumMapRow>& rows)
{
    Mapped mapped;
    mapped.sequence = source; // the copy constructor relinks note-offs inside the copy
    mapped.map = DrumMapProcessor::Parser::toPlaybackMap (rows);
    // The shift has to be read while the copy still holds the source's notes, before the mapping
    // rewrites them.
    mapped.octaveShift = DrumMapProcessor::detectOctaveShift (mapped.sequence);
    DrumMapProcessor::applyDrumMapping (mapped.sequence, mapped.map, mapped.octaveShift, true);
    // updateMatchedPairs searches forward from each note-on for its note-off, so the events must
    // be in time order first.
    mapped.sequence.sort();
    mapped.sequence.updateMatchedPairs();
    return mapped;
}

Steps analyse (const juce::MidiMessageSequence& source, short ppq, const DrumMapProcessor::PlaybackMap& map,
               int octaveShift, double axisBeats)
{
    Steps result;
    struct NoteEvent
    {
        int key;
        double beat;
        juce::uint8 velocity;
    };
    std::vector<NoteEvent> events;
    for (const auto* holder : source)
    {
        const auto& m = holder->message;
        if (! m.isNoteOn())
            continue;
        const int note = m.getNoteNumber();
        int key = DrumMapProcessor::resolveMappedSourceKey (note, map, octaveShift, true);
        // Only a positive shift is taken off: an unmapped note 48 with shift 12 is filed under key
        // 36.
        if (key < 0)
            key = octaveShift > 0 ? juce::jlimit (0, 127, note - octaveShift) : note;
        const double beat = ppq >= 1 ? m.getTimeStamp() / ppq : 0.0;
        events.push_back ({ key, beat, m.getVelocity() });
        result.usedKeys.insert (key);
    }
    // usedKeys is already complete here, so an axis of zero, below zero or NaN loses only the
    // steps.
    if (events.empty() || ! (axisBeats > 0.0))
        return result;
    for (const auto& e : events)
    {
        // On a 16-beat axis, beat 4 gives 4 / 16 * 32 = step 8.
        const int step = juce::jlimit (0, 31, (int) std::floor (e.beat / axisBeats * 32.0));
        auto [entry, added] = result.steps.try_emplace (e.key);
        if (added)
            entry->second.fill (0);
        entry->second[(size_t) step] = std::max (entry->second[(size_t) step], e.velocity);
    }
    return result;
}

int playStep (bool playing, float position, double axisBeats)
{
    if (! playing || position < 0.0f || ! (axisBeats > 0.0))
        return -1;
    // The position is a fraction of the axis: 0.5 is step 16, and 1.0 would be 32, so it is held
    // at 31.
    return juce::jlimit (0, 31, (int) std::floor (position * 32.0f));
}

juce::String previewFileName (bool hasRecord, juce::int64 libraryId)
{
    return hasRecord && libraryId >= 0 ? "drummap_preview_" + juce::String (libraryId) + ".mid" : "drummap_preview.mid";
}

bool writePreviewFile (const juce::File& file, const juce::MidiMessageSequence& sequence, short ppq)
{
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ppq);
    midi.addTrack (sequence);
    bool written = false;
    {
        juce::FileOutputStream out (file, 16384);
        written = out.openedOk() && midi.writeTo (out, 1);
        // Up to 16384 bytes may still be buffered, so a full disk can show only after this flush.
        // The scope then closes the stream before a failed file is deleted.
        out.flush();
        written = written && ! out.getStatus().failed();
    }
    if (! written)
        file.deleteFile();
    return written;
}
} // namespace quillo::ui::DrumMapPreview
