/*
 * Drives a NoteThumbnailModel directly, with no window, and checks the state and the renderer
 * style it reports. Most tests are tables of cases, run on a fresh model per case or, for the
 * playhead, in turn on one model. Loop gestures follow one path: a press through a grab or begin
 * method, then dragLoopTo for each pointer move, then release, whose result tells the owner
 * whether to seek and whether the loop changed. Gesture positions are fractions of the note area,
 * while axes are measured in beats.
 */
#include "ui/notes/NoteThumbnailModel.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Both beat counts are stored as passed and not worked out from the note, so a test can choose
// them freely. The single note only keeps the pattern from being empty.
NotePattern patternOf (double lastEventBeats, double lastNoteEndBeats, double beatsPerBar)
{
    NotePattern pattern;
    pattern.notes.push_back ({ 0.0, lastNoteEndBeats, 60, 100, 0 });
    pattern.lastEventBeats = lastEventBeats;
    pattern.lastNoteEndBeats = lastNoteEndBeats;
    pattern.beatsPerBar = beatsPerBar;
    return pattern;
}

TEST (NoteThumbnailModel, PlayheadsAreCappedAndNegativeLengthsHaveNoAxis)
{
    struct Case
    {
        // Position and length go in, the rest is expected back. A position above 1 is held at 1,
        // and one below 0 becomes exactly -1, which stands for no playhead. A length of zero or
        // less gives an axis of 0.
        double position, length;
        float shown;
        double axis;
        bool changed;
    };
    // In turn on one model: a value that stays the same is no change.
    const std::vector<Case> cases {
        { 1.3, 16.0, 1.0f, 16.0, true },   { 1.0, 16.0, 1.0f, 16.0, false }, { 0.25, -4.0, 0.25f, 0.0, true },
        { -0.1, 8.0, -1.0f, 8.0, true },   { -0.5, 8.0, -1.0f, 8.0, false }, { -1.0, 0.0, -1.0f, 0.0, true },
    };
    // Has to outlive the loop, since each result depends on the case before. 1.3 is stored as 1.0,
    // so the 1.0 that follows on the same 16 beats is no change. -0.1 and -0.5 are both stored as
    // -1, and the last case counts as a change only because the axis drops from 8 to 0.
    NoteThumbnailModel model;
    for (const auto& c : cases)
    {
        EXPECT_EQ (model.showPlayhead (c.position, c.length), c.changed) << c.position << " " << c.length;
        EXPECT_EQ (model.getPlayheadFraction(), c.shown) << c.position;
        EXPECT_EQ (model.getPlaybackAxisBeats(), c.axis) << c.length;
        // The static form needs no model and must cap a position in the same way as showPlayhead.
        EXPECT_EQ (NoteThumbnailModel::playheadAt (c.position), c.shown) << c.position;
    }
}

