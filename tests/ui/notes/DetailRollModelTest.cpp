/*
 * Drives the model behind a note view directly, with no window: each test builds its own model
 * from a hand-made pattern, calls it as a view would and reads the state back. Two units run
 * through the tests. The axis and the visible window are in beats, while the playhead and the loop
 * are fractions from 0 to 1 of that axis, so 0.5 on a 16-beat axis is beat 8. A loop gesture is a
 * press, optional drags and a release, and the result of the release tells whether the region
 * changed or was restored.
 */
#include "ui/notes/DetailRollModel.h"

#include <gtest/gtest.h>

namespace
{
// Two notes, the second ending at endBeats (4/4).
NotePattern twoNotes (double endBeats)
{
    NotePattern p;
    p.notes.push_back ({ 0.0, 1.0, 60, 100, 0 });
    // Starts one beat before the end, so that its length of 1.0 closes exactly at endBeats.
    p.notes.push_back ({ endBeats - 1.0, 1.0, 64, 100, 0 });
    p.lowestPitch = 60;
    p.highestPitch = 64;
    // Nothing derives these totals from the notes here, so they have to be kept in step with the
    // notes by hand.
    p.lastNoteEndBeats = p.lastEventBeats = endBeats;
    return p;
}

// A note area 1000 px wide from x 100, over a 16-beat file shown whole.
const DetailRollNoteArea area { 100, 1000 };

// Rounds to a whole pixel, so only fractions with up to three decimals survive the trip back
// within 1e-9: 0.375 becomes x 475 and reads back as 0.375.
int xAt (double norm) { return 100 + (int) std::lround (norm * 1000.0); }

DetailRollModel sixteenBeats()
{
    return DetailRollModel (twoNotes (16.0), juce::File(), "Riff");
}
} // namespace

TEST (DetailRollModel, TheAxisIsTheCellsThenTheAuditionsThenThePatternsBars)
{
    // The sources are set from the weakest to the strongest, so each step shows a stronger one
    // taking over: the pattern's bars give 16, the playhead's axis 24 and the thumb axis 32.
    DetailRollModel m (twoNotes (13.0), juce::File(), "Riff");
    EXPECT_EQ (m.overlayAxis(), 16.0) << "13 beats round up to four bars";
    EXPECT_EQ (m.viewLengthBeats(), 16.0);
    m.setPlayhead (0.5f, 24.0);
    EXPECT_EQ (m.overlayAxis(), 24.0);
    EXPECT_EQ (m.viewLengthBeats(), 24.0) << "a new axis shows the whole of it";
    m.setThumbAxis (32.0);
    EXPECT_EQ (m.overlayAxis(), 32.0);
    // An empty pattern still gets four bars, so the axis does not shrink to zero.
    EXPECT_EQ (DetailRollModel (NotePattern(), juce::File(), {}).overlayAxis(), 16.0);
}

TEST (DetailRollModel, TheTimeWindowStaysInsideTheAxis)
{
    struct Case
    {
        const char* what;
        double start, length;
        double shownStart, shownLength;
    };
    // The length is limited first, to between 1 beat and the axis, and then the start to between 0
    // and the axis less that length. For "past the end", 14 with a length of 8 falls back to 16 -
    // 8 = 8.
    const Case cases[] = {
        { "inside", 4.0, 8.0, 4.0, 8.0 },
        { "shorter than a beat", 4.0, 0.25, 4.0, 1.0 },
        { "longer than the axis", 4.0, 40.0, 0.0, 16.0 },
        { "past the end", 14.0, 8.0, 8.0, 8.0 },
        { "before the start", -3.0, 8.0, 0.0, 8.0 },
    };
    for (const auto& c : cases)
    {
        auto m = sixteenBeats();
        m.setTimeView (c.start, c.length);
        EXPECT_EQ (m.viewStartBeats(), c.shownStart) << c.what;
        EXPECT_EQ (m.viewLengthBeats(), c.shownLength) << c.what;
    }

    auto m = sixteenBeats();
    EXPECT_FALSE (m.canZoomTimeOut());
    m.zoomTimeIn();
    // One step in keeps two thirds of the length, 10.67 of 16 beats, and the centre stays at beat
    // 8, which puts the start at 8 - 5.33 = 2.67.
    EXPECT_NEAR (m.viewLengthBeats(), 16.0 * 2.0 / 3.0, 1e-9);
    EXPECT_NEAR (m.viewStartBeats(), 8.0 - 16.0 / 3.0, 1e-9) << "about the middle";
    EXPECT_TRUE (m.canZoomTimeOut());
    m.setTimeView (0.0, 8.0);
    m.scrollTime (1.0);
    EXPECT_DOUBLE_EQ (m.viewStartBeats(), 1.2);
    // The first argument is the point that stays put, as a fraction of the visible window. The
    // length is divided by 1.2 to the fourth power, about 2.07, which leaves about 3.86 beats.
    m.zoomTimeAbout (0.0, 1.0);
    EXPECT_DOUBLE_EQ (m.viewStartBeats(), 1.2) << "zoomed about the window's left edge";
    EXPECT_NEAR (m.viewLengthBeats(), 8.0 / std::pow (1.2, 4.0), 1e-9);
}

