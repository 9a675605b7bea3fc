// The Variations tool's state without a window: the source and a recycled result,
// the header it shows, and the serials that drop late answers.
#include "ui/variations/VariationsPanelModel.h"

#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
// Builds a found record whose file name is cut from the path; nothing is written to disk, and
// tempo, key and track count stay at their defaults.
LibraryBrowse::FileRecord record (juce::int64 id, const juce::String& path)
{
    LibraryBrowse::FileRecord r;
    r.found = true;
    r.id = id;
    r.filePath = path;
    r.fileName = juce::File (path).getFileName();
    return r;
}

// Sets a single field, so the pattern serves as a marker: 60 still there means it was kept, the
// default means it was dropped.
NotePattern onePitch (int pitch)
{
    NotePattern pattern;
    pattern.lowestPitch = pitch;
    return pattern;
}

TEST (VariationsPanelModel, OnlyANewSourceDropsWhatWasPending)
{
    struct Case
    {
        const char* what;
        LibraryBrowse::FileRecord next;
        bool isNew;
    };
    // A default record stands for clearing the selection, which must count as a source change too.
    LibraryBrowse::FileRecord none;
    const Case cases[] = {
        { "same id and path", record (3, "/music/a.mid"), false },
        { "another id", record (4, "/music/a.mid"), true },
        { "another path", record (3, "/music/b.mid"), true },
        { "no file", none, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        VariationsPanelModel model;
        ASSERT_TRUE (model.setFile (record (3, "/music/a.mid"), "melodic"));
        model.setSourcePattern (onePitch (60));
        // Both serials are taken before the second setFile, as a background answer would carry
        // them; comparing them afterwards shows whether that answer would still be accepted.
        const int request = model.beginGeneration (2, 8);
        const int source = model.sourceSerial();

        EXPECT_EQ (model.setFile (c.next, "drums"), c.isNew);
        EXPECT_EQ (model.sourceClassification(), "drums") << "the record and its classification are always taken";
        EXPECT_EQ (model.isGenerating(), ! c.isNew);
        EXPECT_EQ (model.isCurrentRequest (request), ! c.isNew) << "a new source drops the answer in flight";
        EXPECT_EQ (model.isCurrentSource (source), ! c.isNew);
        EXPECT_EQ (model.sourcePattern().lowestPitch, c.isNew ? NotePattern {}.lowestPitch : 60);
    }
}

TEST (VariationsPanelModel, ARecycledResultBecomesTheSourceWithItsOwnLoop)
{
    const auto folder = quillo::test::TestHome::folder().getChildFile ("variations-model");
    ASSERT_TRUE (folder.createDirectory());
    const auto selected = folder.getChildFile ("Song.mid");
    const auto result = folder.getChildFile ("Song_melody_1.mid");
    // The files must exist on disk because sourceUsable and recycledSourceExists depend on it; the
    // content "x" is not MIDI, so neither needs a readable one.
    ASSERT_TRUE (selected.replaceWithText ("x"));
    ASSERT_TRUE (result.replaceWithText ("x"));

    VariationsPanelModel model;
    auto r = record (7, selected.getFullPathName());
    r.tempo = 96;
    r.key = "Am";
    r.trackCount = 1;
    model.setFile (r, {});
    // An enabled loop on the selected file gives the later check its meaning: recycling has to
    // switch it off.
    model.setSourceLoop ({ 0.25, 0.5, true });
    EXPECT_EQ (model.sourceFile(), selected);
    EXPECT_EQ (model.exportStem(), "Song");
    EXPECT_EQ (model.sourceTitle(), "Song.mid");
    EXPECT_EQ (model.sourceSummary(), juce::String::fromUTF8 (" \xc2\xb7 96 BPM - Key Am - 1 track"));
    // Key roots count semitones up from C, so A is 9; the minor suffix does not change it.
    EXPECT_EQ (model.sourceKeyRoot(), std::optional<int> (9));
    EXPECT_FALSE (model.recycledSourceExists());

    const int serial = model.sourceSerial();
    const int recycled = model.recycle (result);
    EXPECT_NE (recycled, serial);
    EXPECT_TRUE (model.isCurrentSource (recycled));
    EXPECT_TRUE (model.recycledSourceExists());
    EXPECT_EQ (model.sourceFile(), result);
    EXPECT_EQ (model.exportStem(), "Song_melody_1");
    EXPECT_EQ (model.sourceTitle(), "Song_melody_1.mid") << "the recycled file's name, not the record's";
    EXPECT_FALSE (model.sourceLoop().enabled) << "a recycled source starts without a loop";
    EXPECT_TRUE (model.sourceUsable());

    ASSERT_TRUE (result.deleteFile());
    EXPECT_FALSE (model.recycledSourceExists()) << "a vanished result hands its loop back to the store";
    EXPECT_FALSE (model.sourceUsable());

    // The path is the one selected first, but the id goes from 7 to 8, which is enough to make it
    // a new source.
    model.setFile (record (8, selected.getFullPathName()), {});
    EXPECT_EQ (model.sourceFile(), selected) << "a new selection forgets the recycled result";
    folder.deleteRecursively();
}

TEST (VariationsPanelModel, WithoutAFileTheHeaderSaysSo)
{
    VariationsPanelModel model;
    EXPECT_EQ (model.sourceTitle(), "No file selected");
    EXPECT_EQ (model.sourceSummary(), "");
    EXPECT_FALSE (model.sourceKeyRoot().has_value());
    EXPECT_FALSE (model.sourceUsable());
    auto missing = record (2, "/nowhere/gone.mid");
    missing.tempo = 0;
    model.setFile (missing, {});
    EXPECT_EQ (model.sourceTitle(), "gone.mid");
    // A tempo of 0 and an empty key are each shown as a dash, and the track count takes the plural
    // for 0, unlike the "1 track" above.
    EXPECT_EQ (model.sourceSummary(), juce::String::fromUTF8 (" \xc2\xb7 Tempo - - Key - - 0 tracks"));
    EXPECT_FALSE (model.sourceUsable()) << "the file is not on disk";
}

TEST (VariationsPanelModel, ARequestCountsWhatItAskedForAndItsAmount)
{
    struct Case
    {
        int amount, sent;
    };
    // Amounts 0 and -1 are both sent as 4, while 2 and 8 pass through unchanged.
    for (const auto& c : { Case { 2, 2 }, Case { 8, 8 }, Case { 0, 4 }, Case { -1, 4 } })
    {
        VariationsPanelModel model;
        model.setAmount (c.amount);
        EXPECT_EQ (model.requestAmount(), c.sent) << c.amount;
    }

    VariationsPanelModel model;
    const int first = model.beginGeneration (3, 12);
    EXPECT_TRUE (model.isGenerating());
    EXPECT_EQ (model.requestedMethodCount(), 3);
    EXPECT_EQ (model.expectedFiles(), 12);
    const int second = model.beginGeneration (1, 4);
    EXPECT_FALSE (model.isCurrentRequest (first)) << "a second press outdates the first answer";
    EXPECT_TRUE (model.isCurrentRequest (second));
    model.finishGeneration();
    EXPECT_FALSE (model.isGenerating());

    // setViewMode returns whether the mode changed; List is the starting mode, so choosing it
    // again gives false.
    EXPECT_FALSE (model.setViewMode (VariationsPanelModel::ViewMode::List));
    EXPECT_TRUE (model.setViewMode (VariationsPanelModel::ViewMode::Cards));
    // Each section has its own collapse flag, so toggling the methods leaves the source open.
    model.toggleMethodsCollapsed();
    EXPECT_TRUE (model.isMethodsCollapsed());
    EXPECT_FALSE (model.isSourceCollapsed());
}
} // namespace
