/*
 * Measures how far the notes of a performance lie from a step grid and how hard they are struck,
 * and turns that into a groove template. Each file reader first brings its source into one MIDI
 * sequence with a known tick resolution, then passes it to the shared extraction, which averages
 * the notes step by step. For donor files the extension decides which reader runs. Nothing is kept
 * between calls.
 */
#include "core/grooves/GrooveImport.h"

#include "core/midi/MidiFileLoader.h"
#include "core/midi/MidiFileTimeSignature.h"
#include "core/stack/MidiStackBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// A note-on as its nearest grid step and its signed distance from that step in ticks, negative
// when early.
struct KeptNote
{
    int64_t step = 0;
    double offset = 0.0;
    int velocity = 0;
};

struct Bucket
{
    double offsetSum = 0.0;
    double velocitySum = 0.0;
    int count = 0;
};

// What a file-based extraction gives when nothing usable came out.
GrooveTemplate orEmpty (GrooveTemplate groove)
{
    return groove.isUsable() ? groove : GrooveTemplate();
}
} // namespace

// 6/8 gives 6 * 4 / 8 = 3, 7/8 gives 3.5 and rounds to 4, 1/16 gives 0.25 and rounds to 0. A zero
// denominator makes the quotient infinite or NaN, which the finite check catches; the cap keeps
// the conversion to int in range.
int GrooveImport::roundedBeatsPerBar (int numerator, int denominator)
{
    const auto value = (double) numerator * 4.0 / (double) denominator;
    if (! std::isfinite (value) || value <= 0.0)
        return 4;
    return (int) std::min (std::round (value), 1024.0);
}

int GrooveImport::beatsPerBarFor (int numerator, int denominator)
{
    const auto beats = roundedBeatsPerBar (numerator, denominator);
    return beats > 0 ? beats : 4;
}

// Snaps every note-on to its nearest step, whatever its channel or pitch, folds the steps onto one
// to four bars and averages the notes that meet on a step. Input it cannot use returns a template
// that has the asked base but no steps filled in.
GrooveTemplate GrooveImport::extractFromSequence (const juce::MidiMessageSequence& sequence, GrooveBase base, int ticksPerQuarter, int beatsPerBar)
{
    GrooveTemplate groove;
    groove.base = base;
    if (ticksPerQuarter <= 0 || beatsPerBar <= 0 || sequence.getNumEvents() == 0)
        return groove;

    const auto stepLength = GrooveBaseInfo::stepTicks (base, ticksPerQuarter);

    std::vector<KeptNote> kept;
    int64_t largestStep = 0;
    double velocitySum = 0.0;
    for (const auto* holder : sequence)
    {
        const auto& m = holder->message;
        if (! m.isNoteOn())
            continue;
        const auto tick = m.getTimeStamp();
        // At 480 ticks per quarter a 1/16 step is 120 ticks: a note at 250 goes to step 2 with
        // offset 10, one at 230 to step 2 with offset -10. A time before zero counts to step 0 and
        // keeps its negative offset.
        const auto step = std::max<int64_t> (0, (int64_t) std::round (tick / stepLength));
        kept.push_back ({ step, tick - (double) step * stepLength, m.getVelocity() });
        largestStep = std::max (largestStep, step);
        velocitySum += m.getVelocity();
    }
    // Also keeps the mean velocity below from dividing by zero.
    if (kept.empty())
        return groove;

    const auto stepsPerBar = std::max<int64_t> (1, (int64_t) std::round (ticksPerQuarter * (double) beatsPerBar / stepLength));
    // Rounds up to whole bars and stops at four. With 16 steps per bar a last step of 20 gives 16
    // * (20 / 16 + 1) = 32; a last step of 100 gives 112, cut to 64.
    const auto length = std::clamp<int64_t> (stepsPerBar * (largestStep / stepsPerBar + 1), stepsPerBar, 4 * stepsPerBar);
    groove.lengthSteps = (int) length;
    groove.steps.assign ((size_t) length, {});

    // Notes beyond four bars fold back onto the template.
    std::vector<Bucket> buckets ((size_t) length);
    for (const auto& note : kept)
    {
        auto& bucket = buckets[(size_t) (note.step % length)];
        bucket.offsetSum += note.offset;
        bucket.velocitySum += note.velocity;
        ++bucket.count;
    }

    const auto meanVelocity = velocitySum / (double) kept.size();
    for (size_t i = 0; i < buckets.size(); ++i)
    {
        const auto& bucket = buckets[i];
        // A step no note fell on keeps the default offset and velocity.
        if (bucket.count == 0)
            continue;
        groove.steps[i].offset = bucket.offsetSum / bucket.count;
        // Velocity is stored relative to the mean of all notes, so the template carries accents
        // and not loudness: a step averaging 96 against a mean of 80 gives 1.2.
        const auto ratio = meanVelocity > 0.0 ? (bucket.velocitySum / bucket.count) / meanVelocity : 1.0;
        groove.steps[i].vel = (float) std::clamp (ratio, 0.25, 4.0);
    }
    return groove;
}