TEST (DetailRollModel, APlayheadOutsideAZoomedWindowTurnsThePage)
{
    auto m = sixteenBeats();
    m.setTimeView (0.0, 4.0);
    // 0.5 of 16 beats is beat 8, outside the window 0-4, so the window moves to start there. The
    // axis stays at 16, so this counts as a page turn and not as a reset. The old position is -1
    // because none was set before.
    auto move = m.setPlayhead (0.5f, 16.0);
    EXPECT_TRUE (move.viewPaged);
    EXPECT_FALSE (move.viewReset);
    EXPECT_EQ (m.viewStartBeats(), 8.0);
    EXPECT_EQ (move.oldNorm, -1.0f);
    // 0.55 is beat 8.8, within the new window 8-12.
    move = m.setPlayhead (0.55f, 16.0);
    EXPECT_FALSE (move.viewPaged) << "still in view";
    EXPECT_EQ (move.oldNorm, 0.5f);
    m.setPlayhead (-1.0f, 16.0);
    EXPECT_FALSE (m.playhead().visible);
    EXPECT_EQ (m.playhead().lastNorm, 0.55f) << "the seek keys step from the last position";
}

TEST (DetailRollModel, LoopGestures)
{
    struct Case
    {
        const char* what;
        DetailRollLoop before;
        double press, release;
        bool allowMove;
        DetailRollModel::Gesture gesture;
        DetailRollLoop after;
    };
    // Where the press lands picks the gesture: on an edge it takes that handle, inside it moves
    // the region if moving is allowed, and elsewhere it creates one. A move keeps the width: 0.375
    // to 0.95 is a shift of 0.575, which would end the region at 1.075, so it stops at 0.75-1.0.
    const Case cases[] = {
        { "a drag creates a region", {}, 0.25, 0.5, false, DetailRollModel::Gesture::create, { 0.25, 0.5, true } },
        { "backwards too", {}, 0.5, 0.25, false, DetailRollModel::Gesture::create, { 0.25, 0.5, true } },
        { "the start handle", { 0.25, 0.5, true }, 0.25, 0.1, false, DetailRollModel::Gesture::startHandle, { 0.1, 0.5, true } },
        { "the end handle", { 0.25, 0.5, true }, 0.5, 0.75, false, DetailRollModel::Gesture::endHandle, { 0.25, 0.75, true } },
        { "inside moves it", { 0.25, 0.5, true }, 0.375, 0.625, true, DetailRollModel::Gesture::move, { 0.5, 0.75, true } },
        { "moved no further than the end", { 0.25, 0.5, true }, 0.375, 0.95, true, DetailRollModel::Gesture::move, { 0.75, 1.0, true } },
        { "inside without moving: a new region", { 0.25, 0.5, true }, 0.3, 0.45, false, DetailRollModel::Gesture::create, { 0.3, 0.45, true } },
    };
    for (const auto& c : cases)
    {
        auto m = sixteenBeats();
        m.setLoopRegion (c.before.start, c.before.end, c.before.active);
        m.beginLoopGesture (area, xAt (c.press), {}, c.allowMove, false);
        EXPECT_EQ (m.loopGesture(), c.gesture) << c.what;
        // Had this call been accepted, the region would now be 0-1 and inactive, and the checks
        // after the release would fail.
        EXPECT_FALSE (m.setLoopRegion (0.0, 1.0, false)) << "the window's polling waits for the gesture";
        m.updateLoopGesture (area, xAt (c.release), {});
        EXPECT_EQ (m.endLoopGesture().kind, DetailRollModel::GestureEnd::changed) << c.what;
        EXPECT_NEAR (m.loop().start, c.after.start, 1e-9) << c.what;
        EXPECT_NEAR (m.loop().end, c.after.end, 1e-9) << c.what;
        EXPECT_EQ (m.loop().active, c.after.active) << c.what;
    }
}

