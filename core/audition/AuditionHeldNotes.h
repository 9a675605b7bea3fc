#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// The notes the audition engine holds on, per MIDI channel 1..16 and note
// 0..127, so that every stop, jump, wrap or hand-over can end them.
// Audio thread only: no allocation beyond the caller's reserved buffer.
class AuditionHeldNotes
{
public:
    // A note-on above velocity 0 holds its note; a note-off or a note-on at 0
    // releases it. Messages outside channels 1..16 are not tracked.
    void updateActiveFlags (const juce::MidiMessage& message) noexcept;

    // A note-off (velocity 0) for every held note, channel by channel and note
    // by note upwards, at the offset; the table ends empty.
    void emitFlush (juce::MidiBuffer& buffer, int sampleOffset) noexcept;

    bool hasActiveNotes() const noexcept { return heldCount > 0; }

private:
    std::array<std::array<bool, 128>, 16> held {};
    int heldCount = 0; // spares the 2048 checks of a flush when nothing is held
};
