/*
 * Tests what happens at the edges of a pass: wraps, the end of a clip that does not loop, loop
 * regions, seeks, and blocks that cannot be rendered. The cases place those edges at known
 * samples, render through the rig and compare the note order, offsets and reported position. A
 * position check adds the length of the blocks rendered since the seek or start, because the state
 * reports where the clip stands after a block. The last case feeds invalid values to a bare engine
 * and then checks that an ordinary block still works.
 */
#include "core/audition/AuditionEngine.h"

#include "tests/core/audition/AuditionTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using quillo::test::AuditionRig;
using quillo::test::beatClip;
using quillo::test::ClipNote;
using quillo::test::makeClip;
using quillo::test::pitchesOf;
using quillo::test::RenderedEvent;

TEST (AuditionRenderLoop, WrapOnABlockEndSendsItsNoteOffsAtTheNextBlocksFirstSample)
{
    AuditionRig rig;
    rig.blockSize = 500; // one 4-beat pass is exactly 192 blocks
    rig.engine.playClip (makeClip (4.0, { { 0.0, 0.25, 62 }, { 3.5, 0.5, 60 } }));
    rig.blocks (193);

    // Four beats are 96000 samples, so block 191 ends exactly on the wrap. Note 60 ends on sample
    // 96000, which already belongs to block 192.
    EXPECT_TRUE (rig.inBlock (191).empty()) << "the note ending on the pass end is not sent inside the pass";
    const auto next = rig.inBlock (192);
    // The note-off comes first although both events share offset 0; a note repeated across the
    // wrap would otherwise be cut as it starts.
    ASSERT_EQ (next.size(), 2u);
    EXPECT_TRUE (next[0].message.isNoteOff());
    EXPECT_EQ (next[0].message.getNoteNumber(), 60);
    EXPECT_EQ (next[0].offset, 0);
    EXPECT_TRUE (next[1].message.isNoteOn());
    EXPECT_EQ (next[1].message.getNoteNumber(), 62);
    EXPECT_EQ (next[1].offset, 0);
}

TEST (AuditionRenderLoop, ClipThatDoesNotLoopEndsWithItsNoteOffs)
{
    struct Case
    {
        int blockSize;
        int endBlock;
        int endOffset;
    };
    // Ending inside a block, and exactly on a block end (then at sample 0 of the next).
    for (const auto& c : { Case { 512, 187, 256 }, Case { 500, 192, 0 } })
    {
        AuditionRig rig;
        rig.blockSize = c.blockSize;
        rig.engine.setLooping (false);
        // Note 60 is 8 beats long in a clip of 4, so the clip's end has to cut it.
        rig.engine.playClip (makeClip (4.0, { { 0.0, 8.0, 60 }, { 1.0, 0.5, 61 } }));
        rig.blocks (c.endBlock);
        if (c.endOffset == 0)
        {
            // Sounding turns false before the last note-off has gone out, so the engine must be
            // rendered once more to end the held note.
            EXPECT_FALSE (rig.engine.getState().sounding) << "stopped at the end of the block before";
        }
        rig.blocks (40);

        const auto offs = rig.noteOffs();
        ASSERT_FALSE (offs.empty());
        EXPECT_EQ (offs.back().message.getNoteNumber(), 60);
        EXPECT_EQ (offs.back().block, c.endBlock);
        EXPECT_EQ (offs.back().offset, c.endOffset);
        EXPECT_EQ (offs.back().sample, 96000);
        EXPECT_EQ (rig.noteOns().size(), 2u);
        EXPECT_FALSE (rig.engine.getState().sounding);
        EXPECT_FALSE (rig.engine.hasActiveNotes());
    }
}

