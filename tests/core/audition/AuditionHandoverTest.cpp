/*
 * Tests how clips, stops, seeks and loop regions pass from the side that calls the engine's
 * controls to the side that renders. The rig cases run on one thread: they issue control calls,
 * render blocks, then compare the recorded events or the reported state, so several calls made
 * between two blocks reach the renderer together. The last case puts the two sides on real threads
 * with a bare engine, and atomics carry what the renderer saw back to the test.
 */
#include "core/audition/AuditionEngine.h"

#include "tests/core/audition/AuditionTestRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using quillo::test::AuditionRig;
using quillo::test::ClipNote;
using quillo::test::makeClip;
using quillo::test::pitchesOf;

namespace
{
// The single note lies on beat 0, so a clip played from its beginning shows its pitch in its first
// block, and the tests tell clips apart by that pitch.
std::unique_ptr<AuditionClip> clipWithPitch (int pitch, int64_t dbId = 1)
{
    auto clip = makeClip (4.0, { { 0.0, 0.5, pitch } });
    clip->dbId = dbId;
    return clip;
}
} // namespace

TEST (AuditionHandover, LoopRegionWord)
{
    struct Case
    {
        double start, end;
        uint64_t expected;
    };
    // The start sits in the upper 32 bits and the end in the lower, each scaled by 4294967295 and
    // rounded: 0.25 gives 1073741823.75, so 1073741824, and 0.75 gives 3221225471.25, so
    // 3221225471. A NaN start counts as 0, which leaves just the end, 2147483647.5 rounded up. The
    // word 0 means no region.
    const std::vector<Case> cases {
        { 0.25, 0.75, (1073741824ull << 32) | 3221225471ull },
        { 0.5, 0.50005, 0 },  // narrower than 0.0001
        { 0.8, 0.2, 0 },      // reversed
        { 0.3, 0.3, 0 },      // empty
        { -0.5, 2.0, 4294967295ull }, // clamped to 0..1
        { std::nan (""), 0.5, 2147483648ull },
    };
    for (const auto& c : cases)
        EXPECT_EQ (AuditionControls::encodeLoopRegion (c.start, c.end), c.expected) << c.start << " " << c.end;

    AuditionControls controls;
    controls.setLoopRegion (0.25, 0.75);
    controls.setLoopRegion (0.8, 0.2);
    EXPECT_EQ (controls.loopRegion(), 0u) << "a reversed region clears the one before";
    controls.setLoopRegion (0.25, 0.75);
    controls.clearLoopRegion();
    EXPECT_EQ (controls.loopRegion(), 0u);
}

TEST (AuditionHandover, TwoPublicationsBeforeABlockPlayOnlyTheSecond)
{
    AuditionRig rig;
    rig.engine.playClip (clipWithPitch (60));
    rig.engine.playClip (clipWithPitch (72));
    rig.blocks (4);
    EXPECT_EQ (pitchesOf (rig.noteOns()), (std::vector<int> { 72 }));
    ASSERT_NE (rig.engine.currentClip(), nullptr);
    // Generation 2 shows that the replaced clip was counted although it never played.
    EXPECT_EQ (rig.engine.currentClip()->generation, 2u);
}

TEST (AuditionHandover, StopAndPlayInOneTurn)
{
    struct Case
    {
        const char* name;
        bool stopFirst;
        std::vector<int> expected;
    };
    for (const auto& c : { Case { "stop then play: the new clip plays", true, { 72 } }, Case { "play then stop: nothing plays", false, {} } })
    {
        AuditionRig rig;
        rig.engine.playClip (clipWithPitch (60));
        rig.block();
        // Note 60 has already been recorded by now, so the comparison below must begin after it.
        const auto before = rig.events.size();
        if (c.stopFirst)
        {
            rig.engine.stop();
            rig.engine.playClip (clipWithPitch (72));
        }
        else
        {
            rig.engine.playClip (clipWithPitch (72));
            rig.engine.stop();
            EXPECT_FALSE (rig.engine.getState().playing) << "false before the audio thread ran";
        }
        rig.blocks (3);
        std::vector<int> later;
        for (size_t i = before; i < rig.events.size(); ++i)
            if (rig.events[i].message.isNoteOn())
                later.push_back (rig.events[i].message.getNoteNumber());
        EXPECT_EQ (later, c.expected) << c.name;
        // Checked for play then stop alone, where the stop must also have ended note 60. In the
        // other case note 72 may rightly still be held.
        EXPECT_FALSE (rig.engine.hasActiveNotes() && c.expected.empty()) << c.name;
    }
}

