/*
 * Checks when SplitPartFiles::read may hand back a kept parse and when it must go to disk again.
 * One helper writes a small MIDI file, the other flattens a parse into its note-on pitches for
 * comparison. The steps share one folder and one SplitPartFiles, so each expectation depends on
 * the file state left by the step before.
 */
#include "ui/split/SplitPartFiles.h"

#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

using quillo::test::MidiFileBuilder;
using quillo::test::TestTrack;

namespace
{
juce::File writePart (const juce::File& file, std::vector<int> pitches)
{
    TestTrack track;
    track.channel = 1;
    for (size_t i = 0; i < pitches.size(); ++i)
        track.notes.push_back ({ pitches[i], (int) i * 480, 480 });
    return MidiFileBuilder().track (track).writeTo (file);
}

std::vector<int> pitchesOf (const juce::MidiFile* midi)
{
    std::vector<int> pitches;
    // A null parse gives an empty list, so a failed read shows up as a mismatch instead of a
    // crash.
    if (midi != nullptr)
        for (int t = 0; t < midi->getNumTracks(); ++t)
            for (const auto* holder : *midi->getTrack (t))
                if (holder->message.isNoteOn())
                    pitches.push_back (holder->message.getNoteNumber());
    return pitches;
}
} // namespace

// A mix restarts from the kept parse only while the part's file is the one parsed.
TEST (SplitPartFiles, AChangedOrMissingPartFileIsReadAgain)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("split-part-files", {});
    ASSERT_TRUE (folder.createDirectory());
    const auto part = writePart (folder.getChildFile ("part.mid"), { 60, 62 });
    SplitPartFiles files;

    EXPECT_EQ (pitchesOf (files.read (part)), (std::vector<int> { 60, 62 }));
    // Compares addresses, not contents: both calls must return the same parse object.
    EXPECT_EQ (files.read (part), files.read (part)) << "an unchanged file is parsed once";

    writePart (part, { 60, 62, 64 });
    EXPECT_EQ (pitchesOf (files.read (part)), (std::vector<int> { 60, 62, 64 })) << "another size";

    // Three notes again keep the size unchanged, so only the time can reveal the rewrite; setting
    // it two seconds past the old stamp avoids relying on clock resolution.
    const auto before = part.getLastModificationTime();
    writePart (part, { 70, 72, 74 });
    ASSERT_TRUE (part.setLastModificationTime (before + juce::RelativeTime::seconds (2.0)));
    EXPECT_EQ (pitchesOf (files.read (part)), (std::vector<int> { 70, 72, 74 })) << "the same size, written later";

    // A mix holds every part's parse while it reads the next ones.
    const auto* first = files.read (part);
    // Twenty further reads, pitches 40 to 59, must neither free nor move the parse behind the
    // earlier pointer.
    for (int i = 0; i < 20; ++i)
        ASSERT_NE (files.read (writePart (folder.getChildFile ("other" + juce::String (i) + ".mid"), { 40 + i })), nullptr);
    EXPECT_EQ (pitchesOf (first), (std::vector<int> { 70, 72, 74 }));

    ASSERT_TRUE (part.deleteFile());
    EXPECT_EQ (files.read (part), nullptr);
    ASSERT_TRUE (part.replaceWithText ("not a MIDI file"));
    EXPECT_EQ (files.read (part), nullptr);
    folder.deleteRecursively();
}
