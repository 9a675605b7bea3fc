// The grid's scene waiting for the DAW's start: armed only when every condition
// holds, withdrawn when one breaks, and the blocked reason logged once per change.
#include "core/audition/TransformChain.h"
#include "core/stack/MidiStackModel.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/master/playback/GridTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Target = QuilloMasterProcessor::AutoFollowTarget;

// A rig in which the host's play head has been seen and stands still. It leaves the target unset,
// because setting the target already tries to arm. Each test can so fill its cells first and
// choose the moment.
struct ArmRig
{
    explicit ArmRig (bool sync = true, bool autoFollow = true) : rig (sync, autoFollow)
    {
        rig.renderBlocks (2); // the host play head is seen, stopped
    }
    bool armed (int row) const { return rig.processor->getRowPublisher().rowTransportArmed (row); }
    bool anyArmed() const { return armed (0) || armed (1) || armed (2) || armed (3); }

    quillo::test::GridRig rig;
};

TEST (TransportStartArm, ArmsTheActiveSceneWithOnlyTheLoadedRowsTakingPart)
{
    ArmRig a;
    a.rig.putCell (2, 1);
    // Muted before arming, to show that the mute neither keeps the row out of the scene nor gets
    // lost in the published snapshot.
    a.rig.processor->getStackModel().setRowMuted (2, true);
    const quillo::test::ScopedLogCapture log;
    // No refresh follows before the checks: choosing the target arms the scene by itself.
    a.rig.processor->setAutoFollowTarget (Target::MidiStack);

    EXPECT_TRUE (log.anyContains ("Pre-armed MidiStack scene rows=1"));
    for (int row : { 0, 1, 3 })
    {
        EXPECT_FALSE (a.armed (row)) << row;
        EXPECT_EQ (a.rig.published (row).hasNotes, 0) << row;
        // Rows without a cell still get a snapshot, one with no notes. The id other than 0 tells
        // this apart from a row to which nothing was published.
        EXPECT_NE (a.rig.published (row).snapshotId, 0u) << row;
    }
    EXPECT_TRUE (a.armed (2));
    EXPECT_EQ (a.rig.published (2).startWithTransport, 1);
    // Keys count the cells row by row, four to a row, starting at 1. Row 2, column 1 gives 2 * 4 +
    // 1 + 1 = 10.
    EXPECT_EQ (a.rig.published (2).cellKey, 2u * 4u + 1u + 1u);
    EXPECT_EQ (a.rig.published (2).muted, 1); // a muted row takes part, silent
    // The launch point stays at 0 while the row waits, since the position of the host's start is
    // not known yet.
    EXPECT_EQ (a.rig.published (2).launchPpq, 0.0);

    // Every call that finds it valid arms afresh.
    const auto firstId = a.rig.published (2).snapshotId;
    a.rig.processor->refreshTransportStartArm();
    EXPECT_GT (a.rig.published (2).snapshotId, firstId);
    EXPECT_EQ (log.countContaining ("pre-arm blocked"), 0);
}

// A grid counts as loaded by the state of its cells: either filled state, whatever the path holds.
TEST (TransportStartArm, EitherFilledStateCountsAsALoadedCell)
{
    struct Case
    {
        const char* name;
        int state;
        const char* path;
        bool loaded;
    };
    // The path is varied along with the state: an empty cell and a suggestion do not count even
    // with a path, and a filled cell counts even without one.
    const Case cases[] = {
        { "empty", MidiStack::Cell::Empty, "/a.mid", false },        { "filled", MidiStack::Cell::Filled, "/a.mid", true },
        { "second filled", MidiStack::Cell::FilledAlt, "/a.mid", true }, { "filled, no path", MidiStack::Cell::Filled, "", true },
        { "suggestion", MidiStack::Cell::Suggestion, "/a.mid", false },
    };
    for (const auto& c : cases)
    {
        ArmRig a;
        MidiStack::Cell cell;
        cell.state = c.state;
        cell.filePath = c.path;
        // The cell sits in the last row and not in the first column, so a search that looked only
        // at the first cells would miss it.
        a.rig.processor->getStackModel().setCell (3, 2, cell);
        EXPECT_EQ (a.rig.processor->hasLoadedStackCells(), c.loaded) << c.name;
    }
}

TEST (TransportStartArm, HostPlayingWithdrawsTheArmAndLogsTheReasonOnce)
{
    ArmRig a;
    a.rig.putCell (1, 0);
    a.rig.processor->setAutoFollowTarget (Target::MidiStack);
    ASSERT_TRUE (a.anyArmed());

    const quillo::test::ScopedLogCapture log;
    a.rig.head.playing = true;
    // The processor learns of the host's state only through rendered blocks, so a refresh without
    // them would still see a stopped host.
    a.rig.renderBlocks (2);
    a.rig.processor->refreshTransportStartArm();
    a.rig.processor->refreshTransportStartArm();
    // Two refreshes, one line: the second finds the same reason and keeps quiet. Of the conditions
    // listed, only hostPlaying has changed.
    EXPECT_EQ (log.countContaining ("MidiStack pre-arm blocked: standalone=0 dawSync=1 autoFollow=1 haveHostPos=1 "
                                    "hostPlaying=1 gridPlaying=0 auditionActive=0"),
               1);
    EXPECT_EQ (log.countContaining ("Cleared MidiStack transport-start arm"), 1);
    EXPECT_FALSE (a.anyArmed());

    // The host stops again, so every condition holds and the scene is armed anew. This also ends
    // the old reason, which is why the same text may be logged a second time below.
    a.rig.head.playing = false;
    a.rig.renderBlocks (2);
    a.rig.processor->refreshTransportStartArm();
    EXPECT_TRUE (a.anyArmed());
    a.rig.head.playing = true;
    a.rig.renderBlocks (2);
    a.rig.processor->refreshTransportStartArm();
    EXPECT_EQ (log.countContaining ("hostPlaying=1"), 2); // logged again after the reason changed in between
}

