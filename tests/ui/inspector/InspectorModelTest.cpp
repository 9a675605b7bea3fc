/*
 * Checks the inspector's state without any window: the selected file, its comment, the note range,
 * the speed and the tempo field. The setters and take functions report whether something changed,
 * and the tests rely on that result as much as on the stored value. Range replies are matched by
 * generation and record id, so a late answer cannot overwrite the text of a newer file.
 */
#include "ui/inspector/InspectorModel.h"

#include <gtest/gtest.h>

namespace
{
using quillo::ui::InspectorModel;

// An id of 0 makes a record that counts as selected but not stored.
LibraryBrowse::FileRecord storedFile (juce::int64 id, int tempo = 0)
{
    LibraryBrowse::FileRecord r;
    r.found = true;
    r.id = id;
    r.filePath = "/music/loops/groove one.mid";
    r.tempo = tempo;
    return r;
}

TEST (InspectorModel, ACommentIsCutAndOnlyAChangeToAStoredFileIsHandedOn)
{
    InspectorModel model;
    EXPECT_FALSE (model.takeNotesEdit ("no file")) << "nothing selected";

    model.setFile (storedFile (4), 2, 7);
    EXPECT_EQ (model.showNotes (juce::String::repeatedString ("x", 600)).length(), 500);
    // The 700 characters are cut to 500 before the comparison and then equal the saved 500, so
    // nothing is handed on.
    EXPECT_FALSE (model.takeNotesEdit (juce::String::repeatedString ("x", 700))) << "the same once cut";
    // Taking an edit also makes it the saved text, which is why the same call is refused two lines
    // below.
    ASSERT_TRUE (model.takeNotesEdit ("new"));
    EXPECT_EQ (model.getSavedNotes(), "new");
    EXPECT_FALSE (model.takeNotesEdit ("new"));

    auto unstored = storedFile (0);
    model.setFile (unstored, 0, 0);
    EXPECT_FALSE (model.takeNotesEdit ("other")) << "a file without an id is not stored";
    model.clearFile();
    EXPECT_FALSE (model.hasFile());
    EXPECT_EQ (model.getRating(), 0);
}

TEST (InspectorModel, OnlyTheReplyToTheLastRequestForTheShownFileCounts)
{
    InspectorModel model;
    model.setFile (storedFile (1), 0, 3);
    // The key joins the path, the file stamp 3 and the argument 5, so a change to any of them
    // makes a new key.
    const auto key = model.rangeKey (5);
    EXPECT_EQ (key, "/music/loops/groove one.mid|3|5");
    EXPECT_FALSE (model.isRangeRequested (key));
    const int first = model.requestRange (key);
    EXPECT_TRUE (model.isRangeRequested (key));
    // Asking again for the same key still starts a new generation and outdates the first one.
    const int second = model.requestRange (key);

    struct Case
    {
        const char* name;
        int generation;
        juce::int64 recordId;
        bool taken;
    };
    const Case cases[] = {
        { "an older request", first, 1, false },
        { "another file", second, 2, false },
        { "the last one", second, 1, true },
    };
    // All three send the same text, so the return value alone tells which reply was taken.
    for (const auto& c : cases)
        EXPECT_EQ (model.rangeArrived (c.generation, key, "C1-G3", c.recordId), c.taken) << c.name;
    EXPECT_EQ (model.getRangeText(), "C1-G3");
    EXPECT_EQ (model.getRangeKeyShown(), key);

    // Dropping replies outdates even the last generation; forgetting the request is the separate
    // step that lets the same key be asked for again.
    model.dropRangeReplies();
    EXPECT_FALSE (model.rangeArrived (second, key, "D1-D2", 1)) << "dropped on the way";
    model.forgetRangeRequest();
    EXPECT_FALSE (model.isRangeRequested (key)) << "a new file asks again";

    model.clearFile();
    EXPECT_TRUE (model.clearRange());
    EXPECT_EQ (model.getRangeText(), "-");
    EXPECT_FALSE (model.clearRange()) << "already shown";
}

TEST (InspectorModel, TheCollapsedSummaryListsWhatTheFileHas)
{
    InspectorModel model;
    auto r = storedFile (1, 120);
    r.key = "A minor";
    // Bars are cut, not rounded: 4.9 is listed as 4.
    r.duration = 4.9;
    model.setFile (r, 0, 0);
    EXPECT_EQ (model.collapsedMetaText(), "A minor   4 bar   120 bpm");
    ASSERT_TRUE (model.rangeArrived (model.requestRange ("k"), "k", "C1-G3", 1));
    EXPECT_EQ (model.collapsedMetaText(), "A minor   4 bar   120 bpm   C1-G3");
    EXPECT_EQ (model.fileTitle(), "groove one");
}

TEST (InspectorModel, TheSpeedCyclesThroughItsFiveFactors)
{
    InspectorModel model;
    EXPECT_DOUBLE_EQ (model.speedFactor(), 1.0);
    // The model starts at 1.0, in the middle of the list, and wraps from 4.0 to 0.25.
    const double expected[] = { 2.0, 4.0, 0.25, 0.5, 1.0 };
    for (double factor : expected)
    {
        model.cycleSpeed();
        EXPECT_DOUBLE_EQ (model.speedFactor(), factor);
    }
    // An index outside 0 to 4 is clamped to the nearest end.
    model.setSpeedIndex (9);
    EXPECT_EQ (model.getSpeedIndex(), 4);
    model.setSpeedIndex (-1);
    EXPECT_EQ (model.getSpeedIndex(), 0);
}

TEST (InspectorModel, TheTempoFieldChangesOnlyPastHalfABeatAndItsLookOnceKnown)
{
    InspectorModel model;
    struct Case
    {
        double bpm;
        bool changed;
        double stored;
    };
    // The model carries over from case to case. 120.4 is 0.4 away from the stored 120 and is
    // ignored; 120.5 is exactly 0.5 away and is taken. Zero and negative values stand for 120, so
    // -3 after 121.5 is a change and 0 at the start is not.
    for (const auto& c : { Case { 0.0, false, 120.0 }, Case { 120.4, false, 120.0 }, Case { 120.5, true, 120.5 },
                           Case { 121.5, true, 121.5 }, Case { -3.0, true, 120.0 } })
    {
        EXPECT_EQ (model.setEffectiveBpm (c.bpm), c.changed) << c.bpm;
        EXPECT_DOUBLE_EQ (model.getEffectiveBpm(), c.stored) << c.bpm;
    }
    EXPECT_TRUE (model.setCustomTempo (false)) << "the first call always applies the look";
    EXPECT_FALSE (model.setCustomTempo (false));
    EXPECT_TRUE (model.setCustomTempo (true));
    EXPECT_TRUE (model.setTempoHint (0)) << "not known before";
    EXPECT_FALSE (model.setTempoHint (0));
    EXPECT_TRUE (model.setBpmFieldShown (true));
    EXPECT_FALSE (model.setBpmFieldShown (true));
}

TEST (InspectorModel, TheFileTagShowsOnlyWhileTheFilesOwnTempoPlays)
{
    struct Case
    {
        const char* name;
        int source;
        bool known, fieldShown, custom;
        int tempo;
        bool tag;
    };
    // Each case after the first breaks exactly one condition of the first.
    const Case cases[] = {
        { "the file's tempo", 1, true, true, false, 120, true },
        { "the host's", 0, true, true, false, 120, false },
        { "not known yet", 1, false, true, false, 120, false },
        { "no field", 1, true, false, false, 120, false },
        { "a typed tempo", 1, true, true, true, 120, false },
        { "a file without tempo", 1, true, true, false, 0, false },
    };
    for (const auto& c : cases)
    {
        // A fresh model for each case keeps the setters' state from leaking into the next.
        InspectorModel model;
        model.setFile (storedFile (1, c.tempo), 0, 0);
        model.setTempoHint (c.source, c.known);
        model.setBpmFieldShown (c.fieldShown);
        model.setCustomTempo (c.custom);
        EXPECT_EQ (model.fileTagShown(), c.tag) << c.name;
    }
}
} // namespace
