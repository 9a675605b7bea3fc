/*
 * Moves the notes of a MIDI sequence onto a groove, in place. applySequence pairs and collects the
 * notes, then builds each new time from the time before the move: quantize, swing, template offset
 * and jitter are added up, scaled by lane strength and held inside the bounds. The times are
 * written into the sequence's own events, so sorting and pairing again have to come last.
 * jitterUnit hashes what identifies a note instead of drawing from a running generator, so the
 * order of the loop has no effect on the jitter.
 */
#include "core/grooves/GrooveProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

namespace
{
constexpr uint64_t golden = 0x9E3779B97F4A7C15ull; // the SplitMix64 increment

// A z of 0 comes out as 0, so callers add golden before the call.
uint64_t splitMix (uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t mixIn (uint64_t h, uint64_t v)
{
    const auto x = h ^ (v + golden + (h << 6) + (h >> 2));
    return splitMix (x + golden);
}

// Rounded to the nearest integer, halves away from zero, as a double.
double roundAway (double value)
{
    return std::round (value);
}

bool isOddStep (double value)
{
    const auto rounded = roundAway (value);
    // The sign is dropped first: fmod (-3.0, 2.0) is -1.0 and would fail the comparison with 1.0.
    return std::fmod (std::abs (rounded), 2.0) == 1.0;
}

struct CollectedNote
{
    juce::MidiMessageSequence::MidiEventHolder* on = nullptr;
    juce::MidiMessageSequence::MidiEventHolder* off = nullptr;
    double time = 0.0;
    int channel = 1;
    int noteNumber = 0;
    int duplicateIndex = 0;
};

std::vector<CollectedNote> collectNotes (juce::MidiMessageSequence& sequence)
{
    std::vector<CollectedNote> notes;
    // Identical earlier notes by channel, number and time, counted in one pass.
    std::map<std::tuple<int, int, double>, int> seen;
    for (auto* holder : sequence)
    {
        const auto& m = holder->message;
        if (! m.isNoteOn())
            continue;

        CollectedNote note { holder, holder->noteOffObject, m.getTimeStamp(), m.getChannel(), m.getNoteNumber(), 0 };
        // Post-increment: the first of several identical notes gets 0, the next 1, so stacked
        // notes are hashed apart.
        note.duplicateIndex = seen[{ note.channel, note.noteNumber, note.time }]++;
        notes.push_back (note);
    }
    return notes;
}
} // namespace

double GrooveProcessor::jitterUnit (int64_t seed, int channel, int noteNumber, double time, int duplicateIndex)
{
    uint64_t timeBits;
    std::memcpy (&timeBits, &time, sizeof timeBits);

    auto h = splitMix ((uint64_t) seed + golden);
    h = mixIn (h, (uint64_t) (int64_t) channel);
    h = mixIn (h, (uint64_t) (int64_t) noteNumber);
    h = mixIn (h, timeBits);
    h = mixIn (h, (uint64_t) (int64_t) duplicateIndex);
    // The top 53 bits fit a double exactly; 0 maps to -1 and 2^53 - 1 to 1, so both ends can
    // occur.
    return (double) (h >> 11) / 9007199254740991.0 * 2.0 - 1.0;
}

void GrooveProcessor::applySequence (juce::MidiMessageSequence& sequence, const GrooveParams& params, int ticksPerQuarter)
{
    if (ticksPerQuarter <= 0 || ! params.enabled || sequence.getNumEvents() == 0)
        return;

    const auto swing = std::clamp (params.swing, 0, 100) / 100.0;
    const auto timing = std::clamp (params.timing, 0, 130) / 100.0;
    const auto velocityShare = std::clamp (params.velocity, 0, 100) / 100.0;
    const auto randomShare = std::clamp (params.random, 0, 100) / 100.0;
    const auto quantize = std::clamp (params.quantize, 0, 100) / 100.0;

    const auto grid = GrooveBaseInfo::stepTicks (params.base, ticksPerQuarter);
    const auto& groove = params.grooveTemplate;
    const auto templateStep = GrooveBaseInfo::stepTicks ((int) groove.base, ticksPerQuarter);
    const bool useTemplate = groove.isUsable() && templateStep > 0.0;

    sequence.updateMatchedPairs();
    const auto notes = collectNotes (sequence);

    const auto lastTime = sequence.getEndTime();
    const auto endBound = std::ceil (lastTime / ticksPerQuarter) * ticksPerQuarter;

    for (const auto& note : notes)
    {
        const auto b = note.time;
        const auto lane = params.laneStrength[(size_t) std::clamp (note.noteNumber, 0, 127)];
        const auto g = std::min<int> (lane, 100) / 100.0;

        const auto c = b + quantize * (roundAway (b / grid) * grid - b);
        // Odd steps come late by up to a third of a step: grid 120 and swing 50 give 20 ticks.
        const auto s = isOddStep (c / grid) ? swing * grid / 3.0 : 0.0;

        double t = 0.0;
        if (useTemplate)
        {
            const auto length = (int64_t) groove.lengthSteps;
            const auto index = (int64_t) roundAway (c / templateStep);
            // The second modulo keeps k in range for negative steps: index -1 with length 16 gives
            // 15.
            const auto k = ((index % length) + length) % length;
            if (k < (int64_t) groove.steps.size())
            {
                const auto& step = groove.steps[(size_t) k];
                t = timing * step.offset;
                if (velocityShare > 0.0)
                {
                    auto& m = note.on->message;
                    // Velocity 100 with step.vel 1.5, full share and lane strength 50 gives 125.
                    const auto scaled = m.getVelocity() * (1.0 + ((double) step.vel - 1.0) * velocityShare * g);
                    // The lower bound is 1 because a note-on with velocity 0 counts as a note-off.
                    const auto velocity = (juce::uint8) std::clamp<double> (roundAway (scaled), 1.0, 127.0);
                    const auto stamp = m.getTimeStamp();
                    m = juce::MidiMessage::noteOn (m.getChannel(), m.getNoteNumber(), velocity);
                    // The new message starts with time 0, so the old stamp has to be put back.
                    m.setTimeStamp (stamp);
                }
            }
        }

        const auto r = randomShare > 0.0 ? randomShare * jitterUnit (params.seed, note.channel, note.noteNumber, b, note.duplicateIndex) * ticksPerQuarter / 16.0
                                         : 0.0;

        auto n = std::max (0.0, c + s + t + r);
        if (g < 1.0)
            n = b + (n - b) * g;
        // A note from before the bound must not land on or past it: with 1920 as the bound, 1930
        // becomes 1919, but never earlier than the note's own old time.
        if (n >= endBound && b < endBound)
            n = std::max (endBound - 1.0, b);
        if (! std::isfinite (n))
            n = b;

        const auto move = n - b;
        note.on->message.setTimeStamp (n);
        // The note-off takes the same move, which keeps the length unless the end bound cuts it.
        if (note.off != nullptr)
            note.off->message.setTimeStamp (std::min (note.off->message.getTimeStamp() + move, endBound));
    }

    sequence.sort();
    sequence.updateMatchedPairs();
}
