/*
 * Runs KeyShiftPanelModel without a window or a file on disk, by loading configs, handing it file
 * records and calling its edit methods. A file's key sets the source root, and the target follows
 * on request until one is picked or the shift is enabled. The algorithm decides which stored
 * policy shows and whether the summary gives a semitone distance. Roots count semitones up from C
 * at 0, so D is 2 and A is 9.
 */
#include "ui/keyshift/KeyShiftPanelModel.h"

#include <gtest/gtest.h>

namespace
{
LibraryBrowse::FileRecord fileWithKey (const juce::String& key)
{
    LibraryBrowse::FileRecord r;
    r.found = true;
    r.id = 3;
    r.filePath = "/music/song.mid";
    r.key = key;
    return r;
}

TEST (KeyShiftPanelModel, LoadShowsThePolicyOfTheAlgorithmInUse)
{
    struct Case
    {
        const char* algorithm;
        const char* shown;
    };
    // The two stored modes differ, so the value shown tells which was used: quantize takes
    // foreignNotesMode, transpose takes transposeScaleMode, and both getters then return it.
    for (const auto& c : { Case { "quantize", "filter" }, Case { "transpose", "keep" } })
    {
        KeyShiftPanelModel::Config stored;
        stored.algorithm = c.algorithm;
        stored.foreignNotesMode = "filter";
        stored.transposeScaleMode = "keep";
        stored.targetRoot = 7;
        KeyShiftPanelModel model;
        model.load (stored);
        EXPECT_EQ (model.getForeignNotesMode(), c.shown) << c.algorithm;
        EXPECT_EQ (model.getTransposeScaleMode(), c.shown) << c.algorithm;
        EXPECT_EQ (model.getTargetRoot(), 7);
    }
}

TEST (KeyShiftPanelModel, AFileKeyBecomesTheSourceAndTheTargetFollowsUntilPicked)
{
    KeyShiftPanelModel model;
    ASSERT_TRUE (model.takeFile (fileWithKey ("D minor")));
    EXPECT_EQ (model.getSourceRoot(), 2);
    // Returns true only when the target moves: from 0 to 2 here, after which nothing is left to
    // move.
    EXPECT_TRUE (model.followFileKey());
    EXPECT_EQ (model.getTargetRoot(), 2);
    EXPECT_FALSE (model.followFileKey()) << "already there";

    model.takeFile (fileWithKey ("not a key"));
    EXPECT_FALSE (model.isSourceRootKnown());
    EXPECT_EQ (model.getSourceRoot(), 2) << "the last readable key stays";
    EXPECT_EQ (model.getStatusText(), "Source key could not be read - no shift");
    EXPECT_FALSE (model.followFileKey());

    model.takeFile (fileWithKey ("E"));
    EXPECT_TRUE (model.getStatusText().isEmpty());
    model.pickTarget (9);
    EXPECT_TRUE (model.isTargetRootChosen());
    EXPECT_FALSE (model.followFileKey()) << "a picked target stays";

    // A fresh model, because the first one has a picked target, which alone would hold it. Here G
    // makes the source 7 and the target stays at its initial 0.
    KeyShiftPanelModel on;
    on.setEnabled (true);
    on.takeFile (fileWithKey ("G"));
    EXPECT_FALSE (on.followFileKey()) << "an enabled shift keeps its target";
    EXPECT_EQ (on.getTargetRoot(), 0);

    EXPECT_FALSE (model.takeFile ({}));
    EXPECT_FALSE (model.getFile().found);
    EXPECT_EQ (model.getSourceRoot(), 4) << "no file leaves the source root";
    model.clearForEmptySelection();
    EXPECT_EQ (model.getStatusText(), "No file selected");
}

TEST (KeyShiftPanelModel, AnEditTurnsOnOnceAndAPolicyIsSetForBothAlgorithms)
{
    KeyShiftPanelModel model;
    // The return value tells the caller whether anything changed, as it does for showPage below.
    EXPECT_TRUE (model.turnOnForEdit());
    EXPECT_FALSE (model.turnOnForEdit());
    EXPECT_TRUE (model.getConfig().enabled);

    struct Case
    {
        int index;
        const char* mode;
    };
    for (const auto& c : { Case { 0, "keep" }, Case { 1, "filter" }, Case { 2, "constrain" } })
    {
        model.choosePolicy (c.index);
        EXPECT_EQ (model.getConfig().foreignNotesMode, c.mode);
        EXPECT_EQ (model.getConfig().transposeScaleMode, c.mode);
        EXPECT_EQ (model.selectedPolicy(), c.index);
    }
    model.chooseScale ("blues");
    EXPECT_EQ (model.getConfig().scaleType, "blues");
    EXPECT_TRUE (model.showPage (1));
    EXPECT_FALSE (model.showPage (1));
    EXPECT_EQ (model.getPage(), 1);
}

TEST (KeyShiftPanelModel, TheSummaryGivesTheUpwardDistanceOnlyWhileTransposing)
{
    struct Case
    {
        int source, target;
        const char* summary;
    };
    // The distance is target minus source, with 12 added when that is negative: 0 to 9 gives 9,
    // and 9 to 0 gives -9 + 12 = 3. Equal roots give +0, not an octave.
    for (const auto& c : { Case { 0, 9, "C  ->  +9 semitones" }, Case { 9, 0, "A  ->  +3 semitones" }, Case { 4, 4, "E  ->  +0 semitones" } })
    {
        KeyShiftPanelModel model;
        EXPECT_EQ (model.summaryText(), "No shift - scale only");
        model.setTransposing (true);
        EXPECT_EQ (model.getAlgorithm(), "transpose");
        model.pickSource (c.source);
        model.pickTarget (c.target);
        EXPECT_EQ (model.summaryText(), c.summary);
    }
    KeyShiftPanelModel unreadable;
    unreadable.setTransposing (true);
    // With transposing on, an unreadable key puts the status message in place of a distance, which
    // would otherwise be counted from a source root nobody set.
    unreadable.takeFile (fileWithKey ("?"));
    EXPECT_EQ (unreadable.summaryText(), "Source key could not be read - no shift");
}
} // namespace
