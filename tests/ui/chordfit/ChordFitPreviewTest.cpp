/*
 * Exercises four static helpers of ChordFitPreview: pairing note messages into a pattern measured
 * in beats, composing file names, purging a folder by age, and reporting a write that fails. The
 * pattern check feeds a hand-made sequence in ticks and compares the result field by field. The
 * purge and write checks touch the disk, so they work under the test home with a fresh UUID in the
 * path, which keeps runs from meeting each other's leftovers.
 */
#include "ui/chordfit/ChordFitPreview.h"

#include "app/paths/PathProvider.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
// Takes the message by value, so a temporary from noteOn or noteOff can be stamped and handed
// straight to addEvent.
juce::MidiMessage at (juce::MidiMessage m, double tick)
{
    m.setTimeStamp (tick);
    return m;
}

TEST (ChordFitPreview, PatternPairsFirstOnWithFirstOffAndGivesStrayNotesAQuarterBeat)
{
    juce::MidiMessageSequence s;
    // Two overlapping notes of one pitch. The first on takes the first off: ticks 0 to 960 give 2
    // beats, and 480 to 1920 give 3. Pairing the newest on first would give 4 and 1 instead.
    s.addEvent (at (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0));
    s.addEvent (at (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 480));
    s.addEvent (at (juce::MidiMessage::noteOff (1, 60), 960));
    s.addEvent (at (juce::MidiMessage::noteOff (1, 60), 1920));
    s.addEvent (at (juce::MidiMessage::noteOff (1, 62), 1920));             // no pending note: ignored
    s.addEvent (at (juce::MidiMessage::noteOn (2, 64, (juce::uint8) 80), 1920));
    // A note-on with velocity 0 counts as a note-off in MIDI, so it closes the note above at its
    // own tick.
    s.addEvent (at (juce::MidiMessage::noteOn (2, 64, (juce::uint8) 0), 1920)); // zero length
    s.addEvent (at (juce::MidiMessage::noteOn (3, 67, (juce::uint8) 70), 2400)); // never ends

    const auto p = ChordFitPreview::buildPattern (s, 480);
    // Stops here on a wrong count, because the loop below indexes four notes.
    ASSERT_EQ (p.notes.size(), 4u);
    struct Expect { double start, length; int pitch, velocity, channel; };
    // Channels come out zero-based: MIDI channels 1, 2 and 3 become 0, 1 and 2.
    const Expect expected[] = { { 0, 2, 60, 100, 0 }, { 1, 3, 60, 90, 0 }, { 4, 0.25, 64, 80, 1 }, { 5, 0.25, 67, 70, 2 } };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_DOUBLE_EQ (p.notes[i].startBeats, expected[i].start) << i;
        EXPECT_DOUBLE_EQ (p.notes[i].lengthBeats, expected[i].length) << i;
        EXPECT_EQ (p.notes[i].pitch, expected[i].pitch) << i;
        EXPECT_EQ (p.notes[i].velocity, expected[i].velocity) << i;
        EXPECT_EQ (p.notes[i].channel, expected[i].channel) << i;
    }
    EXPECT_EQ (p.lowestPitch, 60);
    EXPECT_EQ (p.highestPitch, 67);
    // The unended note starts at 2400 / 480 = 5 beats, and its quarter beat makes the end 5.25.
    EXPECT_DOUBLE_EQ (p.lastNoteEndBeats, 5.25);
}

TEST (ChordFitPreview, WorkingFileNamesCarryTheLibraryId)
{
    EXPECT_EQ (ChordFitPreview::workingFileName ("chordfit_preview", true, 17), "chordfit_preview_17.mid");
    EXPECT_EQ (ChordFitPreview::workingFileName ("chordfit_both", true, 17), "chordfit_both_17.mid");
    EXPECT_EQ (ChordFitPreview::workingFileName ("chordfit_preview", false, 17), "chordfit_preview.mid");
    // A negative id drops the suffix even with the flag set.
    EXPECT_EQ (ChordFitPreview::workingFileName ("chordfit_both", true, -1), "chordfit_both.mid");
    EXPECT_EQ (PathProvider::getChordFitPreviewFolder().getParentDirectory(), PathProvider::getDragCacheFolder().getParentDirectory());
}

TEST (ChordFitPreview, ThePurgeTakesOnlyFilesOverAnHourOld)
{
    const auto folder = quillo::test::TestHome::folder().getChildFile ("purge-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());
    const auto old = folder.getChildFile ("old.mid");
    const auto fresh = folder.getChildFile ("fresh.mid");
    const auto oldText = folder.getChildFile ("old.txt");
    for (const auto& f : { old, fresh, oldText })
        ASSERT_TRUE (f.replaceWithText ("x"));
    // Two hours and 50 minutes lie on either side of the one-hour limit. The times are set after
    // the writes, since writing would renew them.
    const auto twoHoursAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (2.0);
    ASSERT_TRUE (old.setLastModificationTime (twoHoursAgo));
    ASSERT_TRUE (oldText.setLastModificationTime (twoHoursAgo));
    ASSERT_TRUE (fresh.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (50.0)));
    ChordFitPreview::purgeOldFiles (folder);
    EXPECT_FALSE (old.exists());
    EXPECT_TRUE (fresh.exists());
    // As old as the purged file, so only its extension can have saved it.
    EXPECT_TRUE (oldText.exists());
    folder.deleteRecursively();
}

TEST (ChordFitPreview, AFailedWriteLeavesNoFile)
{
    const auto folder = quillo::test::TestHome::folder().getChildFile ("nowrite-" + juce::Uuid().toString());
    juce::MidiMessageSequence s;
    // One real event, so an empty sequence cannot be the reason for the failure.
    s.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    // The target's folder is a plain file, so the stream cannot open.
    ASSERT_TRUE (folder.replaceWithText ("not a folder"));
    EXPECT_FALSE (ChordFitPreview::writeSingleTrack (folder.getChildFile ("p.mid"), s, 480));
    EXPECT_FALSE (folder.getChildFile ("p.mid").exists());
    folder.deleteFile();
}
} // namespace
