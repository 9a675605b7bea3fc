/*
 * Checks which time signature is reported for a MIDI file, given either in memory or as a path,
 * and that 4/4 stands in when there is none or the file cannot be read. The last test feeds raw
 * meta events to the conversion underneath, to pin how it treats extreme denominators.
 */
#include "core/midi/MidiFileTimeSignature.h"

#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

TEST (MidiFileTimeSignature, FirstInTrackOrder)
{
    juce::MidiFile file;
    EXPECT_EQ (midiFileTimeSignature (file), std::make_pair (4, 4));

    juce::MidiMessageSequence first, second;
    first.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    first.addEvent (juce::MidiMessage::timeSignatureMetaEvent (3, 4), 960);
    first.addEvent (juce::MidiMessage::timeSignatureMetaEvent (5, 4), 1920);
    // This 6/8 at tick 0 comes before the 3/4 at 960 in time, so it would win if the tracks were
    // merged and sorted first.
    second.addEvent (juce::MidiMessage::timeSignatureMetaEvent (6, 8), 0);
    file.addTrack (first);
    file.addTrack (second);
    // Tracks in order, not the earliest time.
    EXPECT_EQ (midiFileTimeSignature (file), std::make_pair (3, 4));
}

TEST (MidiFileTimeSignature, FileOnDisk)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("time-signature");
    const auto six = quillo::test::MidiFileBuilder().timeSignature (6, 8).notes (0, { { 60, 0, 480 } }).writeTo (folder.getChildFile ("six.mid"));
    const auto none = quillo::test::MidiFileBuilder().notes (0, { { 60, 0, 480 } }).writeTo (folder.getChildFile ("none.mid"));
    // The text opens with a real header tag, so looking at the first four bytes is not enough to
    // reject it.
    const auto broken = folder.getChildFile ("broken.mid");
    broken.replaceWithText ("MThd but not really");

    EXPECT_EQ (midiFileTimeSignature (six), std::make_pair (6, 8));
    EXPECT_EQ (midiFileTimeSignature (none), std::make_pair (4, 4));
    EXPECT_EQ (midiFileTimeSignature (broken), std::make_pair (4, 4));
    EXPECT_EQ (midiFileTimeSignature (folder.getChildFile ("missing.mid")), std::make_pair (4, 4));
}

TEST (MidiFileTimeSignature, DenominatorPowerTooLargeIsUnusable)
{
    // A damaged file's exponent byte would be an undefined shift in JUCE's reading.
    const juce::uint8 bytes[][7] = { { 0xff, 0x58, 0x04, 7, 3, 24, 8 }, { 0xff, 0x58, 0x04, 3, 30, 24, 8 }, { 0xff, 0x58, 0x04, 3, 31, 24, 8 }, { 0xff, 0x58, 0x04, 3, 255, 24, 8 } };
    // The fifth byte is a power of two: 3 gives 8. 1 << 30 is the largest power a 32-bit int
    // holds, so from 31 up the denominator is reported as 0.
    const std::pair<int, int> expected[] = { { 7, 8 }, { 3, 1 << 30 }, { 3, 0 }, { 3, 0 } };
    for (size_t i = 0; i < std::size (bytes); ++i)
        EXPECT_EQ (timeSignatureOf (juce::MidiMessage (bytes[i], 7)), expected[i]) << i;
}
