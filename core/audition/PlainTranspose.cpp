/*
 * Shifts note numbers in place and tests whether all the notes sit on the drum channel. Other
 * messages neither move nor affect the test.
 */
#include "core/audition/PlainTranspose.h"

#include <algorithm>
#include <cstdint>

namespace
{
// JUCE numbers channels from 1 to 16, so this is compared directly with getChannel().
constexpr int drumChannel = 10;
}

void PlainTranspose::apply (juce::MidiMessageSequence& sequence, int semitones, bool transposeDrums)
{
    if (semitones == 0 || sequence.getNumEvents() == 0)
        return;

    for (auto* holder : sequence)
    {
        auto& message = holder->message;
        if (! message.isNoteOnOrOff() || (! transposeDrums && message.getChannel() == drumChannel))
            continue;
        // 64-bit sum: an extreme offset must clamp, not overflow.
        const auto moved = (int64_t) message.getNoteNumber() + semitones;
        // Note 120 moved by 12 gives 132 and is stored as 127. Its note-off clamps to the same
        // number, so the two still match.
        message.setNoteNumber ((int) std::clamp<int64_t> (moved, 0, 127));
    }
}

bool PlainTranspose::isDrumsOnly (const juce::MidiMessageSequence& sequence)
{
    return std::all_of (sequence.begin(), sequence.end(), [] (const juce::MidiMessageSequence::MidiEventHolder* holder) {
        return ! holder->message.isNoteOnOrOff() || holder->message.getChannel() == drumChannel;
    });
}

bool PlainTranspose::isDrumsOnly (const juce::MidiFile& file)
{
    for (int t = 0; t < file.getNumTracks(); ++t)
        if (const auto* track = file.getTrack (t); track != nullptr && ! isDrumsOnly (*track))
            return false;
    return true;
}