TEST (TransportStartArm, AnAuditionWithdrawsTheArm)
{
    ArmRig a;
    a.rig.putCell (1, 0);
    a.rig.processor->setAutoFollowTarget (Target::MidiStack);
    ASSERT_TRUE (a.anyArmed());

    const quillo::test::ScopedLogCapture log;
    // The audition plays the very file that the armed cell holds, so no second file is needed.
    const juce::File file (a.rig.processor->getStackModel().getCell (1, 0).filePath);
    a.rig.processor->auditionFile (file, {}, 0.0, nullptr, nullptr, false, AuditionLaunchMode::Immediate, -1, false, 0,
                                   nullptr);
    // The blocks let the audition become active. The refresh comes after that, because it has to
    // find the audition running.
    a.rig.renderBlocks (2);
    ASSERT_TRUE (a.rig.processor->getAuditionState().active);
    a.rig.processor->refreshTransportStartArm();
    EXPECT_FALSE (a.anyArmed());
    EXPECT_EQ (log.countContaining ("Cleared MidiStack transport-start arm"), 1);
    EXPECT_EQ (log.countContaining ("hostPlaying=0 gridPlaying=0 auditionActive=1"), 1);
}

TEST (TransportStartArm, TheHostStartAnchorsTheArmedRowsPlayheadOnTheTimeline)
{
    ArmRig a;
    a.rig.putCell (2, 0);
    a.rig.processor->setAutoFollowTarget (Target::MidiStack);
    ASSERT_TRUE (a.armed (2));
    // Kept for comparison: the host's start must be reported under this same id. The armed
    // snapshot is started as it is and not published again.
    const auto armedId = a.rig.published (2).snapshotId;
    const auto before = a.rig.processor->getGridPlaybackInfo()[2];
    EXPECT_EQ (before.snapshotId, armedId);
    EXPECT_EQ (before.playheadStartPpq, 0.0);
    EXPECT_FALSE (before.playing); // nothing plays until the grid does

    // The position is moved before the transport runs, so beat 8 is where the host starts. The
    // playhead start has to follow it and not stay at the 0 it had while waiting.
    a.rig.head.jumpTo (8.0);
    a.rig.head.playing = true;
    a.rig.renderBlocks (2);
    const auto after = a.rig.processor->getGridPlaybackInfo()[2];
    EXPECT_EQ (after.snapshotId, armedId);
    EXPECT_EQ (after.playheadStartPpq, 8.0);
    EXPECT_FALSE (after.playheadInternalClock);
    // The report stays with its snapshot on later reads.
    EXPECT_EQ (a.rig.processor->getGridPlaybackInfo()[2].playheadStartPpq, 8.0);
}

TEST (TransportStartArm, EveryPreconditionIsNeeded)
{
    // Each case breaks one condition. With another target, the grid is not what the DAW would
    // start, so no reason is logged. The other three cases concern a grid that was meant to start
    // and are explained.
    struct Case
    {
        const char* name;
        bool sync, autoFollow;
        Target target;
        bool withHost;
        bool reasonLine;
    };
    const Case cases[] = {
        { "sync off", false, true, Target::MidiStack, true, true },
        { "follow off", true, false, Target::MidiStack, true, true },
        { "browser target", true, true, Target::Browser, true, false },
        { "no target", true, true, Target::None, true, false },
        { "no host play head", true, true, Target::MidiStack, false, true },
    };
    for (const auto& c : cases)
    {
        // Uses the plain rig because ArmRig renders its first blocks with a host, which would
        // spoil the case without a play head.
        quillo::test::GridRig rig (c.sync, c.autoFollow);
        rig.renderBlocks (2, c.withHost);
        rig.putCell (0, 0);
        const quillo::test::ScopedLogCapture log;
        rig.processor->setAutoFollowTarget (c.target);
        rig.processor->refreshTransportStartArm();
        EXPECT_FALSE (rig.processor->getRowPublisher().rowTransportArmed (0)) << c.name;
        EXPECT_FALSE (log.anyContains ("Pre-armed")) << c.name;
        // The arm is tried twice, by setting the target and by the refresh, and still gives one
        // line at most.
        EXPECT_EQ (log.countContaining ("MidiStack pre-arm blocked"), c.reasonLine ? 1 : 0) << c.name;
        // Goes through juce::String because comparing two `const char*` would compare addresses
        // and not text.
        if (c.name == juce::String ("no host play head"))
        {
            EXPECT_TRUE (log.anyContains ("haveHostPos=0")) << c.name;
        }
    }
}

TEST (TransportStartArm, AnEmptyGridIsNeitherArmedNorExplained)
{
    ArmRig a;
    // Every other condition holds here. With no cell loaded there is nothing to wait for, so the
    // log stays quiet as well.
    const quillo::test::ScopedLogCapture log;
    a.rig.processor->setAutoFollowTarget (Target::MidiStack);
    a.rig.processor->refreshTransportStartArm();
    EXPECT_FALSE (a.anyArmed());
    EXPECT_FALSE (log.anyContains ("Pre-armed"));
    EXPECT_FALSE (log.anyContains ("pre-arm blocked"));
}
} // namespace
