/*
 * Gives benchmarks a private data folder and MIDI files computed from their arguments alone, so
 * equal arguments give equal notes.
 */
#include "bench/master/BenchDoruvuFiles.h"

#include "bench/BenchRuns.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdlib>

namespace quillo::bench
{
// The variable changes for the whole process and is not restored here, so call this before
// constructing a processor. Deleting the folder is left to the caller.
juce::File makeBenchDataHome()
{
    const auto home = scratchFolder ("quillo-bench-home");
    setenv ("XDG_DATA_HOME", home.getFullPathName().toRawUTF8(), 1);
    return home;
}

juce::File writeNoteRun (const juce::File& target, int count, double spacingTicks, int pitchStep, int firstOffset)
{
    juce::MidiMessageSequence track;
    for (int i = 0; i < count; ++i)
    {
        const double tick = i * spacingTicks;
        // With a step of 7 and no offset, note 8 is 36 + 56 = 92 and note 9 wraps to 36 + 63 % 60
        // = 39.
        const int note = 36 + (i * pitchStep + firstOffset) % 60;
        track.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), tick);
        track.addEvent (juce::MidiMessage::noteOff (1, note), tick + spacingTicks * 0.8);
    }
    track.updateMatchedPairs();
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (track);
    juce::FileOutputStream out (target);
    if (out.openedOk())
    {
        out.setPosition (0);
        out.truncate();
        file.writeTo (out);
    }
    return target;
}
} // namespace quillo::bench
