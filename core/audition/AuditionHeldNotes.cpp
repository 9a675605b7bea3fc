/*
 * Keeps a table of sounding notes and a count of its set entries in step, so a flush can end
 * exactly the notes still on.
 */
#include "core/audition/AuditionHeldNotes.h"

#include <cstdint>

void AuditionHeldNotes::updateActiveFlags (const juce::MidiMessage& message) noexcept
{
    if (! message.isNoteOnOrOff())
        return;
    const int channel = message.getChannel();
    const int note = message.getNoteNumber();
    if (channel < 1 || channel > 16 || note < 0 || note > 127)
        return;

    auto& entry = held[(size_t) channel - 1][(size_t) note];
    const bool on = message.isNoteOn();
    // Adds the change of the entry: a repeated note-on gives 1 - 1 = 0 and a stray note-off 0 - 0
    // = 0, so the count equals the number of set entries.
    heldCount += (int) on - (int) entry;
    entry = on;
}

void AuditionHeldNotes::emitFlush (juce::MidiBuffer& buffer, int sampleOffset) noexcept
{
    for (int channel = 1; channel <= 16 && heldCount > 0; ++channel)
    {
        auto& notes = held[(size_t) channel - 1];
        for (int note = 0; note < 128; ++note)
        {
            if (! notes[(size_t) note])
                continue;
            // Raw bytes: a note-off with velocity 0 needs no message object.
            const uint8_t noteOff[3] = { (uint8_t) (0x80 | (channel - 1)), (uint8_t) note, 0 };
            buffer.addEvent (noteOff, 3, sampleOffset);
            notes[(size_t) note] = false;
            --heldCount;
        }
    }
}
