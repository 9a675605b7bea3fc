/*
 * Detects the chords of a reference on a bar grid and moves the notes of a part onto them. For
 * fitting, applyChordFit converts each note-on's time to the reference's resolution, looks up the
 * chord there and lets mapNoteToChord choose the new pitch by mode. For detection, note events are
 * extracted, passed to MusicTheory::detectChords and widened to whole grid cells by quantize.
 * Extraction depends on matched note pairs, which the sequence overload of detectAndQuantizeChords
 * makes itself and the file overload expects.
 */
#include "core/chords/ChordFitProcessor.h"

#include "core/midi/MidiFileTimeSignature.h"

#include "core/theory/MusicTheory.h"
#include "core/theory/SnapToNearestPitchClass.h"
#include "core/model/TickTime.h"
#include "core/theory/PitchClassName.h"

#include "app/log/QuilloLog.h"
#include "core/theory/MusicTheoryTables.h"

#include <algorithm>
#include <set>

namespace MidiAlgorithms
{
namespace
{
    // The set drops duplicates and sorts, so 60, 64, 67 and 72 give 0, 4, 7.
    std::vector<int> distinctPitchClasses (const std::vector<int>& notes)
    {
        std::set<int> classes;
        for (const auto note : notes)
            classes.insert (pitchClassOf (note));
        return { classes.begin(), classes.end() };
    }

