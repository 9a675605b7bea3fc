// Browser auditions: requests checked, clips built through the chain, instruments
// chosen, outputs readied, plays and stops recorded.
#include "master/audition/AuditionController.h"

#include "app/activity/QuilloActivity.h"
#include "core/audition/AuditionEngine.h"
#include "core/audition/TransformChain.h"
#include "master/playback/AuditionStream.h"
#include "master/playback/BlockClock.h"
#include "master/synth/SystemSynthEngine.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/browse/BrowseTestLibrary.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

using quillo::master::AuditionController;
using quillo::test::MidiFileBuilder;

namespace
{
// Keeps the names of activity events that begin with "file." and passes over all others, so a
// check on the list isn't disturbed by unrelated activity.
struct RecordingSink : QuilloActivity::Sink
{
    // The lock lets an event arrive on another thread while a test is emptying the list.
    void onEvent (const ActivityEvent& event, juce::int64) override
    {
        const std::lock_guard<std::mutex> held (mutex);
        if (event.name.startsWith ("file."))
            names.add (event.name);
    }
    // Hands over the names gathered since the last call and leaves the list empty, so each check
    // sees only what happened after the one before it.
    juce::StringArray taken()
    {
        const std::lock_guard<std::mutex> held (mutex);
        return std::exchange (names, {});
    }
    std::mutex mutex;
    juce::StringArray names;
};

// The controller is built on references to the engine, the atomics and the other members above it.
// Members are destroyed in reverse order, so it must stay declared after all it refers to.
struct AuditionFixture : ::testing::Test
{
    void SetUp() override
    {
        // The random part of the name gives each test its own folder, so tests running side by
        // side can't delete each other's files.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("audition-" + juce::Uuid().toString());
        // A four-bar bass line on channel 1 with no program.
        std::vector<quillo::test::TestNote> notes;
        // Sixteen notes start 480 ticks apart, with pitches going round 40 to 44. A beat is 480
        // ticks here, which gives the 16 beats the snapping test expects.
        for (int i = 0; i < 16; ++i)
            notes.push_back ({ 40 + i % 5, i * 480, 400, 100 });
        bassFile = MidiFileBuilder().tempo (120).timeSignature (4, 4).notes (0, notes).writeTo (folder.getChildFile ("line.mid"));
        // This file exists and holds a tempo but no notes, so it gets past the missing-file check
        // and is refused for having nothing to play.
        emptyFile = MidiFileBuilder().tempo (120).writeTo (folder.getChildFile ("empty.mid"));
        // The activity log is given the address of a fixture member, so TearDown has to remove it
        // before the fixture is destroyed.
        QuilloActivity::addSink (&sink);
    }
    void TearDown() override
    {
        QuilloActivity::removeSink (&sink);
        folder.deleteRecursively();
    }

    // Takes up whatever was last published, as the audio side would, and returns the engine's
    // current clip, or null if there is none. The engine owns the clip, so call this again after
    // each publish rather than keep the old pointer.
    const AuditionClip* publishedClip()
    {
        engine.readPublishedClip();
        return engine.currentClip();
    }

    // Moves the engine on by 512 samples: about 10.7 ms at 48 kHz, or 0.02 beats at 120 BPM, far
    // less than the bass line's length.
    void playOneBlock()
    {
        juce::MidiBuffer midi;
        AuditionEngine::HostSync sync;
        engine.fillNextBlock (midi, 512, 120.0, 48000.0, sync, true);
    }

