/*
 * Cuts loop regions out of small MIDI files and reads the results back to check them tick by tick.
 * A region is a pair of fractions of an axis in beats, or of the file's own length when no axis is
 * given, and the cut shifts its events so that the region starts at tick 0. Notes that cross an
 * edge are trimmed to it, and the tempo, metre, program and some controllers in force at the start
 * are carried in. A cut that cannot be made returns an empty juce::File.
 */
#include "ui/notes/MidiDragExport.h"

#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

namespace
{
using quillo::test::MidiFileBuilder;
using quillo::test::TestEvent;
using quillo::test::TestNote;
using quillo::test::TestTrack;

// GoogleTest builds a fresh fixture for each test, so every test has its own folder and TearDown
// removes the source along with the cuts written beneath it.
class FilterMidiByLoopRegionTest : public ::testing::Test
{
protected:
    // createTempFile only picks an unused name; the directory itself is made in SetUp.
    juce::File folder = juce::File::createTempFile ("loop-cut");

    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    juce::MidiFile load (const juce::File& file)
    {
        // The parse check is an EXPECT because a function that returns a value cannot use ASSERT.
        juce::MidiFile midi;
        juce::FileInputStream in (file);
        // Passing false stops JUCE from pairing notes, and perhaps adding note-offs, while it
        // reads, so the tests see the events as they were stored.
        EXPECT_TRUE (midi.readFrom (in, false));
        return midi;
    }

    // 8 beats at 480: a conductor track with a later tempo and 3/4, a part track
    // with programs and controllers before the loop, and a second part.
    juce::File eightBeats()
    {
        TestTrack part;
        part.channel = 1;
        part.name = "Lead";
        // Each note is pitch, start, length and velocity. With the region at ticks 960-1920, pitch
        // 60 (900-1000) crosses the start, 62 (1800-2400) crosses the end and 64 (1200-1300) lies
        // inside.
        part.notes = { { 60, 900, 100, 90 }, { 62, 1800, 600, 80 }, { 64, 1200, 100, 70 } };
        // The low digit of each status byte matches the part's channel, 1. The stray note-off at
        // 1000 lies within the region 960-1920, so its place in time is no reason to drop it. The
        // text at 3840 fixes the file's length at 8 beats of 480 ticks.
        part.events = {
            { 100, { 0xc1, 33 } },         // program
            { 200, { 0xb1, 64, 127 } },    // sustain
            { 210, { 0xb1, 7, 90 } },      // volume
            { 220, { 0xb1, 10, 30 } },     // pan
            { 230, { 0xb1, 1, 50 } },      // modulation: not carried
            { 300, { 0xe1, 0, 80 } },      // pitch wheel: not carried
            { 1000, { 0x81, 70, 0 } },     // a note-off without its note-on
            { 1500, { 0xe1, 0, 64 } },     // pitch wheel inside the region
            { 3840, { 0xff, 0x01, 0x01, 'x' } },
        };
        TestTrack second;
        second.channel = 2;
        // Sounds from the first tick to the last, so a cut in the middle contains neither its
        // note-on nor its note-off and has to supply both.
        second.notes = { { 40, 0, 3840, 100 } };
        // The empty track comes first so that the part and the bass are tracks 1 and 2, the
        // indices the tests read. The second tempo, at tick 500, comes before a region starting at
        // 960 and is therefore the one in force there.
        return MidiFileBuilder().tempo (100.0).tempo (140.0, 500).timeSignature (3, 4).track (TestTrack {}).track (part)
            .track (second).writeTo (folder.getChildFile ("eight.mid"));
    }

