/*
 * Follows a MIDI file on its way to becoming an AuditionClip: written by the fixture builder,
 * loaded by buildClipFromFile, then inspected as a list of events placed in beats. The tests fix
 * the clip's length in whole bars, the order of its events, the effect of transforms and program
 * overrides, and the inputs that give no clip. The last one hands a built clip to a running engine
 * and compares what it plays, sample by sample.
 */
#include "core/audition/AuditionEngine.h"

#include "tests/core/MidiFixtures.h"
#include "tests/core/audition/AuditionTestRig.h"

#include <gtest/gtest.h>

using quillo::test::MidiFileBuilder;
using quillo::test::TestEvent;
using quillo::test::TestNote;
using quillo::test::TestTrack;

namespace
{
juce::String write (const MidiFileBuilder& builder, const juce::String& name)
{
    return builder.writeTo (quillo::test::fixtureFile ("audition/" + name)).getFullPathName();
}

// The id is fixed at 42 so that a test can check it arrives in the clip. A null programs pointer
// leaves the file's own voices in place.
std::unique_ptr<AuditionClip> build (const juce::String& path, double startNorm = 0.0, bool usePatternLength = false,
                                     const TransformChain& chain = {}, const std::array<int, 16>* programs = nullptr)
{
    return AuditionEngine::buildClipFromFile (path, chain, 42, startNorm, programs, usePatternLength);
}

juce::String oneNoteFile (const juce::String& name, int endTick, int numerator = 4, int denominator = 4)
{
    MidiFileBuilder builder;
    // The note starts at tick 0, so endTick is both its length and the end of the sound.
    builder.timeSignature (numerator, denominator).notes (0, { { 60, 0, endTick, 100 } });
    return write (builder, name);
}
} // namespace

TEST (AuditionClipBuilder, LengthIsWholeBarsOfTheFilesTimeSignature)
{
    struct Case
    {
        const char* name;
        int endTick;
        int numerator;
        int denominator;
        double expectedBeats;
    };
    // At 480 ticks a quarter, 2880 ticks are 6 beats and round up to two bars of four. A 6/8 bar
    // holds 3 quarter-note beats, so 960 ticks, or 2 beats, fill up to 3.
    const std::vector<Case> cases {
        { "1.5 bars of 4/4", 2880, 4, 4, 8.0 },
        { "exactly 2 bars of 4/4", 3840, 4, 4, 8.0 },
        { "2 beats of 6/8", 960, 6, 8, 3.0 },
        { "a short note still fills a bar", 10, 3, 4, 3.0 },
    };
    for (const auto& c : cases)
    {
        // Case names double as file names. Only spaces are replaced, so the slash in "4/4" makes
        // the part before it a folder name.
        const auto clip = build (oneNoteFile (juce::String (c.name).replaceCharacter (' ', '_') + ".mid", c.endTick, c.numerator, c.denominator));
        ASSERT_NE (clip, nullptr) << c.name;
        EXPECT_DOUBLE_EQ (clip->lengthBeats, c.expectedBeats) << c.name;
    }
}

TEST (AuditionClipBuilder, PatternLengthReachesTheLatestControllerAndUsesThePatternsBar)
{
    MidiFileBuilder late;
    // The note ends at beat 5, but the controller at tick 4320 sits on beat 9, so the pattern
    // needs three bars of four. Going by the note alone would give 8.
    late.track (TestTrack { {}, 0, -1, { { 60, 0, 2400, 100 } }, { TestEvent { 4320, { 0xB0, 64, 0 } } } });
    const auto lateClip = build (write (late, "late_controller.mid"), 0.0, true);
    ASSERT_NE (lateClip, nullptr);
    EXPECT_DOUBLE_EQ (lateClip->lengthBeats, 12.0);

    MidiFileBuilder waltz;
    // Five beats of sound fill two bars of three, 6 beats. A fixed four-beat bar would give 8.
    waltz.timeSignature (3, 4).notes (0, { { 60, 0, 2400, 100 } });
    const auto waltzClip = build (write (waltz, "waltz_pattern.mid"), 0.0, true);
    ASSERT_NE (waltzClip, nullptr);
    EXPECT_DOUBLE_EQ (waltzClip->lengthBeats, 6.0);
}

