/*
 * Gives the split tests their MIDI data, either as a file written and loaded again or as a
 * sequence built in memory, and reduces sequences to event kinds for comparison.
 */
#include "tests/core/split/SplitFixtures.h"

#include "core/midi/MidiFileLoader.h"

#include "tests/support/TestHome.h"

namespace quillo::test
{
juce::MidiFile writeAndLoad (const MidiFileBuilder& builder, const juce::String& fileName)
{
    const auto file = builder.writeTo (TestHome::folder().getChildFile ("split-fixtures").getChildFile (fileName));
    juce::MidiFile midi;
    MidiFileLoader::load (file, midi, false);
    return midi;
}

juce::MidiMessage timed (juce::MidiMessage message, double tick)
{
    message.setTimeStamp (tick);
    return message;
}

juce::MidiMessageSequence notesOnChannel (int channel, std::initializer_list<TestNote> notes)
{
    juce::MidiMessageSequence s;
    for (const auto& n : notes)
    {
        s.addEvent (timed (juce::MidiMessage::noteOn (channel, n.pitch, (juce::uint8) n.velocity), n.startTick));
        s.addEvent (timed (juce::MidiMessage::noteOff (channel, n.pitch), n.startTick + n.lengthTicks));
    }
    // Sets noteOffObject on the note-ons, which addEvent alone does not do.
    s.updateMatchedPairs();
    return s;
}

std::vector<int> kindsOf (const juce::MidiMessageSequence& sequence)
{
    std::vector<int> kinds;
    // The channel is masked off: a note-on on channel 2, status 0x91, gives 0x90, while a tempo
    // event gives 0x51.
    for (const auto* h : sequence)
        kinds.push_back (h->message.isMetaEvent() ? h->message.getMetaEventType() : (h->message.getRawData()[0] & 0xf0));
    return kinds;
}
} // namespace quillo::test