TEST (DetailRollModel, AClickThatMakesNoRegionRestoresItAndSeeks)
{
    auto m = sixteenBeats();
    m.setLoopRegion (0.25, 0.5, true);
    m.beginLoopGesture (area, xAt (0.75), {}, false, false);
    // Two pixels from the press is too short for a region, so the release counts as a click and
    // the seek goes to the press at 0.75, not to 0.752.
    m.updateLoopGesture (area, xAt (0.752), {});
    auto end = m.endLoopGesture();
    EXPECT_EQ (end.kind, DetailRollModel::GestureEnd::restored);
    EXPECT_TRUE (end.seek);
    EXPECT_NEAR (end.seekNorm, 0.75, 1e-9);
    EXPECT_EQ (m.loop().start, 0.25);
    EXPECT_EQ (m.loop().end, 0.5);

    m.beginLoopGesture (area, xAt (0.75), {}, false, true);
    EXPECT_FALSE (m.endLoopGesture().seek) << "a press on the ruler does not seek";

    // A snap rounds where the gesture starts and goes; the raw press still seeks.
    const auto toQuarters = [] (double n) { return std::round (n * 4.0) / 4.0; };
    // 0.7 snaps to 0.75 and 0.95 to 1.0, so both edges of the new region differ from the raw
    // pointer positions.
    m.beginLoopGesture (area, xAt (0.7), toQuarters, false, false);
    m.updateLoopGesture (area, xAt (0.95), toQuarters);
    EXPECT_EQ (m.endLoopGesture().kind, DetailRollModel::GestureEnd::changed);
    EXPECT_EQ (m.loop().start, 0.75);
    EXPECT_EQ (m.loop().end, 1.0);
}

TEST (DetailRollModel, TranspositionStepsStayInsideTheirLimits)
{
    auto m = sixteenBeats();
    // Octaves are held to -4..4 and semitones to -11..11, both here and in setOffsets.
    EXPECT_EQ (m.steppedOffsets (5, -12), (std::pair<int, int> (4, -11)));
    m.setOffsets (-9, 20);
    EXPECT_EQ (m.transposition().octave, -4);
    EXPECT_EQ (m.transposition().semitone, 11);
    m.setOffsets (1, 2);
    m.setBakedSemitones (12);
    // One octave and two semitones make 14, less the 12 already baked in.
    EXPECT_EQ (m.canvasPitchOffset (false), 2) << "what the pattern already holds is not shifted twice";
    m.setPitchRemappedByChain (true);
    EXPECT_EQ (m.canvasPitchOffset (true), 0);
    EXPECT_EQ (m.canvasPitchOffset (false), 2);

    m.flashTransposition (-1);
    EXPECT_EQ (m.flashText(), "-1 semitone");
    m.flashTransposition (12);
    EXPECT_EQ (m.flashText(), "+12 semitones");
    int ticks = 0;
    // Only ticks that return true are counted. The first false ends the loop, and by then the text
    // is cleared.
    while (m.tickFlash())
        ++ticks;
    EXPECT_EQ (ticks, 14) << "it fades over 14 ticks";
    EXPECT_TRUE (m.flashText().isEmpty());
}

TEST (DetailRollModel, StatusAndLcdTexts)
{
    auto m = sixteenBeats();
    // Pitch 60 is written as C3 here, so 64 is E3.
    EXPECT_EQ (m.statusText(), "2 notes  |  Range C3-E3  |  Length 4 bars  |  Loop off");
    m.setLoopRegion (0.25, 0.5, true);
    m.setSoundDiffersFromPicture (true);
    // Positions print as bar.beat, both counted from 1: 0.25 of 16 beats is beat 4, the first beat
    // of bar 2, and 0.5 is the first beat of bar 3.
    EXPECT_EQ (m.statusText(), "2 notes  |  Range C3-E3  |  Length 4 bars  |  Loop 2.1-3.1  |  Picture and sound differ");
    EXPECT_EQ (m.lcdText(), "--.-- | BPM");
    m.setPlayhead (0.25f, 16.0);
    EXPECT_TRUE (m.setTempo (120.0));
    EXPECT_FALSE (m.setTempo (120.004)) << "a hundredth of a beat per minute changes nothing";
    EXPECT_EQ (m.lcdText(), "2.1 | 120.0 BPM");
}

TEST (DetailRollModel, AReloadStartsTheFileOverButKeepsTheTempo)
{
    // Each piece of state is moved off its default before the reload; otherwise the checks below
    // could not tell a reset from a value never set.
    auto m = sixteenBeats();
    m.setTempo (98.0);
    m.setPlayhead (0.5f, 16.0);
    m.setLaunchArmed (true);
    m.setOffsets (2, 3);
    m.flashTransposition (27);
    m.setInitialScrollPending (false);
    m.reload (twoNotes (8.0), juce::File(), "Next", 42);
    EXPECT_EQ (m.displayName(), "Next");
    EXPECT_EQ (m.libraryFileId(), 42);
    EXPECT_FALSE (m.playhead().visible || m.playhead().launchArmed || m.playhead().beatsValid);
    EXPECT_EQ (m.playhead().tempoBpm, 98.0);
    EXPECT_EQ (m.transposition().octave, 0);
    EXPECT_TRUE (m.flashText().isEmpty());
    EXPECT_TRUE (m.initialScrollPending());
    // Pitches 60 to 64 span only five rows, yet 12 are shown.
    EXPECT_EQ (m.visiblePitchRows(), 12.0) << "a narrow span";
}