TEST (AuditionClipBuilder, StartFractionIsClampedAndTheRecordStartsClean)
{
    const auto path = oneNoteFile ("start.mid", 480);
    // NaN needs its own case, because it compares false with both limits and can slip through a
    // plain clamp.
    for (const auto& [given, stored] : std::vector<std::pair<double, double>> { { -0.2, 0.0 }, { 1.7, 1.0 }, { 0.4, 0.4 }, { std::nan (""), 0.0 } })
    {
        const auto clip = build (path, given);
        ASSERT_NE (clip, nullptr);
        EXPECT_DOUBLE_EQ (clip->startNorm, stored) << given;
        EXPECT_EQ (clip->dbId, 42);
        // Only the start fraction and the id come from the caller here. The launch fields must
        // hold neutral values, so that a new clip carries no mode, program or resume request of
        // its own.
        EXPECT_EQ (clip->launchMode, AuditionLaunchMode::Immediate);
        EXPECT_EQ (clip->generation, 0u);
        EXPECT_EQ (clip->autoProgram, -1);
        EXPECT_FALSE (clip->resumeInPlace || clip->alignToSongPosition || clip->autoDrums);
    }
}

TEST (AuditionClipBuilder, EventsInBeatsWithProgramsBeforeNotesAtEqualBeats)
{
    // The note is listed first (its track comes first); the program change still leads.
    MidiFileBuilder builder;
    builder.ticksPerQuarter (96);
    // At 96 ticks a quarter the note starts on beat 1 and ends on beat 1.5. The program change
    // shares its start tick, and played after the note-on it would leave the note starting with
    // the old sound.
    builder.notes (0, { { 60, 96, 48, 100 } });
    builder.track (TestTrack { {}, 0, -1, {}, { TestEvent { 96, { 0xC0, 5 } } } });
    const auto clip = build (write (builder, "program_tie.mid"));
    ASSERT_NE (clip, nullptr);
    ASSERT_EQ (clip->events.size(), 3u);
    EXPECT_TRUE (clip->events[0].message.isProgramChange());
    EXPECT_DOUBLE_EQ (clip->events[0].beats, 1.0);
    EXPECT_TRUE (clip->events[1].message.isNoteOn());
    EXPECT_DOUBLE_EQ (clip->events[2].beats, 1.5);
    // Position lives in the beats field alone. A leftover tick in the message would be a second,
    // conflicting time.
    for (const auto& e : clip->events)
        EXPECT_EQ (e.message.getTimeStamp(), 0.0);
}

TEST (AuditionClipBuilder, ChainAndProgramsAreApplied)
{
    MidiFileBuilder builder;
    // The track on channel index 1 brings its own voice, program 7 and a bank select. The override
    // must replace both, or the bank could still change which sound 33 selects.
    builder.track (TestTrack { {}, 1, 7, { { 50, 0, 480, 100 } }, { TestEvent { 0, { 0xB1, 0, 3 } } } });
    builder.notes (9, { { 36, 0, 480, 100 } });
    TransformChain chain;
    chain.semitones = 2;
    std::array<int, 16> programs;
    // An entry of -1 leaves that channel alone. The array counts from 0, so entry 1 is MIDI
    // channel 2.
    programs.fill (-1);
    programs[1] = 33;
    const auto clip = build (write (builder, "chain.mid"), 0.0, false, chain, &programs);
    ASSERT_NE (clip, nullptr);

    std::vector<int> notes;
    int programCount = 0;
    for (const auto& e : clip->events)
    {
        if (e.message.isNoteOn())
            notes.push_back (e.message.getNoteNumber());
        if (e.message.isProgramChange())
        {
            ++programCount;
            EXPECT_EQ (e.message.getProgramChangeNumber(), 33);
        }
        EXPECT_FALSE (e.message.isController() && e.message.getControllerNumber() == 0) << "the file's bank select on channel 2 goes";
    }
    // The two notes start together and their order is not under test. The melodic 50 moves up to
    // 52, while 36 on the drum channel stays, since transposing it would pick another drum.
    std::sort (notes.begin(), notes.end());
    EXPECT_EQ (notes, (std::vector<int> { 36, 52 }));
    EXPECT_EQ (programCount, 1);
}