    // Both messages must get the same pitch, or the note-off would no longer end its note. Time,
    // channel and velocity are kept from the source. addEvent inserts by time stamp, so the
    // note-off may be added here, ahead of events that come before it.
    void addWithNoteOff (juce::MidiMessageSequence& out, const juce::MidiMessageSequence::MidiEventHolder& noteOn, int pitch)
    {
        auto on = noteOn.message;
        on.setNoteNumber (pitch);
        out.addEvent (on);
        if (noteOn.noteOffObject != nullptr)
        {
            auto off = noteOn.noteOffObject->message;
            off.setNoteNumber (pitch);
            out.addEvent (off);
        }
    }
} // namespace

juce::MidiMessageSequence ChordFitProcessor::applyChordFit (const juce::MidiMessageSequence& sequence, const ChordFitData& data,
                                                            ChordMappingMode mode, int sourcePpq, bool skipDrums, bool loopReference)
{
    // The reference tick is divided by the source resolution.
    if (data.chords.empty() || sourcePpq < 1)
        return sequence;

    // The fitting loop finds each note-off through its note-on, so the pairs are matched first, on
    // a copy because the input is const.
    auto source = sequence;
    source.updateMatchedPairs();

    // The detected scale is only logged. The mapping below works from the chord alone.
    if (mode == ChordMappingMode::ScaleAware)
    {
        const auto notes = extractNoteEventsFromSequence (source);
        if (! notes.empty())
        {
            const auto scale = MusicTheory::detectScale (notes);
            QuilloLog::write ("[ChordFit] Melody scale: " + pitchClassName (scale.root) + " " + scale.name);
        }
    }

    juce::MidiMessageSequence out;
    for (const auto* holder : source)
    {
        const auto& message = holder->message;
        if (message.isNoteOn())
        {
            // nullptr stands for a note that keeps its pitch: a skipped drum note, a reference
            // without length, or a time no chord covers.
            const auto* chord = [&]() -> const ChordInfo* {
                if (shouldExcludeChannel (message.getChannel() - 1, skipDrums) || data.loopLengthTicks < 1)
                    return nullptr;
                // Multiplying before dividing keeps the precision, and long long gives the product
                // room. Tick 960 at 960 per quarter note becomes 960 * 480 / 960 = 480 in a
                // reference at 480.
                const auto referenceTick = (long long) truncateToTick (message.getTimeStamp()) * data.ppq / sourcePpq;
                return data.getChordAtTick (truncateToTick ((double) referenceTick), loopReference);
            }();
            const auto pitch = message.getNoteNumber();
            addWithNoteOff (out, *holder, chord == nullptr ? pitch : mapNoteToChord (pitch, *chord, mode));
        }
        else if (! message.isNoteOff())
        {
            out.addEvent (message);
        }
        // Note-offs came with their note-ons; one that no note-on claims is dropped.
    }

    // The messages were added as copies without links between them, so the pairs are matched again
    // for the new pitches.
    out.updateMatchedPairs();
    return out;
}

int ChordFitProcessor::mapNoteToChord (int pitch, const ChordInfo& chord, ChordMappingMode mode)
{
    switch (mode)
    {
        // The note stays in its block of twelve, even if a root in the next block is closer: pitch
        // 60 with root 11 becomes 71, not 59.
        case ChordMappingMode::RootOnly:   return mapRootOnly (chord.root, pitch / 12);
        case ChordMappingMode::ScaleAware: return mapScaleAware (pitch, chord);
        case ChordMappingMode::Nearest:    return mapNearestNote (pitch, chord.notes);
    }
    // Reached only by a value that is none of the enumerators.
    return pitch;
}

int ChordFitProcessor::mapNearestNote (int pitch, const std::vector<int>& chordNotes)
{
    if (chordNotes.empty())
        return pitch;
    return snapToNearestPitchClass (pitch, distinctPitchClasses (chordNotes));
}

// Leaves chord tones and notes of a scale chosen from the chord's own notes alone, and snaps the
// rest to a chord tone.
int ChordFitProcessor::mapScaleAware (int pitch, const ChordInfo& chord)
{
    const auto pitchClass = pitchClassOf (pitch);
    const auto chordClasses = distinctPitchClasses (chord.notes);
    if (std::find (chordClasses.begin(), chordClasses.end(), pitchClass) != chordClasses.end())
        return pitch;

    // Without a known type or a third there is nothing to choose a scale by, so each remaining
    // note goes to the nearest chord tone.
    if (chord.type.containsIgnoreCase ("unknown") || chord.type == "5")
        return mapNearestNote (pitch, chord.notes);

    const auto root = pitchClassOf (chord.root);
    bool minorThird = false, majorThird = false, minorSeventh = false;
    for (const auto note : chord.notes)
    {
        const auto interval = (pitchClassOf (note) - root + 12) % 12;
        minorThird = minorThird || interval == 3;
        majorThird = majorThird || interval == 4;
        minorSeventh = minorSeventh || interval == 10;
    }

    // Six tones each: the sixth degree is always corrected.
    constexpr size_t sixth = 5;
    // The mixolydian steps serve a major third with a minor seventh, and chords with neither
    // third. A minor third takes precedence when both thirds are present.
    auto scale = ScaleSteps::withoutDegree (ScaleSteps::mixolydian, sixth);
    if (minorThird)
        scale = ScaleSteps::withoutDegree (ScaleSteps::naturalMinor, sixth);
    else if (majorThird && ! minorSeventh)
        scale = ScaleSteps::withoutDegree (ScaleSteps::major, sixth);

    // For a chord of 60, 64 and 67, pitch 62 has degree 2, which is in the scale, and stays. Pitch
    // 69 has degree 9, the removed sixth, and is snapped to one of the classes 0, 4, 7.
    const auto degree = (pitchClass - root + 12) % 12;
    if (std::find (scale.begin(), scale.end(), degree) != scale.end())
        return pitch;
    return snapToNearestPitchClass (pitch, chordClasses);
}

int ChordFitProcessor::mapRootOnly (int root, int octave)
{
    // Root 11 in octave 10 gives 131, above the MIDI range, and is limited to 127.
    const auto pitch = (long long) pitchClassOf (root) + (long long) octave * 12;
    return (int) std::clamp (pitch, 0LL, 127LL);
}

bool ChordFitProcessor::shouldExcludeChannel (int channel, bool skipDrums)
{
    return skipDrums && channel == 9;
}

std::vector<int> ChordFitProcessor::deriveScaleFromChordType (const juce::String& chordType)
{
    const auto type = chordType.toLowerCase();
    if (type.contains ("minor") || type == "m" || type.contains ("m7") || type.contains ("min"))
        return ScaleSteps::asList (ScaleSteps::naturalMinor);
    if (type.contains ("dim"))
        return ScaleSteps::asList (ScaleSteps::locrian);
    if (type.contains ("dom") || type == "7")
        return ScaleSteps::asList (ScaleSteps::mixolydian);
    // A suspended chord has no third to take from the scale.
    if (type.contains ("sus4") || type.contains ("sus2"))
        return ScaleSteps::withoutDegree (ScaleSteps::major, 2);
    // Names that match no test, such as "Major" or "5", end up here.
    return ScaleSteps::asList (ScaleSteps::major);
}

// Signatures in every track are looked at, not just the first, and a single 3/4 or 6/8 anywhere in
// the file is enough to fail.
bool ChordFitProcessor::validateTimeSignature (const juce::MidiFile& file)
{
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        for (const auto* holder : *file.getTrack (t))
        {
            if (! holder->message.isTimeSignatureMetaEvent())
                continue;
            const auto [numerator, denominator] = timeSignatureOf (holder->message);
            if (numerator != 4 || denominator != 4)
                return false;
        }
    }
    return true;
}

// The names are those stringToMode reads, so a mode turned into text and back is unchanged.
juce::String ChordFitProcessor::modeToString (ChordMappingMode mode)
{
    switch (mode)
    {
        case ChordMappingMode::RootOnly:   return "root";
        case ChordMappingMode::ScaleAware: return "scale";
        case ChordMappingMode::Nearest:    break;
    }
    return "nearest";
}