    AuditionEngine engine;
    quillo::master::SystemSynthEngine synth;
    quillo::master::BlockClock clock;
    quillo::master::AuditionStream stream;
    // The tests set mode 0 for the built-in synthesiser and 1 for a Receiver; the starting value 2
    // is neither.
    std::atomic<int> mode { 2 }, quantization { 0 };
    std::atomic<bool> dawSync { false }, drumsOn10 { false }, flushRequested { false };
    std::atomic<double> speed { 1.0 }, customBpm { 0.0 };
    // The 7 is there to be cleared: the library test can tell a reset to 0 from a value that was
    // never touched.
    std::atomic<int32_t> warmupHeld { 7 }, hostPlaying { 0 };
    std::atomic<bool> localAudition { false };
    QuilloDatabase db;
    juce::String collection;
    std::vector<int64_t> tracked;
    RecordingSink sink;
    // The lambdas read the fixture when called, so a test may open the database or set the
    // collection after the controller is built. The database pointer is never null, even before
    // the database is opened.
    AuditionController control { AuditionController::Owner {
        engine, synth, clock, stream, mode, quantization, dawSync, drumsOn10, speed, customBpm, warmupHeld, flushRequested,
        hostPlaying, localAudition, [this] { return &db; }, [this] (int64_t id) { tracked.push_back (id); }, [] { return 2; },
        [this] { return collection; }, [] { return juce::StringArray(); }, [] {},
        [] (const AuditionClip&, bool) { return false; } } };
    juce::File folder, bassFile, emptyFile;
};

TEST_F (AuditionFixture, BadRequestsAreDroppedWithTheirReason)
{
    quillo::test::ScopedLogCapture log;
    // An empty path and a folder are both refused as missing, since neither is an existing file.
    control.auditionFile ({}, {}, 0.0, nullptr, nullptr, false, AuditionLaunchMode::Immediate, -1, false, 0, nullptr);
    control.auditionFile (folder, {}, 0.0, nullptr, nullptr, false, AuditionLaunchMode::Immediate, -1, false, 0, nullptr);
    EXPECT_EQ (log.countStartingWith ("Audition skipped: file missing at "), 2);
    control.auditionFile (emptyFile, {}, 0.0, nullptr, nullptr, false, AuditionLaunchMode::Immediate, -1, false, 0, nullptr);
    EXPECT_TRUE (log.contains ("Audition skipped: no playable events in empty.mid"));
    // None of the refused requests above left a clip behind in the engine.
    EXPECT_EQ (publishedClip(), nullptr);

    control.publishLibraryAudition (5, {}, 0.0, false, AuditionLaunchMode::Immediate, true, true, false);
    EXPECT_TRUE (log.contains ("Audition skipped: database not ready"));
    ASSERT_TRUE (db.open (quillo::test::freshLibraryFile ("audition")));
    control.publishLibraryAudition (5, {}, 0.0, false, AuditionLaunchMode::Immediate, true, true, false);
    EXPECT_TRUE (log.contains ("Audition skipped: db id not found 5"));

    // The file is a good one, so the thread is the only ground for refusal. The join makes sure
    // the message is logged before it is looked for.
    std::thread ([&] {
        control.auditionFile (bassFile, {}, 0.0, nullptr, nullptr, false, AuditionLaunchMode::Immediate, -1, false, 0, nullptr);
    }).join();
    EXPECT_TRUE (log.contains ("Audition skipped: not on message thread"));
}

TEST_F (AuditionFixture, StartSnapsToTheBarGridAndByFileReceiverAuditionsStartAtOnce)
{
    // 0.37 of 16 beats is beat 5.92, which snaps to beat 4, the start of the second bar: 4 / 16 =
    // 0.25.
    control.auditionFile (bassFile, {}, 0.37, nullptr, nullptr, false, AuditionLaunchMode::NextBar, -1, false, 0, nullptr);
    auto* clip = publishedClip();
    ASSERT_NE (clip, nullptr);
    EXPECT_DOUBLE_EQ (clip->lengthBeats, 16.0);
    EXPECT_DOUBLE_EQ (clip->startNorm, 0.25);
    EXPECT_EQ (clip->launchMode, AuditionLaunchMode::NextBar);
    EXPECT_FALSE (clip->alignToSongPosition);

    mode = 1; // Receiver
    // The same request in Receiver mode loses its wait for the next bar, and with it the snapping:
    // the start stays at 0.37.
    control.auditionFile (bassFile, {}, 0.37, nullptr, nullptr, false, AuditionLaunchMode::NextBar, -1, false, 0, nullptr);
    clip = publishedClip();
    EXPECT_EQ (clip->launchMode, AuditionLaunchMode::Immediate);
    EXPECT_DOUBLE_EQ (clip->startNorm, 0.37);

    mode = 2;
    quantization = 2; // song
    control.auditionFile (bassFile, {}, 0.0, nullptr, nullptr, false, AuditionLaunchMode::NextBar, -1, false, 0, nullptr);
    EXPECT_TRUE (publishedClip()->alignToSongPosition);
}

TEST_F (AuditionFixture, ChannelProgramsAreClampedAndGmDrumsIgnoreThem)
{
    // A std::array of ints starts with undefined contents, so every channel is first set to -1,
    // meaning no program.
    std::array<int, 16> programs;
    programs.fill (-1);
    programs[0] = 200;
    programs[1] = -7;
    programs[2] = 40;
    control.auditionFile (bassFile, {}, 0.0, &programs, nullptr, false, AuditionLaunchMode::Immediate, -1, false, 0, nullptr);
    // Programs are held to -1..127: 200 becomes 127, -7 becomes -1, and 40 passes unchanged.
    EXPECT_EQ (synth.channelProgramOverrides[0].load(), 127);
    EXPECT_EQ (synth.channelProgramOverrides[1].load(), -1);
    EXPECT_EQ (synth.channelProgramOverrides[2].load(), 40);
    EXPECT_TRUE (synth.synthProgramsDirty.load());

    // The same programs are passed again, so the -1 in every entry shows that the 127 and 40 of
    // the first call were cleared as well.
    control.auditionGmDrums = true;
    control.auditionFile (bassFile, {}, 0.0, &programs, nullptr, false, AuditionLaunchMode::Immediate, -1, false, 0, nullptr);
    for (const auto& entry : synth.channelProgramOverrides)
        EXPECT_EQ (entry.load(), -1);
}

TEST_F (AuditionFixture, LibraryAuditionGetsItsInstrumentAndCountsThePlay)
{
    ASSERT_TRUE (db.open (quillo::test::freshLibraryFile ("audition")));
    // The row says 96 BPM while the file itself says 120, so the tempo checked below can only have
    // come from the library row.
    const auto id = quillo::test::addFileRow (db, { .path = bassFile.getFullPathName(), .tempo = 96, .classification = "bass" });
    collection = "bass";
    mode = 0; // the built-in synthesiser
    quillo::test::ScopedLogCapture log;
    control.publishLibraryAudition (id, {}, 0.0, false, AuditionLaunchMode::NextBar, true, true, false);

    auto* clip = publishedClip();
    ASSERT_NE (clip, nullptr);
    EXPECT_EQ (clip->autoProgram, 33);
    EXPECT_EQ (clip->launchMode, AuditionLaunchMode::NextBar);
    EXPECT_EQ (warmupHeld.load(), 0);
    EXPECT_DOUBLE_EQ (control.auditionFileTempo, 96.0);
    EXPECT_TRUE (log.contains ("[AutoDrums] library file set to GM program 33: line.mid type=bass collection=bass"));
    EXPECT_EQ (tracked, std::vector<int64_t> { id });
    EXPECT_EQ (sink.taken(), juce::StringArray ("file.play.gm"));

    mode = 1; // a Receiver not resolved
    control.publishLibraryAudition (id, {}, 0.0, false, AuditionLaunchMode::NextBar, true, false, false);
    // Unlike an audition by file, a library audition in Receiver mode keeps its wait for the next
    // bar.
    EXPECT_EQ (publishedClip()->launchMode, AuditionLaunchMode::NextBar);
    EXPECT_EQ (sink.taken(), juce::StringArray ("file.play.receiver_none"));

    // A silent transport-start pre-arm names its file and records nothing.
    control.publishLibraryAudition (id, {}, 0.0, false, AuditionLaunchMode::TransportStart, false, false, false);
    EXPECT_TRUE (control.armedAuditionSilent);
    EXPECT_EQ (control.armedAuditionDbId, id);
    EXPECT_EQ (control.armedAuditionName, "line.mid");
    EXPECT_TRUE (sink.taken().isEmpty());
}

TEST_F (AuditionFixture, StopIsRecordedOnlyAfterALibraryPlay)
{
    // With nothing playing, a stop records no event but still asks for a flush.
    control.stopAudition();
    EXPECT_TRUE (sink.taken().isEmpty());
    EXPECT_TRUE (flushRequested.load());

    ASSERT_TRUE (db.open (quillo::test::freshLibraryFile ("audition")));
    const auto id = quillo::test::addFileRow (db, { .path = bassFile.getFullPathName() });
    control.publishLibraryAudition (id, {}, 0.0, false, AuditionLaunchMode::Immediate, false, false, false);
    // The engine has to take up the published clip before the stop, so that there is a play to
    // end.
    playOneBlock();
    control.stopAudition();
    // The list holds the stop alone, so publishing with the last three flags false recorded no
    // play.
    EXPECT_EQ (sink.taken(), juce::StringArray ("file.stop"));
    EXPECT_EQ (control.armedAuditionDbId, -1);
}

TEST_F (AuditionFixture, EffectiveTempoFollowsTheOutput)
{
    speed = 2.0;
    EXPECT_DOUBLE_EQ (control.getEffectiveAuditionBpm(), 240.0); // no host tempo yet: 120 x 2
    clock.lastHostBpm = 100.0;
    mode = 1;
    // Receiver mode follows the host: 100 x 2 = 200.
    EXPECT_DOUBLE_EQ (control.getEffectiveAuditionBpm(), 200.0);
    mode = 0;
    customBpm = 90.0;
    // With the built-in synthesiser a custom tempo is used as it stands; the speed of 2 doesn't
    // turn 90 into 180.
    EXPECT_DOUBLE_EQ (control.getEffectiveAuditionBpm(), 90.0);
}
} // namespace
