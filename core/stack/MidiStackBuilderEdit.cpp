// In-place edits of stack sequences: time scale, channel, loop region, octave, repetition.
#include "core/stack/MidiStackBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace
{
// The controller state at the loop start: per channel the last program, volume, pan and sustain before it.
void addStateBefore (const juce::MidiMessageSequence& source, double start, juce::MidiMessageSequence& target)
{
    // The kinds index the array below. Each map is keyed by channel, and a later event overwrites
    // an earlier one.
    enum Kind { program, volume, pan, sustain };
    std::array<std::map<int, juce::MidiMessage>, 4> last;

    for (const auto* holder : source)
    {
        const auto& m = holder->message;
        // An event exactly at the start is left to the region loop, which would otherwise add it a
        // second time.
        if (m.getTimeStamp() >= start)
            continue;
        if (m.isProgramChange())
            last[program][m.getChannel()] = m;
        else if (m.isControllerOfType (7))
            last[volume][m.getChannel()] = m;
        else if (m.isControllerOfType (10))
            last[pan][m.getChannel()] = m;
        else if (m.isControllerOfType (64))
            last[sustain][m.getChannel()] = m;
    }

    // The negative time adjustment puts each event at tick 0. They enter the region before its
    // notes, so at equal times they stay ahead of them.
    for (const auto& kind : last)
        for (const auto& [channel, message] : kind)
            target.addEvent (message, -message.getTimeStamp());
}
} // namespace

int MidiStackBuilder::firstChannelOf (const juce::MidiMessageSequence& sequence)
{
    // Meta events and sysex report channel 0 and are passed over.
    for (const auto* holder : sequence)
        if (holder->message.getChannel() > 0)
            return holder->message.getChannel();
    return 1;
}

double MidiStackBuilder::wholeBarsAtLeastOne (double ticks)
{
    // 1920 ticks stay 1920, 1921 become 3840, and 0 becomes 1920.
    return std::max (barTicks, std::ceil (ticks / barTicks) * barTicks);
}

void MidiStackBuilder::rescaleTimestamps (juce::MidiMessageSequence& sequence, double factor)
{
    for (auto* holder : sequence)
        holder->message.setTimeStamp (holder->message.getTimeStamp() * factor);
}

void MidiStackBuilder::rechannelize (juce::MidiMessageSequence& sequence, int channel)
{
    // Out-of-range channels go to the nearest valid one, so 0 becomes 1.
    const auto target = std::clamp (channel, 1, 16);
    for (auto* holder : sequence)
        if (holder->message.getChannel() > 0)
            holder->message.setChannel (target);
}

void MidiStackBuilder::applyCellLoopRegion (juce::MidiMessageSequence& sequence, const MidiStack::Cell& cell, int ticksPerQuarter)
{
    // A loop length of zero or less means no region: the sequence stays as it is.
    if (ticksPerQuarter <= 0 || cell.loopLenBeats <= 0.0 || sequence.getNumEvents() == 0)
        return;

    // At 480 ticks, a start of 4 beats and a length of 8 give the range 1920 to 5760.
    const auto start = cell.loopStartBeats * ticksPerQuarter;
    const auto end = start + cell.loopLenBeats * ticksPerQuarter;

    // The loop below finds note lengths through these links, so they must be current.
    sequence.updateMatchedPairs();

    juce::MidiMessageSequence region;
    addStateBefore (sequence, start, region);

    for (int i = 0; i < sequence.getNumEvents(); ++i)
    {
        const auto* holder = sequence.getEventPointer (i);
        const auto& m = holder->message;
        const auto time = m.getTimeStamp();

        // Note-offs, including note-ons with velocity 0, are written together with their notes
        // below.
        if (m.isNoteOff (true))
            continue;

        if (m.isNoteOn())
        {
            // A note without a note-off is held to the end of the region.
            const auto offTime = holder->noteOffObject != nullptr ? holder->noteOffObject->message.getTimeStamp() : end;
            if (offTime > start && time < end)
            {
                // The adjustment is added to the message's own time, hence the subtraction of
                // time. With a region starting at 1920, a note from 1800 to 2400 is cut to 0 to
                // 480.
                region.addEvent (m, std::max (time, start) - start - time);
                // The new note-off has time 0, so here the adjustment is the final position.
                region.addEvent (juce::MidiMessage::noteOff (m.getChannel(), m.getNoteNumber()), std::min (end, offTime) - start);
            }
        }
        else if (time >= start && time < end)
        {
            region.addEvent (m, -start);
        }
    }

    // Note-offs were added along with their notes, so order and links are settled once at the end.
    region.sort();
    region.updateMatchedPairs();
    sequence.swapWith (region);
}

void MidiStackBuilder::applyOctaveShift (juce::MidiMessageSequence& sequence, int octaves)
{
    if (octaves == 0)
        return;
    for (auto* holder : sequence)
    {
        auto& m = holder->message;
        // Note-on and note-off move by the same amount and stay a pair. Results stop at the MIDI
        // limits: note 120 one octave up gives 127, not 132.
        if (m.isNoteOn() || m.isNoteOff (true))
            m.setNoteNumber (std::clamp (m.getNoteNumber() + 12 * octaves, 0, 127));
    }
}

void MidiStackBuilder::loopToLength (juce::MidiMessageSequence& sequence, double targetTicks, double loopTicks)
{
    if (targetTicks <= 0.0 || sequence.getNumEvents() == 0)
        return;
    if (loopTicks <= 0.0)
    {
        const auto endTime = sequence.getEndTime();
        if (endTime <= 0.0)
            return;
        // Without a given loop length, the loop is the content rounded up to whole bars.
        loopTicks = wholeBarsAtLeastOne (endTime);
    }
    if (loopTicks >= targetTicks)
        return;

    // A copy of one pass, because the sequence itself grows while repetitions are added.
    std::vector<juce::MidiMessage> pass;
    for (const auto* holder : sequence)
        pass.push_back (holder->message);
    const auto channel = firstChannelOf (sequence);

    // A loop of 1920 with a target of 4800 repeats at 1920 and 3840; the last repetition takes
    // only events before tick 960 of the pass.
    for (double s = loopTicks; s < targetTicks; s += loopTicks)
    {
        // Silence hanging notes, pedal, controllers and bends before each repetition.
        const auto t = std::max (s - 1.0, 0.0);
        // The four resets sit in quarter-tick steps just before the repetition, at 1919 to 1919.75
        // for one starting at 1920, so they keep their order and come before its first event.
        sequence.addEvent (juce::MidiMessage::allNotesOff (channel), t);
        sequence.addEvent (juce::MidiMessage::controllerEvent (channel, 64, 0), t + 0.25);
        sequence.addEvent (juce::MidiMessage::controllerEvent (channel, 121, 0), t + 0.5);
        sequence.addEvent (juce::MidiMessage::pitchWheel (channel, 8192), t + 0.75);

        for (const auto& message : pass)
        {
            // Stopping at the first late event relies on the pass being in time order.
            if (message.getTimeStamp() + s >= targetTicks)
                break;
            sequence.addEvent (message, s);
        }
    }

    // A note-off is never earlier than its note-on, so dropping every late
    // event drops the note-offs of late notes too.
    for (int i = sequence.getNumEvents(); --i >= 0;)
        if (sequence.getEventPointer (i)->message.getTimeStamp() > targetTicks)
            sequence.deleteEvent (i, false);

    // Ends notes whose note-off lay past the target and was left out.
    sequence.addEvent (juce::MidiMessage::allNotesOff (channel), targetTicks);
    sequence.sort();
    sequence.updateMatchedPairs();
}