ChordMappingMode ChordFitProcessor::stringToMode (const juce::String& text)
{
    if (text == "scale")
        return ChordMappingMode::ScaleAware;
    if (text == "root")
        return ChordMappingMode::RootOnly;
    return ChordMappingMode::Nearest;
}
} // namespace MidiAlgorithms

namespace MidiAlgorithms
{
namespace
{
    NoteEvent noteEventOf (const juce::MidiMessageSequence::MidiEventHolder& holder)
    {
        const auto& message = holder.message;
        NoteEvent note;
        note.pitch = message.getNoteNumber();
        note.startTick = truncateToTick (message.getTimeStamp());
        // An unmatched note lasts 480 ticks whatever the resolution.
        note.durationTicks = holder.noteOffObject != nullptr
                                 ? truncateToTick (holder.noteOffObject->message.getTimeStamp() - message.getTimeStamp())
                                 : 480;
        note.velocity = message.getVelocity();
        note.channel = message.getChannel() - 1;
        return note;
    }

    // Appends without clearing, so extractNoteEvents can collect several tracks in one list. The
    // result is then ordered by track, not by time.
    void appendNoteEvents (const juce::MidiMessageSequence& sequence, std::vector<NoteEvent>& notes)
    {
        for (const auto* holder : sequence)
            if (holder->message.isNoteOn())
                notes.push_back (noteEventOf (*holder));
    }

    // Chords may overlap after widening: one from 0 to 2000 on a grid of 1920 covers 0 to 3840,
    // while the next, starting at 2000, begins at 1920.
    std::vector<ChordInfo> quantize (const std::vector<NoteEvent>& notes, int resolution, int beatsPerGrid)
    {
        // Both divide below: a resolution or grid below 1 gives no chords.
        if (notes.empty() || resolution < 1 || beatsPerGrid < 1)
            return {};

        const auto grid = (long long) resolution * beatsPerGrid;
        std::vector<ChordInfo> quantized;
        for (const auto& chord : MusicTheory::detectChords (notes, resolution))
        {
            const auto start = (long long) chord.startTick;
            const auto first = start / grid;
            // Rounds the end up to the next grid line, as first rounds the start down. With a grid
            // of 1920, a chord at 1900 lasting 200 gives first 0 and last 4019 / 1920 = 2, so it
            // covers 0 to 3840. A chord of zero length on a grid line would get no cell, hence the
            // minimum of one grid below.
            const auto last = (start + grid - 1 + chord.durationTicks) / grid;
            const auto quantizedStart = truncateToTick ((double) (first * grid));
            const auto quantizedLength = truncateToTick ((double) std::max ((last - first) * grid, grid));

            if (! quantized.empty())
            {
                auto& previous = quantized.back();
                // The earlier chord is lengthened only if it ends exactly where this one starts.
                // It keeps its own notes, and those of the later chord are dropped.
                if (pitchClassOf (previous.root) == pitchClassOf (chord.root) && previous.type == chord.type
                    && (long long) previous.startTick + previous.durationTicks == quantizedStart)
                {
                    previous.durationTicks = truncateToTick ((double) previous.durationTicks + quantizedLength);
                    continue;
                }
            }

            auto entry = chord;
            entry.startTick = quantizedStart;
            entry.durationTicks = quantizedLength;
            quantized.push_back (std::move (entry));
        }
        return quantized;
    }
} // namespace

std::vector<NoteEvent> ChordFitProcessor::extractNoteEvents (const juce::MidiFile& file)
{
    std::vector<NoteEvent> notes;
    for (int t = 0; t < file.getNumTracks(); ++t)
        appendNoteEvents (*file.getTrack (t), notes);
    return notes;
}

std::vector<NoteEvent> ChordFitProcessor::extractNoteEventsFromSequence (const juce::MidiMessageSequence& sequence)
{
    std::vector<NoteEvent> notes;
    appendNoteEvents (sequence, notes);
    return notes;
}

std::vector<ChordInfo> ChordFitProcessor::detectAndQuantizeChords (const juce::MidiFile& midiFile, int beatsPerGrid)
{
    return quantize (extractNoteEvents (midiFile), midiFile.getTimeFormat(), beatsPerGrid);
}

std::vector<ChordInfo> ChordFitProcessor::detectAndQuantizeChords (const juce::MidiMessageSequence& sequence, int ppq, int beatsPerGrid)
{
    // Unmatched notes would all be read as 480 ticks long, so the pairs are matched on a copy
    // before extraction.
    auto paired = sequence;
    paired.updateMatchedPairs();
    return quantize (extractNoteEventsFromSequence (paired), ppq, beatsPerGrid);
}
} // namespace MidiAlgorithms