    static std::vector<juce::MidiMessage> eventsAt (const juce::MidiMessageSequence& track, double tick)
    {
        // Keeps the order of the track, which the callers rely on when they look at the first or
        // last event of a tick. Comparing doubles exactly works because the times are whole ticks.
        std::vector<juce::MidiMessage> found;
        for (const auto* holder : track)
            if (holder->message.getTimeStamp() == tick)
                found.push_back (holder->message);
        return found;
    }
};

TEST_F (FilterMidiByLoopRegionTest, CutsAQuarterOfEightBeats)
{
    // 0.25 and 0.5 of 8 beats are beats 2 and 4, ticks 960 and 1920. The empty name makes the
    // result take the source's name with "_loop" added, and the "out" folder does not exist until
    // the cut makes it.
    const auto cut = MidiDragExport::filterMidiByLoopRegion (eightBeats(), 0.25f, 0.5f, 8.0, {}, folder.getChildFile ("out"));
    ASSERT_TRUE (cut.existsAsFile());
    EXPECT_EQ (cut.getFileName(), "eight_loop.mid");

    juce::MemoryBlock bytes;
    ASSERT_TRUE (cut.loadFileAsData (bytes));
    // The header is four letters, a four-byte length and then a two-byte format with the high byte
    // first, so byte 9 holds the format's low byte.
    EXPECT_EQ ((int) static_cast<const uint8_t*> (bytes.getData())[9], 1); // type 1

    const auto midi = load (cut);
    ASSERT_EQ (midi.getNumTracks(), 3);
    EXPECT_EQ (midi.getTimeFormat(), 480);
    // The conductor track has nothing near the end, yet it too must reach 960, the full length of
    // the region.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (midi.getTrack (i)->getEndTime(), 960.0) << i;

    // Notes 900-1000 becomes 0-40, 1800-2400 is cut at 960, 1200-1300 moves by -960.
    struct Span { int pitch; double on, off; };
    std::vector<Span> spans;
    // A copy, because pairing modifies the sequence and getTrack gives only const access. Since
    // load skipped the pairing, getTimeOfMatchingKeyUp would find no partner without the next
    // line.
    auto part = *midi.getTrack (1);
    part.updateMatchedPairs();
    for (int i = 0; i < part.getNumEvents(); ++i)
        if (part.getEventPointer (i)->message.isNoteOn())
            spans.push_back ({ part.getEventPointer (i)->message.getNoteNumber(), part.getEventTime (i), part.getTimeOfMatchingKeyUp (i) });
    ASSERT_EQ (spans.size(), 3u);
    // The order is by new start time, so 64 comes before 62 although the source lists them the
    // other way round.
    EXPECT_EQ (spans[0].pitch, 60); EXPECT_EQ (spans[0].on, 0.0); EXPECT_EQ (spans[0].off, 40.0);
    EXPECT_EQ (spans[1].pitch, 64); EXPECT_EQ (spans[1].on, 240.0); EXPECT_EQ (spans[1].off, 340.0);
    EXPECT_EQ (spans[2].pitch, 62); EXPECT_EQ (spans[2].on, 840.0); EXPECT_EQ (spans[2].off, 960.0);

    // The sounding bass of the second part starts at 0 and stops at the end.
    const auto bass = eventsAt (*midi.getTrack (2), 0.0);
    ASSERT_FALSE (bass.empty());
    EXPECT_TRUE (bass.back().isNoteOn());
    EXPECT_EQ (bass.back().getNoteNumber(), 40);
}

TEST_F (FilterMidiByLoopRegionTest, CarriesTempoMetreProgramAndMixerState)
{
    const auto midi = load (MidiDragExport::filterMidiByLoopRegion (eightBeats(), 0.25f, 0.5f, 8.0, "cut", folder));

    const auto conductor = eventsAt (*midi.getTrack (0), 0.0);
    ASSERT_GE (conductor.size(), 2u);
    EXPECT_TRUE (conductor[0].isTempoMetaEvent());
    // MIDI stores a tempo as whole microseconds per quarter note, 428571 for 140, so it does not
    // read back exactly.
    EXPECT_NEAR (60.0 / conductor[0].getTempoSecondsPerQuarterNote(), 140.0, 0.01); // the later tempo
    EXPECT_TRUE (conductor[1].isTimeSignatureMetaEvent());
    int numerator = 0, denominator = 0;
    conductor[1].getTimeSignatureInfo (numerator, denominator);
    EXPECT_EQ (numerator, 3);

    const auto start = eventsAt (*midi.getTrack (1), 0.0);
    std::vector<juce::String> kinds;
    for (const auto& m : start)
    {
        if (m.isProgramChange()) kinds.push_back ("program " + juce::String (m.getProgramChangeNumber()));
        else if (m.isController()) kinds.push_back ("cc" + juce::String (m.getControllerNumber()));
        else if (m.isPitchWheel()) kinds.push_back ("wheel");
        else if (m.isNoteOn()) kinds.push_back ("on");
        else if (m.isTrackNameEvent()) kinds.push_back ("name");
    }
    // The carried state has to come before the note-on, or the note would start with the wrong
    // program and controllers. "on" is pitch 60, still sounding at the cut, and the modulation and
    // early pitch wheel are absent.
    const std::vector<juce::String> expected { "program 33", "cc64", "cc7", "cc10", "on", "name" };
    EXPECT_EQ (kinds, expected);

    // The unpaired note-off at 1000 is gone; the pitch wheel inside the region stays.
    int wheels = 0, offsOf70 = 0;
    for (const auto* holder : *midi.getTrack (1))
    {
        wheels += holder->message.isPitchWheel() ? 1 : 0;
        offsOf70 += (holder->message.isNoteOff() && holder->message.getNoteNumber() == 70) ? 1 : 0;
    }
    EXPECT_EQ (wheels, 1);
    EXPECT_EQ (offsOf70, 0);
}

TEST_F (FilterMidiByLoopRegionTest, WithoutAxisTheFileLengthCounts)
{
    // The latest last event is the text at 3840: half of it is 1920.
    const auto midi = load (MidiDragExport::filterMidiByLoopRegion (eightBeats(), 0.5f, 1.0f, std::nullopt, "half", folder));
    EXPECT_EQ (midi.getTrack (1)->getEndTime(), 1920.0);
}

TEST_F (FilterMidiByLoopRegionTest, SmpteSourceIsCutAtFourHundredEighty)
{
    // 25 frames of 40 ticks: cut as if it had 480 ticks per quarter note.
    const auto source = MidiFileBuilder().ticksPerQuarter (0xe728).notes (0, { { 60, 0, 960 } })
                            .writeTo (folder.getChildFile ("smpte.mid"));
    const auto midi = load (MidiDragExport::filterMidiByLoopRegion (source, 0.0f, 0.5f, 2.0, "smpte", folder));
    EXPECT_EQ (midi.getTimeFormat(), 480);
    // Half of the 2-beat axis is one beat, 480 ticks, so the 960-tick note is cut in half.
    EXPECT_EQ (midi.getTrack (0)->getEndTime(), 480.0);
}

TEST_F (FilterMidiByLoopRegionTest, FailuresGiveNothing)
{
    const auto source = eightBeats();
    const auto notMidi = folder.getChildFile ("text.mid");
    ASSERT_TRUE (notMidi.replaceWithText ("MThd but not really"));
    struct Case { const char* what; juce::File file; float start, end; std::optional<double> axis; };
    // In the last case 0.00001 of 3840 ticks is about 0.04 of a tick, so no whole tick is left
    // between the ends.
    const Case cases[] = {
        { "end equals start", source, 0.5f, 0.5f, 8.0 },
        { "end below start", source, 0.6f, 0.2f, 8.0 },
        { "missing", folder.getChildFile ("absent.mid"), 0.0f, 0.5f, 8.0 },
        { "folder", folder, 0.0f, 0.5f, 8.0 },
        { "not MIDI", notMidi, 0.0f, 0.5f, 8.0 },
        { "region under a tick", source, 0.5f, 0.50001f, 8.0 },
    };
    const auto out = folder.getChildFile ("never");
    for (const auto& c : cases)
        EXPECT_EQ (MidiDragExport::filterMidiByLoopRegion (c.file, c.start, c.end, c.axis, {}, out), juce::File()) << c.what;
    // A failed cut must not leave even an empty output folder behind.
    EXPECT_FALSE (out.exists());
}

TEST_F (FilterMidiByLoopRegionTest, WithoutFolderWritesAFreshTemporaryFolder)
{
    const auto source = eightBeats();
    // Both calls produce the same file name, so only separate folders keep the second cut from
    // replacing the first.
    const auto first = MidiDragExport::filterMidiByLoopRegion (source, 0.0f, 0.5f, 8.0, {}, {});
    const auto second = MidiDragExport::filterMidiByLoopRegion (source, 0.0f, 0.5f, 8.0, {}, {});
    ASSERT_TRUE (first.existsAsFile());
    ASSERT_TRUE (second.existsAsFile());
    EXPECT_NE (first.getParentDirectory(), second.getParentDirectory());
    EXPECT_EQ (first.getParentDirectory().getParentDirectory(), MidiDragExport::temporaryDragFolder());
    EXPECT_EQ (first.getParentDirectory().getFileName().length(), 36); // dashed UUID
    // These folders lie outside the fixture's own, so TearDown would not remove them.
    first.getParentDirectory().deleteRecursively();
    second.getParentDirectory().deleteRecursively();
}
} // namespace
