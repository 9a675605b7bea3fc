/*
 * Tests when a published clip starts: at once, on the next beat or bar of the host, when the
 * transport crosses 0, or in step with the song position. Each case sets the host position and
 * block size, publishes a clip, renders, and compares the sample, block and offset of the recorded
 * notes with values worked out from the grid. The later cases disturb a launch or a playing clip
 * by stopping the host, making its clock jump or changing the clock source. At the rig's default
 * tempo and sample rate a beat is 24000 samples, and a beat clip plays its base pitch plus the
 * beat number, so a pitch tells which beat of which clip was heard.
 */
#include "core/audition/AuditionEngine.h"

#include "tests/core/audition/AuditionTestRig.h"

#include <gtest/gtest.h>

using quillo::test::AuditionRig;
using quillo::test::beatClip;
using quillo::test::ClipNote;
using quillo::test::makeClip;
using quillo::test::RenderedEvent;

namespace
{
// Returns a pointer into the rig's recorded events, or null if the pitch never started. Use it
// before rendering further, since new events may move the stored ones.
const RenderedEvent* firstNoteOn (const AuditionRig& rig, int pitch)
{
    for (const auto& e : rig.events)
        if (e.message.isNoteOn() && e.message.getNoteNumber() == pitch)
            return &e;
    return nullptr;
}
} // namespace

TEST (AuditionRenderLaunch, NextBarLaunchedMidBarStartsOnTheSampleOfTheNextBar)
{
    AuditionRig rig;
    rig.startHostAt (6.45);
    rig.blockSize = 7200; // 0.3 beats
    rig.engine.playClip (beatClip (4.0, 60, AuditionLaunchMode::NextBar));

    rig.block();
    const auto armed = rig.engine.getState();
    EXPECT_TRUE (armed.launchArmed);
    EXPECT_EQ (armed.armedLaunchMode, 2);

    rig.renderUntil (9.0);
    const auto* first = firstNoteOn (rig, 60);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->sample, rig.sampleOfPpq (8.0));
    EXPECT_EQ (first->block, 5);
    EXPECT_EQ (first->offset, 1200);
    EXPECT_EQ (rig.noteOns().front().sample, first->sample) << "nothing before the launch";
    EXPECT_FALSE (rig.engine.getState().launchArmed);
}

TEST (AuditionRenderLaunch, HandOverCutsTheOldClipOnTheBar)
{
    AuditionRig rig;
    rig.startHostAt (0.0);
    rig.blockSize = 700; // the bar line falls inside a block
    auto old = beatClip (16.0, 40, AuditionLaunchMode::Immediate);
    // A long note still held at the bar, and one that rounds onto the hand-over sample.
    old->events.push_back ({ 0.1, juce::MidiMessage::noteOn (2, 90, (juce::uint8) 100) });
    // It lies 0.2 samples before beat 8 and so rounds to sample 192000, the first one that belongs
    // to the new clip. It must be dropped, or the old clip would start a note there.
    old->events.push_back ({ 8.0 - 0.2 / rig.samplesPerBeat(), juce::MidiMessage::noteOn (3, 91, (juce::uint8) 100) });
    // The two notes were appended behind later beats; sorting restores beat order and keeps events
    // on equal beats in their given order.
    std::stable_sort (old->events.begin(), old->events.end(), [] (const auto& a, const auto& b) { return a.beats < b.beats; });
    rig.engine.playClip (std::move (old));
    rig.renderUntil (5.3);

    rig.engine.playClip (beatClip (4.0, 100, AuditionLaunchMode::NextBar, 2));
    rig.renderUntil (9.5);

    const auto split = rig.sampleOfPpq (8.0);
    // Guards the setup: 192000 is 274 blocks of 700 plus 200, so the cut happens inside a block
    // and not on its edge.
    ASSERT_NE (split % rig.blockSize, 0);
    std::vector<juce::String> atSplit;
    for (const auto& e : rig.events)
    {
        if (e.sample == split)
            atSplit.push_back (e.message.getDescription());
        if (e.message.isNoteOn() && e.sample >= split)
        {
            EXPECT_GE (e.message.getNoteNumber(), 100) << "an old note-on at " << e.sample;
        }
    }
    // The order matters too: the held note 90 ends before note 100 starts, and neither note 91 nor
    // the old clip's own beat 8 appears.
    EXPECT_EQ (atSplit, (std::vector<juce::String> { "Note off F#5 Velocity 0 Channel 2", "Note on E6 Velocity 100 Channel 1" }));
    EXPECT_EQ (rig.engine.getState().dbId, 2);
}

