// Drag copies of offset library files, written from real MIDI files and read back.
#include "ui/browse/FileDragOut.h"

#include "core/midi/NotePattern.h"
#include "tests/support/MidiFileBuilder.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

namespace DragOut = quillo::ui::FileDragOut;
using quillo::test::MidiFileBuilder;
using quillo::test::TestTrack;

namespace
{
// Fixture with one source file of two named tracks under a temporary root. cache is a path that is
// not created here, so a test can tell whether a drag made the folder.
class FileDragOutTest : public ::testing::Test
{
protected:
    // Set up here rather than in a constructor because ASSERT_TRUE returns from its function,
    // which a constructor does not allow.
    void SetUp() override
    {
        ASSERT_TRUE (root.getFile().createDirectory());
        TestTrack lead;
        lead.name = "Lead Synth";
        lead.channel = 0;
        // The first number is the pitch. 120 is high enough that an octave up, 132, leaves the
        // MIDI range and must be clamped.
        lead.notes = { { 60, 0, 240 }, { 120, 480, 240 } };
        TestTrack drums;
        drums.name = "Kit";
        drums.channel = 9;
        drums.notes = { { 36, 0, 120 } };
        // A raw meta event: 0xff, type 4 for an instrument name, length 3, then the text. It gives
        // the drum track an old name that the copy has to replace.
        drums.events = { { 0, { 0xff, 0x04, 0x03, 'K', 'i', 't' } } };
        source = MidiFileBuilder().ticksPerQuarter (96).track (lead).track (drums).writeTo (root.getFile().getChildFile ("src/Groove.mid"));
        cache = root.getFile().getChildFile ("DragCache");
    }

    juce::MidiFile read (const juce::File& file)
    {
        juce::MidiFile midi;
        juce::FileInputStream in (file);
        EXPECT_TRUE (midi.readFrom (in));
        return midi;
    }

    static juce::StringArray textsOf (const juce::MidiMessageSequence& track, int metaType)
    {
        juce::StringArray texts;
        for (const auto* e : track)
            if (e->message.isMetaEvent() && e->message.getMetaEventType() == metaType)
                texts.add (e->message.getTextFromTextMetaEvent());
        return texts;
    }

    // Packs channel and pitch into one number, so 1072 is pitch 72 on channel 1. JUCE counts
    // channels from 1, so the builder's channel 9 reads back as 10.
    static std::vector<int> notesOf (const juce::MidiMessageSequence& track)
    {
        std::vector<int> notes;
        for (const auto* e : track)
            if (e->message.isNoteOn())
                notes.push_back (e->message.getChannel() * 1000 + e->message.getNoteNumber());
        return notes;
    }

    juce::TemporaryFile root;
    juce::File source, cache;
    const juce::int64 now = juce::Time::currentTimeMillis();
};
} // namespace

TEST_F (FileDragOutTest, SuffixesOfOffsetTotals)
{
    struct Case
    {
        int octave, semitone;
        juce::String suffix;
    };
    // Octave -1 with semitone -1 gives a total of -13, which the suffix splits back into one
    // octave and one semitone. Octave 5 with semitone 20 is limited to 4 octaves and 11 semitones,
    // a total of 59.
    for (const auto& c : { Case { 1, 0, " +1 octave" }, Case { 2, 2, " +2 octaves +2 st" }, Case { 0, -5, " -5 st" },
                           Case { -1, -1, " -1 octave -1 st" }, Case { 5, 20, " +4 octaves +11 st" }, Case { -2, 0, " -2 octaves" },
                           Case { 0, 0, "" } })
        EXPECT_EQ (DragOut::changeSuffix (DragOut::offsetTotal (c.octave, c.semitone)), c.suffix) << c.octave << " " << c.semitone;
}

TEST_F (FileDragOutTest, AnOffsetRowDragsATransposedCopy)
{
    // Without an offset the file itself is dragged, and the cache folder is not even created.
    EXPECT_EQ (DragOut::fileToDrag (source, 0, 0, cache, now), source);
    EXPECT_FALSE (cache.exists());

    const auto copy = DragOut::fileToDrag (source, 1, 0, cache, now);
    EXPECT_EQ (copy.getParentDirectory(), cache);
    // The hash of the full path keeps copies of files with the same name in different folders
    // apart.
    EXPECT_EQ (copy.getFileName(), "Groove +1 octave_" + juce::String (source.getFullPathName().hashCode()) + ".mid");
    // The same source and offset map to the same copy, written afresh.
    EXPECT_EQ (DragOut::fileToDrag (source, 1, 0, cache, now), copy);
    EXPECT_EQ (cache.getNumberOfChildFiles (juce::File::findFiles), 1);

    const auto midi = read (copy);
    ASSERT_EQ (midi.getNumTracks(), read (source).getNumTracks());
    EXPECT_EQ (midi.getTimeFormat(), 96);
    // Counted from the end because the lead and the drums were added last, whatever the builder
    // puts before them.
    const auto* lead = midi.getTrack (midi.getNumTracks() - 2);
    const auto* kit = midi.getTrack (midi.getNumTracks() - 1);
    // Names replaced in the first two tracks, ahead of everything else at time 0.
    EXPECT_EQ (textsOf (*midi.getTrack (0), 3), juce::StringArray ("Groove +1 octave"));
    EXPECT_EQ (textsOf (*midi.getTrack (1), 4), juce::StringArray ("Groove +1 octave"));
    EXPECT_EQ (midi.getTrack (0)->getEventPointer (0)->message.getMetaEventType(), 3);
    EXPECT_FALSE (textsOf (*kit, 4).contains ("Kit"));
    EXPECT_FALSE (textsOf (*lead, 3).contains ("Lead Synth"));
    // Every note moved, clamped at 127, the drum channel included.
    EXPECT_EQ (notesOf (*lead), (std::vector<int> { 1072, 1127 }));
    EXPECT_EQ (notesOf (*kit), (std::vector<int> { 10048 }));

    const auto down = DragOut::fileToDrag (source, -1, -1, cache, now);
    EXPECT_EQ (down.getFileName(), "Groove -1 octave -1 st_" + juce::String (source.getFullPathName().hashCode()) + ".mid");
    // One octave and one semitone down is 13: 60 becomes 47 and 120 becomes 107.
    EXPECT_EQ (notesOf (*read (down).getTrack (read (down).getNumTracks() - 2)), (std::vector<int> { 1047, 1107 }));
}

