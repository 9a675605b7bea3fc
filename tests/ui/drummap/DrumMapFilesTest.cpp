/*
 * Pins down which names count as mapping files in a folder, and two helpers that make a save name
 * and snap a seek position. The folder tests build a real directory tree in a TempFolder, call
 * DrumMapFiles on it and compare the files it gives back. The helpers are called with plain values
 * and need neither folder nor window.
 */
#include "ui/drummap/DrumMapFiles.h"
#include "ui/drummap/DrumMapPanel.h"

#include <gtest/gtest.h>

namespace
{
using namespace quillo::ui;

struct TempFolder
{
    // createTempFile only picks an unused name, so the constructor still has to make the
    // directory.
    juce::File folder = juce::File::createTempFile ("drummap-files");
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
};

TEST (DrumMapFiles, ListsCsvFilesByNameIgnoringCase)
{
    TempFolder temp;
    for (auto name : { "b.csv", "A.csv", "a2.CSV", "notes.txt" })
        ASSERT_TRUE (temp.folder.getChildFile (name).replaceWithText ("x"));
    ASSERT_TRUE (temp.folder.getChildFile ("presets").createDirectory());
    ASSERT_TRUE (temp.folder.getChildFile ("presets").getChildFile ("c.csv").replaceWithText ("x"));
    juce::StringArray names;
    for (const auto& f : DrumMapFiles::listMappingFiles (temp.folder))
        names.add (f.getFileName());
    EXPECT_EQ (names, juce::StringArray ({ "A.csv", "a2.CSV", "b.csv" }));
    EXPECT_TRUE (DrumMapFiles::listMappingFiles (temp.folder.getChildFile ("missing")).isEmpty());
}

TEST (DrumMapFiles, OnlyPlainCsvNamesJoinTheFolder)
{
    TempFolder temp;
    const auto inside = temp.folder.getChildFile ("maps");
    ASSERT_TRUE (inside.createDirectory());
    ASSERT_TRUE (inside.getChildFile ("Rock.csv").replaceWithText ("x"));
    ASSERT_TRUE (temp.folder.getChildFile ("outside.csv").replaceWithText ("x"));
    // A directory can carry the .csv ending too, and existingMapping must refuse it as it refuses
    // paths and missing names.
    ASSERT_TRUE (inside.getChildFile ("dir.csv").createDirectory());
    EXPECT_EQ (DrumMapFiles::existingMapping (inside, "Rock.csv"), inside.getChildFile ("Rock.csv"));
    const juce::StringArray bads { "../outside.csv", "sub/Rock.csv", temp.folder.getChildFile ("outside.csv").getFullPathName(),
                                   "Rock", "missing.csv", "dir.csv", "", ".." };
    for (const auto& bad : bads)
        EXPECT_EQ (DrumMapFiles::existingMapping (inside, bad), juce::File()) << bad;
}

TEST (DrumMapPanelRules, SaveNameAndSeekSnapping)
{
    // juce::Time counts months from 0, so 11 is December and the name reads 1208.
    EXPECT_EQ (DrumMapModel::defaultSaveName (juce::Time (2025, 11, 8, 14, 30, 5, 0, true)), "DrumMap_20251208_143005.csv");
    struct Case
    {
        double p, beats, expected;
    };
    // 0.33 * 16 = 5.28 rounds to beat 5, and 5 / 16 = 0.3125; 1/32 lands on beat 0.5 and goes up
    // to 1. A length of zero or less leaves the position as it is.
    for (const auto& c : { Case { 0.33, 16.0, 0.3125 }, Case { 0.999, 16.0, 1.0 }, Case { 0.33, 0.0, 0.33 },
                           Case { 0.33, -2.0, 0.33 }, Case { 1.0 / 32.0, 16.0, 1.0 / 16.0 } })
        EXPECT_DOUBLE_EQ (DrumMapModel::snapToBeats (c.p, c.beats), c.expected) << c.p << " " << c.beats;
}
} // namespace