TEST (NoteThumbnailModel, APressAndItsDragEndAsTheOwnerIsTold)
{
    // Fractions of the note area; a region needs 0.05 (ten pixels of two hundred).
    constexpr double smallest = 0.05;
    // The ways a gesture can start. The first three can move the loop; a click leaves
    // isLoopGestureActive false and can only end in a seek.
    enum class Press { startHandle, endHandle, region, click };
    struct Case
    {
        const char* name;
        // True starts the case with a loop from 0.2 to 0.6 switched on, false with the model's
        // initial state: 0 to 1, switched off.
        bool loopBefore;
        Press press;
        // Where the pointer goes down. The handle cases list it for the reader only, because
        // grabbing a handle takes no position.
        double at;
        std::vector<double> drags;
        // Passed to release. It decides whether a plain click seeks; a region goes by the length
        // drawn, which is why the too short drag still seeks with false here.
        bool stayedPut;
        double start, end;
        bool active;
        std::optional<double> clickAt;
        // In these cases a loop gesture ends with exactly one of the two set: either a new region
        // stands, or the one from before the press is back. A plain click sets neither.
        bool changed, restored;
    };
    // With 0.05 as the smallest region, 0.25 to 0.29 spans only 0.04, so the old loop returns and
    // the press becomes a seek to 0.25. Once 0.1 to 0.9 has been drawn, moving back to 0.1 is too
    // short to replace it and the region stays. Handles stop against each other: the start at 0.6
    // - 0.05 = 0.55, the end at 0.2 + 0.05 = 0.25.
    const std::vector<Case> cases {
        { "new region", false, Press::region, 0.25, { 0.5 }, false, 0.25, 0.5, true, std::nullopt, true, false },
        { "new region drawn leftwards", false, Press::region, 0.5, { 0.2 }, false, 0.2, 0.5, true, std::nullopt, true, false },
        { "too short a drag seeks", false, Press::region, 0.25, { 0.29 }, false, 0.0, 1.0, false, 0.25, false, true },
        { "a press on a loop seeks and keeps it", true, Press::region, 0.1, { 0.11 }, true, 0.2, 0.6, true, 0.1, false, true },
        { "back at the press keeps the region drawn", true, Press::region, 0.1, { 0.9, 0.1 }, false, 0.1, 0.9, true, std::nullopt, true, false },
        { "start handle stops short of the end", true, Press::startHandle, 0.2, { 0.95 }, false, 0.55, 0.6, true, std::nullopt, true, false },
        { "start handle stops at 0", true, Press::startHandle, 0.2, { -0.3 }, false, 0.0, 0.6, true, std::nullopt, true, false },
        { "end handle stops short of the start", true, Press::endHandle, 0.6, { 0.05 }, false, 0.2, 0.25, true, std::nullopt, true, false },
        { "end handle stops at 1", true, Press::endHandle, 0.6, { 1.4 }, false, 0.2, 1.0, true, std::nullopt, true, false },
        { "a click that stayed put seeks", false, Press::click, 0.4, {}, true, 0.0, 1.0, false, 0.4, false, false },
        { "a click that moved away does nothing", false, Press::click, 0.4, { 0.9 }, false, 0.0, 1.0, false, std::nullopt, false, false },
    };
    for (const auto& c : cases)
    {
        NoteThumbnailModel model;
        // Must come before the press, because setLoopRegion is refused while a loop gesture is
        // active.
        if (c.loopBefore)
            model.setLoopRegion (0.2, 0.6, true);
        switch (c.press)
        {
            case Press::startHandle: model.grabLoopStart(); break;
            case Press::endHandle: model.grabLoopEnd(); break;
            case Press::region: model.beginLoopRegion (c.at); break;
            case Press::click: model.beginClick (c.at); break;
        }
        EXPECT_EQ (model.isLoopGestureActive(), c.press != Press::click) << c.name;
        // The click that moved away also passes through here: without a loop gesture the drag must
        // leave the loop at 0 to 1.
        for (const double to : c.drags)
            model.dragLoopTo (to, smallest);
        // The outcome is handed out once and the gesture is over afterwards, so the checks below
        // read this stored result.
        const auto released = model.release (c.stayedPut);
        EXPECT_FALSE (model.isLoopGestureActive()) << c.name;
        EXPECT_DOUBLE_EQ (model.getLoopStart(), c.start) << c.name;
        EXPECT_DOUBLE_EQ (model.getLoopEnd(), c.end) << c.name;
        EXPECT_EQ (model.isLoopActive(), c.active) << c.name;
        EXPECT_EQ (released.clickAt, c.clickAt) << c.name;
        EXPECT_EQ (released.loopChanged, c.changed) << c.name;
        EXPECT_EQ (released.loopRestored, c.restored) << c.name;
    }
}

TEST (NoteThumbnailModel, ADragWithoutAPressMovesNothing)
{
    NoteThumbnailModel model;
    model.setLoopRegion (0.2, 0.6, true);
    // 0.9 would be a valid position, but with nothing pressed the call has to report that nothing
    // moved.
    EXPECT_FALSE (model.dragLoopTo (0.9, 0.05));
    // From 0.5, a move to 0.52 spans 0.02 and draws nothing yet; 0.7 spans 0.2 and is the first to
    // count as movement.
    model.beginLoopRegion (0.5);
    EXPECT_FALSE (model.dragLoopTo (0.52, 0.05)) << "under the smallest region";
    EXPECT_TRUE (model.dragLoopTo (0.7, 0.05));
    const auto released = model.release (false);
    EXPECT_TRUE (released.loopChanged);
    // Passes true on purpose: if a press were still pending, this would come back as a click to
    // seek to.
    EXPECT_EQ (model.release (true).clickAt, std::nullopt) << "a second release has nothing pending";
}