GrooveTemplate GrooveImport::extractFromMidiFile (const juce::File& file, GrooveBase base, int targetTicksPerQuarter)
{
    juce::MidiFile midi;
    if (targetTicksPerQuarter <= 0 || ! MidiFileLoader::load (file, midi, true).ok || midi.getTimeFormat() <= 0)
        return {};

    // Brings the file to the target resolution: from 960 to 480 ticks per quarter the scale is
    // 0.5, so tick 1920 becomes 960. All tracks then merge into one sequence and shape the groove
    // together.
    const auto scale = (double) targetTicksPerQuarter / (double) midi.getTimeFormat();
    juce::MidiMessageSequence all;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        if (const auto* track = midi.getTrack (t))
            for (const auto* holder : *track)
            {
                auto message = holder->message;
                message.setTimeStamp (message.getTimeStamp() * scale);
                all.addEvent (message);
            }
    all.sort();
    all.updateMatchedPairs();

    const auto [numerator, denominator] = midiFileTimeSignature (midi);
    return orEmpty (extractFromSequence (all, base, targetTicksPerQuarter, beatsPerBarFor (numerator, denominator)));
}

GrooveTemplate GrooveImport::extractFromAgrFile (const juce::File& file, GrooveBase base, int ticksPerQuarter)
{
    juce::MemoryBlock data;
    std::vector<AgrNote> notes;
    if (ticksPerQuarter <= 0 || ! file.existsAsFile() || ! file.loadFileAsData (data) || ! parseAgr (data, notes))
        return {};

    juce::MidiMessageSequence sequence;
    for (const auto& note : notes)
    {
        // At least 1, because a note-on with velocity 0 counts as a note-off and the extraction
        // would skip it. The uint8 type picks the noteOn overload that takes 0..127, not the float
        // one for 0..1.
        const auto velocity = (juce::uint8) std::clamp ((int) std::lround (note.velocity), 1, 127);
        const auto on = note.time * ticksPerQuarter;
        // Ends at least one tick after the start, so a note of zero length still has its note-off
        // behind its note-on.
        const auto off = std::max ((note.time + std::max (note.duration, 0.0)) * ticksPerQuarter, on + 1.0);
        // Times are in beats, so 1.5 becomes tick 720 at 480. One fixed pitch will do, since the
        // extraction does not look at it.
        sequence.addEvent (juce::MidiMessage::noteOn (1, 60, velocity), on);
        sequence.addEvent (juce::MidiMessage::noteOff (1, 60), off);
    }
    sequence.sort();
    sequence.updateMatchedPairs();
    return orEmpty (extractFromSequence (sequence, base, ticksPerQuarter, 4));
}

GrooveTemplate extractGrooveFromDonorFile (const juce::File& file, GrooveBase base)
{
    if (file.getFileExtension().removeCharacters (".").toLowerCase() == "agr")
        return GrooveImport::extractFromAgrFile (file, base, 480);

    // Wraps the path in a filled cell, the form in which the stack builder takes a file.
    MidiStack::Cell cell;
    cell.state = MidiStack::Cell::Filled;
    cell.filePath = file.getFullPathName();

    short timeFormat = 480;
    const auto sequence = MidiStackBuilder::readCellPreservingProgramsForAudition (cell, timeFormat);
    // SMPTE and zero divisions come back as empty sequences and never reach a division.
    if (sequence.getNumEvents() == 0 || timeFormat <= 0)
        return {};

    const auto [numerator, denominator] = midiFileTimeSignature (file);
    const auto beatsPerBar = GrooveImport::roundedBeatsPerBar (numerator, denominator);
    // The rounded value goes in unchanged, so a bar that rounds to 0 makes the extraction give up,
    // where extractFromMidiFile would go on with 4 beats.
    return orEmpty (GrooveImport::extractFromSequence (sequence, base, timeFormat, beatsPerBar));
}