TEST (AuditionHandover, EmptyClipsAreStops)
{
    AuditionRig rig;
    rig.engine.playClip (clipWithPitch (60));
    rig.block();
    EXPECT_TRUE (rig.engine.getState().sounding);

    // The length of 0 makes this a stop even though the clip holds a note; pitch 61 must be
    // missing from the list at the end.
    rig.engine.playClip (makeClip (0.0, { { 0.0, 0.5, 61 } }));
    rig.block();
    EXPECT_FALSE (rig.engine.getState().sounding);
    rig.engine.playClip (nullptr);
    rig.blocks (2);
    EXPECT_EQ (pitchesOf (rig.noteOns()), (std::vector<int> { 60 }));
    EXPECT_FALSE (rig.engine.hasActiveNotes());
}

TEST (AuditionHandover, SeekWithdrawnInTheSameTurnDoesNothing)
{
    AuditionRig rig;
    rig.engine.playClip (makeClip (4.0, { { 0.0, 0.25, 60 }, { 2.0, 0.25, 62 } }));
    rig.block();
    rig.engine.seekToNorm (0.5);
    rig.engine.seekToNorm (-1.0);
    rig.block();
    // Two blocks from the start give 1024 / 24000, about 0.043 beats. Had the seek to 0.5
    // survived, the position would be just past beat 2.
    EXPECT_NEAR (rig.engine.getState().positionBeats, 2.0 * 512 / rig.samplesPerBeat(), 1e-9);
}

TEST (AuditionHandover, StateOfAClipWithoutLibraryId)
{
    AuditionRig rig;
    rig.engine.playClip (clipWithPitch (60, -1));
    rig.block();
    // A clip with id -1 is heard but not reported as playing, so sounding is the flag to read for
    // whether there is output.
    const auto state = rig.engine.getState();
    EXPECT_TRUE (state.sounding);
    EXPECT_FALSE (state.playing);
    EXPECT_EQ (state.dbId, -1);
    EXPECT_DOUBLE_EQ (state.lengthBeats, 4.0);
}

TEST (AuditionHandover, PublishingWhileAnotherThreadRendersIsSafe)
{
    // A message thread publishes, stops and seeks while an audio thread renders;
    // the audio thread only ever adopts newer clips and ends on the last one.
    AuditionEngine engine;
    std::atomic<bool> done { false };
    // Written by the audio thread alone, so its separate load and store below cannot lose an
    // update.
    std::atomic<uint64_t> highestSeen { 0 };
    std::atomic<bool> wentBackwards { false };

    std::thread audio ([&] {
        juce::MidiBuffer buffer;
        buffer.ensureSize (1 << 16);
        AuditionHostSync sync;
        while (! done.load())
        {
            buffer.clear();
            engine.fillNextBlock (buffer, 64, 120.0, 48000.0, sync, true);
            if (const auto* clip = engine.currentClip())
            {
                const auto generation = clip->generation;
                if (generation < highestSeen.load())
                    wentBackwards = true;
                highestSeen = std::max (highestSeen.load(), generation);
            }
        }
        buffer.clear();
        engine.fillNextBlock (buffer, 64, 120.0, 48000.0, sync, true);
    });

    constexpr int publications = 3000;
    for (int i = 1; i <= publications; ++i)
    {
        engine.playClip (clipWithPitch (40 + i % 40, i));
        if (i % 7 == 0)
            engine.stop();
        if (i % 5 == 0)
            engine.seekToNorm (0.5);
        if (i % 97 == 0)
            std::this_thread::yield();
    }
    // Pitch 99 lies outside the 40 to 79 used in the loop, and no stop follows, so this clip must
    // be the one that remains.
    engine.playClip (clipWithPitch (99, publications + 1));
    // The renderer has to adopt the last clip before done is set: 3000 publications and this one
    // make generation 3001.
    while (highestSeen.load() < (uint64_t) publications + 1)
        std::this_thread::yield();
    done = true;
    audio.join();

    EXPECT_FALSE (wentBackwards.load());
    EXPECT_EQ (engine.getState().dbId, publications + 1);
}