TEST (NoteThumbnailModel, TheOwnersRegionWaitsForTheGestureAndIsClamped)
{
    NoteThumbnailModel model;
    // While a handle is held, a region from the owner is turned down, or the loop would jump away
    // under the pointer. Once the gesture is released the owner can set it again.
    model.grabLoopStart();
    EXPECT_FALSE (model.setLoopRegion (0.3, 0.4, true));
    EXPECT_FALSE (model.isLoopActive());
    model.release (false);
    // Bounds outside the file are clamped to 0 and 1 and then accepted, not rejected.
    EXPECT_TRUE (model.setLoopRegion (-0.5, 1.5, true));
    EXPECT_EQ (model.getLoopStart(), 0.0);
    EXPECT_EQ (model.getLoopEnd(), 1.0);
    EXPECT_TRUE (model.isLoopActive());
}

TEST (NoteThumbnailModel, OnlyARegionThatLeavesPartOutCutsTheFile)
{
    struct Case
    {
        double start, end;
        bool active, cuts;
    };
    // A loop cuts only if it is on and leaves out more than a small tolerance at one end or the
    // other. Missing 0.00005 at both ends still counts as the whole file, while missing 0.001 at a
    // single end is a cut.
    const Case cases[] = {
        { 0.25, 0.75, true, true },  { 0.25, 0.75, false, false }, { 0.0, 1.0, true, false },
        { 0.00005, 0.99995, true, false }, { 0.0, 0.999, true, true }, { 0.001, 1.0, true, true },
    };
    for (const auto& c : cases)
    {
        NoteThumbnailModel model;
        model.setLoopRegion (c.start, c.end, c.active);
        EXPECT_EQ (model.loopCutsFile(), c.cuts) << c.start << ".." << c.end << (c.active ? " on" : " off");
    }
}

TEST (NoteThumbnailModel, TheAxisIsThePlaybacksThenTheOwnersThenThePatterns)
{
    struct Case
    {
        double playback, override_, expected;
    };
    // The first value above zero wins, in the order playback, override, pattern. The pattern ends
    // at 6.5 beats, which is rounded up to two bars of four, so 8 is expected when neither of the
    // others is set. Negative values count as not set.
    const Case cases[] = { { 0.0, 0.0, 8.0 }, { 0.0, 6.0, 6.0 }, { 12.0, 6.0, 12.0 }, { -1.0, -1.0, 8.0 } };
    for (const auto& c : cases)
    {
        NoteThumbnailModel model;
        model.setPattern (patternOf (6.5, 6.5, 4.0)); // two bars of 4/4
        model.setPlaybackAxisBeats (c.playback);
        model.setAxisBeatsOverride (c.override_);
        EXPECT_DOUBLE_EQ (model.axisBeats(), c.expected) << c.playback << ", " << c.override_;
    }
}

TEST (NoteThumbnailModel, APatternBringsItsBarAndNothingClearsThePalette)
{
    NoteThumbnailModel model;
    model.setPattern (patternOf (2.0, 2.0, 3.0));
    EXPECT_TRUE (model.hasPattern());
    EXPECT_EQ (model.getBeatsPerBar(), 3.0);
    model.setPattern (patternOf (2.0, 2.0, 0.0));
    EXPECT_EQ (model.getBeatsPerBar(), 4.0) << "no bar length: 4/4";

    // Set so that there is something to clear: taking the pattern away must empty the palette too.
    // getPattern can still be read afterwards and gives a pattern without notes.
    model.setTrackPalette ({ juce::Colours::red });
    model.setPattern (std::nullopt);
    EXPECT_FALSE (model.hasPattern());
    EXPECT_TRUE (model.getTrackPalette().empty());
    EXPECT_EQ (model.getPatternAxisBeats(), 0.0);
    EXPECT_TRUE (model.getPattern().notes.empty());
}