TEST (AuditionClipBuilder, UnplayableFilesGiveNoClip)
{
    const auto garbage = quillo::test::fixtureFile ("audition/garbage.mid");
    garbage.replaceWithText ("this is not a MIDI file");

    MidiFileBuilder smpte;
    // SMPTE time counts seconds and has no quarter note, so its events cannot be placed in beats.
    // A time division of 0 fails for the same reason.
    smpte.ticksPerQuarter (0xE728).notes (0, { { 60, 0, 40, 100 } });
    MidiFileBuilder zeroDivision;
    zeroDivision.ticksPerQuarter (0).notes (0, { { 60, 0, 40, 100 } });
    MidiFileBuilder noteless;
    // Tempo and time signature are meta events; without a single channel message there is nothing
    // to play.
    noteless.tempo (100).timeSignature (3, 4);

    const std::vector<std::pair<const char*, juce::String>> cases {
        { "empty path", {} },
        { "missing file", quillo::test::fixtureFile ("audition/missing.mid").getFullPathName() },
        { "a folder", quillo::test::fixtureFile ("audition/folder/x").getParentDirectory().getFullPathName() },
        { "unreadable bytes", garbage.getFullPathName() },
        { "SMPTE time", write (smpte, "smpte.mid") },
        { "time division 0", write (zeroDivision, "division0.mid") },
        { "no channel messages", write (noteless, "noteless.mid") },
    };
    for (const auto& [name, path] : cases)
        EXPECT_EQ (build (path), nullptr) << name;
}

TEST (AuditionClipBuilder, BuiltClipPlaysThroughTheEngine)
{
    MidiFileBuilder builder;
    builder.ticksPerQuarter (96).timeSignature (3, 4);
    builder.track (TestTrack { {}, 2, 24, { { 60, 0, 48, 100 }, { 64, 96, 48, 100 } }, {} });
    TransformChain chain;
    chain.semitones = -12;
    auto clip = build (write (builder, "plays.mid"), 0.0, false, chain);
    ASSERT_NE (clip, nullptr);
    // The sound ends at beat 1.5 and fills up to one bar of three. This check must come before
    // playClip, which takes ownership of the clip.
    EXPECT_DOUBLE_EQ (clip->lengthBeats, 3.0);

    quillo::test::AuditionRig rig;
    rig.engine.playClip (std::move (clip));
    rig.renderUntil (3.0);
    std::vector<juce::String> played;
    for (const auto& e : rig.events)
        played.push_back (juce::String (e.sample) + " " + e.message.getDescription());
    // A beat is 24000 samples here, so the second note starts at 24000 and the three-beat loop
    // wraps at 72000. Program 24 is sent again at the wrap, ahead of the note. An octave down
    // turns 60 into 48, named C2 in JUCE's numbering, where 60 is C3.
    EXPECT_EQ (played, (std::vector<juce::String> { "0 Program change 24 Channel 3", "0 Note on C2 Velocity 100 Channel 3",
                                                   "12000 Note off C2 Velocity 0 Channel 3", "24000 Note on E2 Velocity 100 Channel 3",
                                                   "36000 Note off E2 Velocity 0 Channel 3", "72000 Program change 24 Channel 3",
                                                   "72000 Note on C2 Velocity 100 Channel 3" }));
}
