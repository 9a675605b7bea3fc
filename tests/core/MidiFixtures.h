#pragma once

#include "tests/support/MidiFileBuilder.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace quillo::test
{
// A file under this test process's own home folder (its folder created).
juce::File fixtureFile (const juce::String& relativePath);

// An empty folder under this test process's own home folder (emptied when it exists).
juce::File freshFixtureFolder (const juce::String& relativePath);

// The builder's bytes read back by the framework. Matching note-offs also ends a
// note at the next note-on of its pitch and channel.
juce::MidiFile readFixture (const MidiFileBuilder& builder, bool matchNoteOffs = true);

// A file the code under test wrote, read back by the framework; the test fails when it does not read.
juce::MidiFile readWrittenFile (const juce::String& path);

struct SequenceNote
{
    int pitch = 60;
    int startTick = 0;
    int lengthTicks = 0;
    int channel = 1; // 1-16
    int velocity = 100;
};

// A note-on and a note-off per note, in time order, pairs matched when asked.
juce::MidiMessageSequence noteSequence (const std::vector<SequenceNote>& notes, bool matchPairs = true);
} // namespace quillo::test
