/*
 * Translates between JUCE sequences, where a note is two messages, and patterns, where it is one
 * event with a duration. Reading pairs each note-on with a later note-off and sets the notes left
 * open aside until all time signatures are known, since their end depends on the bar grid. Writing
 * splits the notes again, adds the other events and closes the track. Channels are 1-based in JUCE
 * and 0-based in the pattern, so both directions shift them by one.
 */
#include "core/midi/MidiConverter.h"

#include "core/midi/MidiFileTimeSignature.h"

#include <tuple>

#include "core/midi/MidiTempoMap.h"
#include "core/model/TickTime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace MidiAlgorithms
{
namespace
{
    // The bar line at or after target, walking bars from tick 0 through the
    // pattern's time signatures; a new signature also starts a new bar.
    int64_t barLineAtOrAfter (int64_t target, int ticksPerQuarter, const std::vector<TimeSignatureEvent>& signatures)
    {
        // Needs ticksPerQuarter above 0 and signatures in tick order. With 480 ticks, target 2000
        // and no signature, bars are 1920 long and the result is 3840. A 3/4 signature at 1920
        // stops the first jump there, then one bar of 1440 gives 3360.
        int64_t barLine = 0;
        int64_t barLength = 4 * (int64_t) ticksPerQuarter;
        size_t next = 0;

        for (;;)
        {
            while (next < signatures.size() && signatures[next].tick <= barLine)
            {
                const auto& ts = signatures[next];
                // A signature with a zero or negative part is passed over and the previous bar
                // length stays in force.
                if (ts.numerator > 0 && ts.denominator > 0)
                {
                    const auto length = (uint32_t) ts.numerator * 4u * (uint32_t) ticksPerQuarter / (uint32_t) ts.denominator;
                    // At least 1, because the length is a divisor below and the integer division
                    // above can give 0.
                    barLength = std::max<int64_t> (1, (int64_t) length);
                }
                ++next;
            }

            if (barLine >= target)
                return barLine;

            // Whole bars at once up to the target or the next signature, whichever
            // comes first: a bar-by-bar walk would crawl through long files.
            const auto barsToTarget = (target - barLine + barLength - 1) / barLength;
            const auto atTarget = barLine + barsToTarget * barLength;
            if (next < signatures.size() && (int64_t) signatures[next].tick < atTarget)
                barLine = signatures[next].tick;
            else
                barLine = atTarget;
        }
    }

    int noteEndSearch (const juce::MidiMessageSequence& sequence, int from, int pitch, int channel)
    {
        for (int j = from; j < sequence.getNumEvents(); ++j)
        {
            const auto& m = sequence.getEventPointer (j)->message;
            // The true argument also accepts a note-on with velocity 0, which MIDI treats as a
            // note-off.
            if (m.isNoteOff (true) && m.getNoteNumber() == pitch && m.getChannel() == channel)
                return j;
        }
        return -1;
    }
} // namespace

MidiPattern MidiConverter::fromJuce (const juce::MidiMessageSequence& sequence, int ticksPerQuarter)
{
    MidiPattern pattern;
    pattern.ticksPerQuarter = ticksPerQuarter;

    // Takes in every event, end-of-track included, so silence after the last note counts towards
    // the length.
    for (const auto* holder : sequence)
        pattern.lengthTicks = std::max (pattern.lengthTicks, truncateToTick (holder->message.getTimeStamp()));

    std::vector<size_t> openNotes;

    for (int i = 0; i < sequence.getNumEvents(); ++i)
    {
        const auto& m = sequence.getEventPointer (i)->message;
        const auto tick = truncateToTick (m.getTimeStamp());

        if (m.isNoteOn())
        {
            NoteEvent note;
            note.pitch = m.getNoteNumber();
            note.startTick = tick;
            note.velocity = m.getVelocity();
            note.channel = m.getChannel() - 1;

            const auto end = noteEndSearch (sequence, i + 1, m.getNoteNumber(), m.getChannel());
            if (end >= 0)
            {
                const auto endTick = (int64_t) truncateToTick (sequence.getEventPointer (end)->message.getTimeStamp());
                // A note-off on the same tick as its note-on still gives a duration of 1.
                note.durationTicks = saturateToInt (std::max<int64_t> (endTick - tick, 1));
            }
            else
            {
                // Keeps the index the note is about to get, not a pointer, because the vector may
                // reallocate as it grows.
                openNotes.push_back (pattern.notes.size());
            }

            // Index 9 is MIDI channel 10, the General MIDI drum channel.
            if (note.channel == 9)
                pattern.hasDrums = true;
            pattern.notes.push_back (note);
        }
        else if (m.isTempoMetaEvent())
        {
            const auto secondsPerQuarter = m.getTempoSecondsPerQuarterNote();
            // Half a second per quarter gives 60 / 0.5 = 120 bpm and 500000 microseconds. Keeping
            // the microseconds lets toJuce write the tempo back without going through bpm.
            if (secondsPerQuarter > 0.0)
                pattern.tempoEvents.push_back ({ tick, 60.0 / secondsPerQuarter, (int) std::lround (secondsPerQuarter * 1000000.0) });
            else
                pattern.tempoEvents.push_back ({ tick, 120.0 });
        }
        else if (m.isTimeSignatureMetaEvent())
        {
            TimeSignatureEvent ts;
            ts.tick = tick;
            std::tie (ts.numerator, ts.denominator) = timeSignatureOf (m);
            pattern.timeSignatures.push_back (ts);
        }
        else if (m.isController())
        {
            pattern.controlChanges.push_back ({ tick, m.getChannel() - 1, m.getControllerNumber(), m.getControllerValue() });
        }
    }

    for (const auto index : openNotes)
    {
        auto& note = pattern.notes[index];
        // Without a positive resolution there is no bar grid, and barLineAtOrAfter would divide by
        // zero.
        if (ticksPerQuarter <= 0)
        {
            note.durationTicks = 1;
            continue;
        }

        // One tick past the start at least, so a note starting on the final bar line aims for the
        // next one instead of getting no length.
        const auto target = std::max<int64_t> (pattern.lengthTicks, (int64_t) note.startTick + 1);
        const auto barLine = barLineAtOrAfter (target, ticksPerQuarter, pattern.timeSignatures);
        // With 480 ticks, a note at 1800 in a pattern that ends there runs to the bar line at 1920
        // and lasts 120. From tick 0 the same bar line would give 1920, which is cut to 480.
        note.durationTicks = (int) std::clamp<int64_t> (barLine - note.startTick, 1, ticksPerQuarter);
    }

    // Must stay after the loop above: openNotes holds positions in the unsorted notes.
    pattern.sortEvents();
    return pattern;
}

juce::MidiMessageSequence MidiConverter::toJuce (const MidiPattern& pattern)
{
    juce::MidiMessageSequence sequence;
    int64_t end = 0;

    for (const auto& note : pattern.notes)
    {
        const auto duration = std::max (1, note.durationTicks);
        const auto noteEnd = (int64_t) note.startTick + duration;
        sequence.addEvent (juce::MidiMessage::noteOn (note.channel + 1, note.pitch, (juce::uint8) (note.velocity & 0xff)), note.startTick);
        sequence.addEvent (juce::MidiMessage::noteOff (note.channel + 1, note.pitch, (juce::uint8) 0), (double) noteEnd);
        end = std::max (end, noteEnd);
    }
    for (const auto& tempo : pattern.tempoEvents)
    {
        // The stored microseconds win; bpm is converted only for events that have none.
        const auto microseconds = tempo.microsecondsPerQuarter > 0 ? tempo.microsecondsPerQuarter
                                                                     : MidiTempoMap::microsecondsPerQuarter (tempo.bpm, MidiTempoMap::Rounding::truncate);
        sequence.addEvent (juce::MidiMessage::tempoMetaEvent (microseconds), tempo.tick);
        end = std::max<int64_t> (end, tempo.tick);
    }
    for (const auto& ts : pattern.timeSignatures)
    {
        sequence.addEvent (juce::MidiMessage::timeSignatureMetaEvent (ts.numerator, ts.denominator), ts.tick);
        end = std::max<int64_t> (end, ts.tick);
    }
    for (const auto& cc : pattern.controlChanges)
    {
        sequence.addEvent (juce::MidiMessage::controllerEvent (cc.channel + 1, cc.controller, cc.value), cc.tick);
        end = std::max<int64_t> (end, cc.tick);
    }

    sequence.sort();
    sequence.updateMatchedPairs();
    // The later of the stored length and the last event, so trailing silence survives: notes
    // ending at 1440 in a pattern of 1920 put the end of track at 1920. Added last, it follows
    // other events at the same tick.
    sequence.addEvent (juce::MidiMessage::endOfTrack(), (double) std::max<int64_t> (pattern.lengthTicks, end));
    sequence.sort();
    return sequence;
}
} // namespace MidiAlgorithms