TEST_F (FileDragOutTest, ThePurgeTakesOnlyOldMidiFiles)
{
    ASSERT_TRUE (cache.createDirectory());
    const auto hourAndMore = juce::Time (now - 61 * 60 * 1000);
    // One file for each rule: an old MIDI file, a recent one, an old file with another extension
    // and an old one in a subfolder. Just the first may go.
    const auto old = cache.getChildFile ("old.mid"), fresh = cache.getChildFile ("fresh.mid"), other = cache.getChildFile ("old.txt"),
               nested = cache.getChildFile ("render/old.mid");
    for (const auto& f : { old, fresh, other, nested })
        ASSERT_TRUE (f.create().wasOk());
    for (const auto& f : { old, other, nested })
        ASSERT_TRUE (f.setLastModificationTime (hourAndMore));

    // The purge runs as part of a drag that makes a copy, here 3 semitones up.
    DragOut::fileToDrag (source, 0, 3, cache, now);
    EXPECT_FALSE (old.exists());
    EXPECT_TRUE (fresh.exists());
    EXPECT_TRUE (other.exists());
    EXPECT_TRUE (nested.exists());
}

TEST_F (FileDragOutTest, AnUnreadableSourceOrAnUnwritableCopyDragsTheSource)
{
    const auto junk = root.getFile().getChildFile ("junk.mid");
    ASSERT_TRUE (junk.replaceWithText ("not a midi file"));
    EXPECT_EQ (DragOut::fileToDrag (junk, 2, 0, cache, now), junk);

    // A folder where the copy would go.
    ASSERT_TRUE (cache.getChildFile (DragOut::copyFileName (source, 24)).createDirectory());
    EXPECT_EQ (DragOut::fileToDrag (source, 2, 0, cache, now), source);
}

TEST_F (FileDragOutTest, DescriptionAndImage)
{
    // Paths and ids are parallel lists: entry 1 of each belongs to the same file.
    const auto description = quillo::ui::makeStackDragDescription ({ "/a/one.mid", "/b/two.mid" }, { 4, 9 });
    ASSERT_TRUE (description.getDynamicObject() != nullptr);
    const auto& props = description.getDynamicObject()->getProperties();
    EXPECT_EQ (props.getName (0).toString(), "paths");
    EXPECT_EQ (props.getName (1).toString(), "dbIds");
    EXPECT_EQ (description["paths"][1].toString(), "/b/two.mid");
    EXPECT_EQ ((juce::int64) description["dbIds"][1], 9);

    const auto plain = quillo::ui::makeBrowseDragImage ({ "/a/one.mid" }, nullptr, 0.0);
    EXPECT_EQ (plain.getImage().getWidth(), 220);
    EXPECT_EQ (plain.getImage().getHeight(), 28);
    EXPECT_EQ (plain.getScale(), 1.0);
    // The dark fill with its orange outline.
    EXPECT_EQ (plain.getImage().getPixelAt (0, 0), juce::Colour (0xffff8c00));
    EXPECT_EQ (plain.getImage().getPixelAt (200, 3), juce::Colour (0xff141414));

    NotePattern pattern;
    pattern.notes = { { 0.0, 1.0, 60, 100, 0 } };
    pattern.lowestPitch = pattern.highestPitch = 60;
    pattern.lastNoteEndBeats = pattern.lastEventBeats = 4.0;
    const auto drawn = quillo::ui::makeBrowseDragImage ({ "/a/one.mid", "/b/two.mid", "/c/three.mid" }, &pattern, 0.0);
    EXPECT_EQ (drawn.getImage().getWidth(), 240);
    EXPECT_EQ (drawn.getImage().getHeight(), 128);
    // At scale 2 the 240 x 128 pixels cover 120 x 64 points. Positions read from the image are
    // unscaled, so pixel 206, 24 lies at 103, 12 in points.
    EXPECT_EQ (drawn.getScale(), 2.0);
    // The count badge in the top right corner.
    EXPECT_EQ (drawn.getImage().getPixelAt (206, 24), juce::Colour (0xffff8c00));
}