TEST (AuditionRenderLoop, LoopRegionPlaysItsBeatsWhateverLoopingSays)
{
    AuditionRig rig;
    rig.engine.setLooping (false);
    rig.engine.setLoopRegion (0.25, 0.75);
    rig.engine.playClip (beatClip (16.0, 40));
    rig.renderUntil (19.9);

    // The region covers beats 4 to 12 of 16. Rendering to 19.9 gives two passes of 8 beats and the
    // first four notes of a third.
    const std::vector<int> pass { 44, 45, 46, 47, 48, 49, 50, 51 };
    std::vector<int> expected = pass;
    expected.insert (expected.end(), pass.begin(), pass.end());
    expected.insert (expected.end(), { 44, 45, 46, 47 });
    EXPECT_EQ (pitchesOf (rig.noteOns()), expected);

    // A seek outside the region lands on its start.
    rig.engine.seekToNorm (0.9);
    const auto before = rig.events.size();
    rig.blocks (2);
    ASSERT_GT (rig.events.size(), before);
    for (size_t i = before; i < rig.events.size(); ++i)
        if (rig.events[i].message.isNoteOn())
        {
            EXPECT_EQ (rig.events[i].message.getNoteNumber(), 44);
            break;
        }
    EXPECT_NEAR (rig.engine.getState().positionBeats, 4.0 + 2 * 512 / rig.samplesPerBeat(), 1e-9);
}

TEST (AuditionRenderLoop, SeeksOutOfRange)
{
    struct Case
    {
        const char* name;
        double seek;
        // The -1 marks rows where playback simply goes on from the position read before the seek.
        double expectedStart; // beats; -1: no seek happened
        int lastPitch;
    };
    const std::vector<Case> cases {
        { "1.0 restarts the pass", 1.0, 0.0, 40 },
        { "above 1 counts as 1", 1.7, 0.0, 40 },
        { "negative is no seek", -0.5, -1.0, 41 },
        { "NaN is no seek", std::numeric_limits<double>::quiet_NaN(), -1.0, 41 },
        { "inside", 0.5, 2.0, 42 },
    };
    for (const auto& c : cases)
    {
        AuditionRig rig;
        rig.engine.playClip (beatClip (4.0, 40));
        rig.renderUntil (1.2);
        const double position = rig.engine.getState().positionBeats;
        rig.engine.seekToNorm (c.seek);
        rig.block();
        // One block of 512 samples adds about 0.021 beats, so a seek to 0.5 reads about 2.021.
        const double expected = (c.expectedStart < 0.0 ? position : c.expectedStart) + 512 / rig.samplesPerBeat();
        EXPECT_NEAR (rig.engine.getState().positionBeats, expected, 1e-9) << c.name;
        EXPECT_EQ (rig.noteOns().back().message.getNoteNumber(), c.lastPitch) << c.name;
    }
}

TEST (AuditionRenderLoop, ProgramsBeforeTheRegionAreSentAgainAtEveryWrap)
{
    AuditionRig rig;
    // The region starts at beat 4, while the bank and program lie on beat 0, outside it. They
    // still apply to its notes, so they are sent ahead of every pass.
    rig.engine.setLoopRegion (0.5, 1.0);
    rig.engine.playClip (makeClip (8.0, { { 4.0, 0.5, 60 } },
                                   { { 0.0, juce::MidiMessage::controllerEvent (1, 0, 2) }, { 0.0, juce::MidiMessage::programChange (1, 12) } }));
    rig.renderUntil (11.5); // three passes of the region begin

    std::vector<juce::String> voice;
    for (const auto& e : rig.events)
        if (! e.message.isNoteOnOrOff())
            voice.push_back (juce::String (e.sample) + " " + e.message.getDescription());
    const auto bank = [] (int sample) { return juce::String (sample) + " Controller Bank Select: 2 Channel 1"; };
    const auto program = [] (int sample) { return juce::String (sample) + " Program change 12 Channel 1"; };
    // A pass of 4 beats is 96000 samples. The bank comes before the program each time because a
    // bank select takes effect with the next program change.
    EXPECT_EQ (voice, (std::vector<juce::String> { bank (0), program (0), bank (96000), program (96000), bank (192000), program (192000) }));
}