TEST (NoteThumbnailModel, ThePlaceholderSaysWhyThereIsNoPicture)
{
    struct Case
    {
        const char* name;
        std::function<void (NoteThumbnailModel&)> setUp;
        juce::String text;
    };
    // Only the path matters, and nothing here creates the file. The model takes it as missing when
    // setFileMissing says so, not by looking at the disk, so the loading cases can use the same
    // path.
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("a.mid");
    const std::vector<Case> cases {
        { "no file", [] (NoteThumbnailModel&) {}, "No file selected" },
        { "missing", [&] (NoteThumbnailModel& m) { m.setFile (file); m.setFileMissing (true); }, "File not found" },
        { "loading", [&] (NoteThumbnailModel& m) { m.setFile (file); }, "Pattern loading" },
        { "loading, hidden", [&] (NoteThumbnailModel& m) { m.setFile (file); m.setHideLoadingText (true); }, "" },
        { "missing wins over hidden", [&] (NoteThumbnailModel& m) { m.setFile (file); m.setFileMissing (true); m.setHideLoadingText (true); }, "File not found" },
        { "a pattern", [&] (NoteThumbnailModel& m) { m.setPattern (patternOf (1.0, 1.0, 4.0)); }, "" },
    };
    for (const auto& c : cases)
    {
        NoteThumbnailModel model;
        c.setUp (model);
        EXPECT_EQ (model.placeholderText(), c.text) << c.name;
    }
}

TEST (NoteThumbnailModel, TheStylePointsAtTheMarksThatHoldSomething)
{
    NoteThumbnailModel model;
    const NoteThumbnailRenderer::Style plain;
    // As long as a mark is empty its pointer in the style is null, not the address of an empty
    // list.
    const auto none = model.style();
    EXPECT_EQ (none.overlays.chordSegments, nullptr);
    EXPECT_EQ (none.marks.flaggedNotes, nullptr);
    EXPECT_EQ (none.marks.dimmedNotes, nullptr);
    EXPECT_EQ (none.marks.noteClasses, nullptr);
    EXPECT_EQ (none.notes.pitchColours, nullptr);
    EXPECT_EQ (none.notes.trackPalette, plain.notes.trackPalette) << "no palette of its own: the renderer's";

    // Neither bars nor velocity shading is mentioned here; the checks below expect the first off
    // and the second on.
    model.setLooks ({ .showKeyboard = true, .showVelocityLane = true, .velocityLaneHeight = 36, .colourByChannel = false });
    model.setBeatsPerBar (3.0);
    model.setChordSegments ({ ChordSegment {} });
    model.setFlaggedNotes ({ 1, 0 });
    model.setFlaggedNoteColour (juce::Colours::green);
    model.setDimmedNotes ({ 0, 1 });
    model.setPitchColours ({ { 60, juce::Colours::blue } });
    model.setTrackPalette ({ juce::Colours::red });
    // One entry per pitch class, so index 1 picks out a single semitone in every octave.
    std::array<bool, 12> mask {};
    mask[1] = true;
    model.setPitchClassHighlight (true, mask);
    model.setNoteClasses ({ 2, -1 }, true);

    const auto style = model.style();
    EXPECT_TRUE (style.layout.showKeyboard);
    EXPECT_FALSE (style.layout.showBars);
    EXPECT_TRUE (style.layout.showVelocityLane);
    EXPECT_EQ (style.layout.velocityLaneHeight, 36);
    EXPECT_EQ (style.layout.beatsPerBar, 3.0);
    EXPECT_FALSE (style.notes.colourByChannel);
    EXPECT_TRUE (style.notes.velocityShading);
    // The style points into the model's own lists instead of copying them, so it may be used only
    // while the model lives.
    EXPECT_EQ (style.overlays.chordSegments, &model.getMarks().chordSegments);
    EXPECT_EQ (style.marks.flaggedNotes, &model.getMarks().flaggedNotes);
    EXPECT_EQ (style.marks.flaggedNoteColour, juce::Colours::green);
    EXPECT_EQ (style.marks.dimmedNotes, &model.getMarks().dimmedNotes);
    EXPECT_EQ (style.notes.pitchColours, &model.getMarks().pitchColours);
    EXPECT_EQ (style.notes.trackPalette, std::vector<juce::Colour> { juce::Colours::red });
    EXPECT_TRUE (style.notes.highlightPitchClasses);
    EXPECT_EQ (style.notes.pitchClassMask, mask);
    EXPECT_EQ (style.marks.noteClasses, &model.getMarks().noteClasses);
    EXPECT_TRUE (style.marks.colourByNoteClass);

    // The flag is still true here, but without classes the style has to report it as off.
    model.setNoteClasses ({}, true);
    EXPECT_FALSE (model.style().marks.colourByNoteClass) << "colouring by class needs classes";
}
} // namespace