TEST (AuditionRenderLaunch, HandOverOnTheOldClipsWrapKeepsTheNewNotes)
{
    AuditionRig rig;
    rig.startHostAt (0.0);
    rig.blockSize = 700;
    // The clip is 4 beats long, so it wraps on beat 8, the very sample on which the new clip takes
    // over. The note-offs of that wrap must not reach the new clip's note, which starts there as
    // well.
    rig.engine.playClip (makeClip (4.0, { { 3.5, 1.0, 60 } })); // held over every wrap
    rig.renderUntil (5.3);
    rig.engine.playClip ([] {
        auto clip = makeClip (4.0, { { 0.0, 2.0, 100 } });
        clip->launchMode = AuditionLaunchMode::NextBar;
        return clip;
    }());
    rig.renderUntil (11.0);

    const auto* on = firstNoteOn (rig, 100);
    ASSERT_NE (on, nullptr);
    EXPECT_EQ (on->sample, rig.sampleOfPpq (8.0));
    // Looks at the first note-off for pitch 100 alone; a wrap that cut the new note would put it
    // at beat 8 instead of 10.
    for (const auto& e : rig.noteOffs())
        if (e.message.getNoteNumber() == 100)
        {
            EXPECT_EQ (e.sample, rig.sampleOfPpq (10.0)) << "the new note lasts its two beats";
            break;
        }
}

TEST (AuditionRenderLaunch, ResumeInPlaceContinuesAtTheCurrentPosition)
{
    AuditionRig rig;
    rig.startHostAt (0.0);
    rig.engine.playClip (beatClip (8.0, 40, AuditionLaunchMode::Immediate, 5));
    rig.renderUntil (2.3);

    // The variant has the same id and length as the playing clip, and a different base pitch to
    // show which of them is heard.
    auto variant = beatClip (8.0, 80, AuditionLaunchMode::NextBeat, 5);
    variant->resumeInPlace = true;
    rig.engine.playClip (std::move (variant));
    rig.renderUntil (6.0);

    std::vector<int> after;
    for (const auto& e : rig.noteOns())
        if (e.sample >= rig.sampleOfPpq (2.3))
            after.push_back (e.message.getNoteNumber());
    // The beat grid offers line 3 at the earliest (more than two blocks ahead); the variant goes on from there.
    ASSERT_FALSE (after.empty());
    // 80 would mean that the variant restarted from its beginning, 43 that the old clip was still
    // playing on beat 3.
    EXPECT_EQ (after.front(), 83);
}

TEST (AuditionRenderLaunch, TransportStartWaitsForThePreRollToCrossZero)
{
    AuditionRig rig;
    rig.blockSize = 6000; // 0.25 beats
    rig.startHostAt (-1.1, false);
    rig.engine.playClip (beatClip (4.0, 60, AuditionLaunchMode::TransportStart));
    rig.blocks (3);
    auto state = rig.engine.getState();
    EXPECT_FALSE (state.sounding);
    EXPECT_TRUE (state.launchArmed);
    EXPECT_EQ (state.armedLaunchMode, 3);
    EXPECT_TRUE (rig.events.empty());

    rig.host.playing = true;
    // The host position stood still at -1.1 while stopped. Four playing blocks of 0.25 beats bring
    // it to -0.1, and the remaining 0.1 beats are 2400 samples, the offset expected below.
    const int firstPlayingBlock = rig.blockIndex;
    rig.renderUntil (1.0);
    const auto* first = firstNoteOn (rig, 60);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->block, firstPlayingBlock + 4) << "the block that covers -0.1 .. 0.15";
    EXPECT_EQ (first->offset, 2400);
    EXPECT_TRUE (rig.engine.getState().sounding);

    // The host stops: re-armed at the start, its held notes ended.
    rig.host.playing = false;
    rig.block();
    state = rig.engine.getState();
    EXPECT_FALSE (state.sounding);
    EXPECT_TRUE (state.launchArmed);
    EXPECT_DOUBLE_EQ (state.positionBeats, 0.0);
    EXPECT_FALSE (rig.engine.hasActiveNotes());
}

TEST (AuditionRenderLaunch, TransportStartPublishedWhileTheHostPlaysStartsAtOnce)
{
    AuditionRig rig;
    rig.startHostAt (5.3);
    // With the host already running past 0 there is no start left to wait for, so the first note
    // falls on sample 0 rather than on a beat line.
    rig.engine.playClip (beatClip (4.0, 60, AuditionLaunchMode::TransportStart));
    rig.block();
    ASSERT_FALSE (rig.noteOns().empty());
    EXPECT_EQ (rig.noteOns().front().sample, 0);

    // A Receiver whose host reports a position before 0 re-arms the clip.
    juce::MidiBuffer buffer;
    // The result tells whether a sounding clip was put back to waiting. Its held notes are ended
    // by the same call, so the second call finds nothing to do.
    EXPECT_TRUE (rig.engine.rearmActiveTransportStart (buffer));
    EXPECT_FALSE (rig.engine.hasActiveNotes());
    EXPECT_FALSE (rig.engine.rearmActiveTransportStart (buffer)) << "already waiting";
}

