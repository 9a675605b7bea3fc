/*
 * Supplies MIDI tests with paths under the home folder, note sequences built in memory, and files
 * parsed by JUCE, either from a builder's bytes or from what the tested code wrote to disk.
 */
#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

namespace quillo::test
{
juce::File fixtureFile (const juce::String& relativePath)
{
    auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("fixtures").getChildFile (relativePath);
    file.getParentDirectory().createDirectory();
    return file;
}

juce::File freshFixtureFolder (const juce::String& relativePath)
{
    auto folder = fixtureFile (relativePath);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

juce::MidiFile readFixture (const MidiFileBuilder& builder, bool matchNoteOffs)
{
    const auto bytes = builder.toBytes();
    // The stream reads the bytes in place, without a copy, so they must outlive it.
    juce::MemoryInputStream in (bytes, false);
    juce::MidiFile file;
    if (! file.readFrom (in, matchNoteOffs))
        jassertfalse;
    return file;
}

juce::MidiFile readWrittenFile (const juce::String& path)
{
    juce::FileInputStream in { juce::File (path) };
    juce::MidiFile file;
    // A failed read marks the test but does not stop it: the caller still gets a file, possibly
    // without tracks.
    EXPECT_TRUE (in.openedOk() && file.readFrom (in)) << path;
    return file;
}

juce::MidiMessageSequence noteSequence (const std::vector<SequenceNote>& notes, bool matchPairs)
{
    juce::MidiMessageSequence sequence;
    for (const auto& note : notes)
    {
        // The message itself carries time 0, so the second argument becomes its tick: start 480
        // and length 240 put the note-off at 720.
        sequence.addEvent (juce::MidiMessage::noteOn (note.channel, note.pitch, (juce::uint8) note.velocity), note.startTick);
        sequence.addEvent (juce::MidiMessage::noteOff (note.channel, note.pitch), note.startTick + note.lengthTicks);
    }
    if (matchPairs)
        sequence.updateMatchedPairs();
    return sequence;
}
} // namespace quillo::test