TEST (AuditionRenderLoop, RegionSetWhileANoteSoundsEndsIt)
{
    AuditionRig rig;
    rig.engine.playClip (makeClip (16.0, { { 0.0, 0.5, 40 }, { 9.0, 2.0, 60 } }));
    rig.renderUntil (9.5);
    ASSERT_TRUE (rig.engine.hasActiveNotes());
    // The region covers beats 0 to 4 and playback is past 9.5, so the next block jumps to beat 0
    // and must end note 60, which would have lasted until beat 11.
    rig.engine.setLoopRegion (0.0, 0.25);
    rig.block();
    const auto offs = rig.noteOffs();
    ASSERT_FALSE (offs.empty());
    EXPECT_EQ (offs.back().message.getNoteNumber(), 60);
    // The block index already names the next block, so one less is the block just rendered.
    EXPECT_EQ (offs.back().block, rig.blockIndex - 1);
    EXPECT_EQ (rig.noteOns().back().message.getNoteNumber(), 40) << "the region starts over";
}

TEST (AuditionRenderLoop, RegionShorterThanASampleIsNoRegion)
{
    AuditionRig rig;
    rig.sampleRate = 100.0; // 50 samples a beat: the region is 0.08 samples wide
    rig.engine.setLooping (false);
    // A width of 0.0002 is above the 0.0001 limit of the encoded region, so the render side has to
    // reject it: 0.0016 beats times 50 samples is 0.08.
    rig.engine.setLoopRegion (0.5, 0.5002);
    rig.engine.playClip (beatClip (8.0, 40));
    // 640 samples cover the clip's 400, so a clip that wrongly looped would play more than 8
    // notes.
    rig.blocks (10, 64);
    EXPECT_EQ (rig.noteOns().size(), 8u) << "the whole clip played once";
}

TEST (AuditionRenderLoop, NothingIsWrittenWhileEmittingIsNotAllowed)
{
    AuditionRig rig;
    rig.engine.playClip (beatClip (4.0, 40));
    rig.renderUntil (1.2);
    const double position = rig.engine.getState().positionBeats;
    const auto written = rig.events.size();

    rig.emitAllowed = false;
    rig.blocks (50);
    EXPECT_EQ (rig.events.size(), written);
    EXPECT_DOUBLE_EQ (rig.engine.getState().positionBeats, position);

    rig.emitAllowed = true;
    rig.renderUntil (4.5);
    // The fifty refused blocks cost about 1.07 beats, so the clip stands near beat 3.4 when the
    // host reaches 4.5. Following the host would have wrapped it and played 40 again.
    EXPECT_EQ (rig.noteOns().back().message.getNoteNumber(), 43) << "it goes on from where it stood, not from the host";
}

TEST (AuditionRenderLoop, BadBlocksWriteNothingAndBreakNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        int samples;
        double tempo;
        double sampleRate;
    };
    // The last row has finite, positive values, yet a block would span 512 * 1e12 / 60 beats,
    // about 8.5e12.
    const std::vector<Case> cases { { 0, 120, 48000 },   { -64, 120, 48000 }, { 512, 0, 48000 }, { 512, -120, 48000 }, { 512, nan, 48000 },
                                    { 512, inf, 48000 }, { 512, 120, 0 },     { 512, 120, -1 },  { 512, 120, nan },     { 512, 120, inf },
                                    { 512, 1e12, 1 } };
    for (const auto& c : cases)
    {
        AuditionEngine engine;
        engine.playClip (beatClip (4.0, 40));
        juce::MidiBuffer buffer;
        AuditionHostSync sync;
        sync.hostHasPpq = sync.hostPlaying = true;
        sync.hostPpq = nan;
        sync.hostPpqEnd = inf;
        sync.hostNextBar = nan;
        engine.fillNextBlock (buffer, c.samples, c.tempo, c.sampleRate, sync, true);
        EXPECT_TRUE (buffer.isEmpty()) << c.samples << " " << c.tempo << " " << c.sampleRate;

        // The same sync with its NaN and infinite positions is used again, so the clip must start
        // at sample 0 without relying on the host's position. This also shows that the bad block
        // did not use up the clip's start.
        engine.fillNextBlock (buffer, 512, 120.0, 48000.0, sync, true);
        ASSERT_FALSE (buffer.isEmpty());
        EXPECT_EQ ((*buffer.begin()).getMessage().getNoteNumber(), 40);
        EXPECT_EQ ((*buffer.begin()).samplePosition, 0);
    }
}