TEST (AuditionRenderLaunch, SongAlignedClipFollowsTheHostsSongPosition)
{
    AuditionRig rig;
    rig.startHostAt (18.3);
    auto clip = beatClip (8.0, 40, AuditionLaunchMode::NextBar);
    clip->alignToSongPosition = true;
    rig.engine.playClip (std::move (clip));
    rig.renderUntil (21.0);

    ASSERT_FALSE (rig.noteOns().empty());
    // The clip is 8 beats long and 20 modulo 8 is 4, so it enters at pitch 40 + 4. A clip without
    // song alignment would begin with 40.
    EXPECT_EQ (rig.noteOns().front().message.getNoteNumber(), 44) << "bar line 20 is beat 4 of the clip";
    EXPECT_EQ (rig.noteOns().front().sample, rig.sampleOfPpq (20.0));
    // Entering at the bar in step with the song is not a realignment; the count moves only when
    // the host departs from the expected position.
    EXPECT_EQ (rig.engine.getSongRealign().count, 0);

    // Taken before the jump: this is where the next block would have begun had the host run on.
    const double expected = rig.host.ppqPosition;
    rig.host.ppqPosition = 33.0;
    const auto before = rig.events.size();
    rig.block();
    const auto realign = rig.engine.getSongRealign();
    EXPECT_EQ (realign.count, 1);
    EXPECT_NEAR (realign.expectedPpq, expected, 1e-9);
    EXPECT_DOUBLE_EQ (realign.hostPpq, 33.0);
    std::vector<juce::String> jumped;
    for (size_t i = before; i < rig.events.size(); ++i)
        jumped.push_back (rig.events[i].message.getDescription());
    ASSERT_FALSE (jumped.empty());
    // 33 modulo 8 is 1, which gives pitch 41, named F1.
    EXPECT_EQ (jumped.back(), "Note on F1 Velocity 100 Channel 1") << "33 is beat 1 of the clip";
    EXPECT_TRUE (jumped.front().startsWith ("Note off")) << "the held note ends first";
}

TEST (AuditionRenderLaunch, ClockJumpingBackTwiceLaunchesAtOnce)
{
    AuditionRig rig;
    rig.startHostAt (6.45);
    rig.blockSize = 7200;
    rig.engine.playClip (beatClip (4.0, 60, AuditionLaunchMode::NextBar));
    rig.blocks (2);

    // The first jump back (a host loop) chooses a new line ahead of the new position.
    rig.host.ppqPosition = 2.05;
    rig.blocks (2);
    EXPECT_TRUE (rig.noteOns().empty());
    EXPECT_TRUE (rig.engine.getState().launchArmed);

    // A second jump while still waiting launches at the block's first sample.
    rig.host.ppqPosition = 1.0;
    const int jumpBlock = rig.blockIndex;
    rig.block();
    ASSERT_FALSE (rig.noteOns().empty());
    EXPECT_EQ (rig.noteOns().front().block, jumpBlock);
    EXPECT_EQ (rig.noteOns().front().offset, 0);
}

TEST (AuditionRenderLaunch, ClockSourceChangeDropsWaitingAndQueuedLaunches)
{
    {
        AuditionRig rig;
        rig.startHostAt (1.3);
        // First scenario: nothing is playing, so dropping the waiting clip leaves silence.
        rig.engine.playClip (beatClip (4.0, 60, AuditionLaunchMode::NextBar));
        rig.engine.discardQuantizedLaunchesOnClockSourceChange (false, false); // first report: recorded only
        rig.block();
        // Repeating the same source is not a change and must leave the launch armed.
        rig.engine.discardQuantizedLaunchesOnClockSourceChange (false, false);
        EXPECT_TRUE (rig.engine.getState().launchArmed);
        rig.engine.discardQuantizedLaunchesOnClockSourceChange (true, false);
        EXPECT_FALSE (rig.engine.getState().launchArmed);
        rig.renderUntil (9.0);
        EXPECT_TRUE (rig.noteOns().empty()) << "the waiting clip was dropped";
    }
    {
        AuditionRig rig;
        rig.startHostAt (0.0);
        rig.engine.playClip (beatClip (4.0, 40, AuditionLaunchMode::Immediate));
        rig.engine.discardQuantizedLaunchesOnClockSourceChange (false, false);
        rig.renderUntil (1.3);
        // Second scenario: the new clip waits behind one that already plays. The source change may
        // remove just the waiting one.
        rig.engine.playClip (beatClip (4.0, 100, AuditionLaunchMode::NextBar, 2));
        rig.block();
        EXPECT_EQ (rig.engine.getState().armedDbId, 2);
        rig.engine.discardQuantizedLaunchesOnClockSourceChange (true, false);
        EXPECT_FALSE (rig.engine.getState().launchArmed);
        rig.renderUntil (9.0);
        bool oldGoesOn = false;
        for (const auto& e : rig.noteOns())
        {
            EXPECT_LT (e.message.getNoteNumber(), 100);
            oldGoesOn = oldGoesOn || e.sample > rig.sampleOfPpq (8.0);
        }
        EXPECT_TRUE (oldGoesOn) << "the old clip goes on past the bar";
    }
}
