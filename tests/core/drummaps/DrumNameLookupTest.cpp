/*
 * Covers buildDrumNameLookup, which reads a mapping file once into a function from note to
 * instrument name. Notes without a usable name are passed to the fallback given by the caller. An
 * unreadable path gives an empty function, while a readable file without names still gives a
 * working one.
 */
#include "core/drummaps/DrumMapProcessor.h"
#include "core/drummaps/DrumNameLookup.h"

#include <gtest/gtest.h>

namespace
{
// The prefix makes an answer from the fallback easy to tell from a name in the file.
juce::String fallback (int note)
{
    return "gm" + juce::String (note);
}
} // namespace

TEST (DrumNameLookup, MissingFileOrFolderGivesNoLookup)
{
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory().wasOk());
    EXPECT_FALSE (buildDrumNameLookup (folder.getFile().getChildFile ("missing.csv"), fallback));
    // A folder exists but cannot be read as a mapping, so it counts as missing.
    EXPECT_FALSE (buildDrumNameLookup (folder.getFile(), fallback));
    folder.getFile().deleteRecursively();
}

TEST (DrumNameLookup, NamesFromTheSourceInstrumentColumn)
{
    juce::TemporaryFile file (".csv");
    // Reading is looser here than in parseCSV: three fields are enough, and quotes may enclose a
    // field. All three line endings are mixed on purpose.
    ASSERT_TRUE (file.getFile().replaceWithText ("# Quillo Drum Mapping v1.0\r\n"
                                                 "// a comment\r\n"
                                                 "36,C1, Kick ,-1,,,\r\n"
                                                 "38,D1,\"Snare, Top\",-1\r"
                                                 "38,D1,Snare Late,-1\n"
                                                 "  40 ,E1,\"Rim\"\n"
                                                 "42,F#1,,-1,,,\n"
                                                 "200,x,Too High\n"
                                                 "43,G1\n"
                                                 "  # 44,x,Hidden\n"));
    const auto lookup = buildDrumNameLookup (file.getFile(), fallback);
    ASSERT_TRUE (lookup);
    EXPECT_EQ (lookup (36), "Kick");
    // Note 38 is listed twice and the later line wins.
    EXPECT_EQ (lookup (38), "Snare Late");
    EXPECT_EQ (lookup (40), "Rim");
    // An empty name (42), a missing name field (43), a commented line (44) and a note out of range
    // (200) all lead to the fallback.
    EXPECT_EQ (lookup (42), "gm42");
    EXPECT_EQ (lookup (43), "gm43");
    EXPECT_EQ (lookup (44), "gm44");
    EXPECT_EQ (lookup (200), "gm200");
}

TEST (DrumNameLookup, QuotedCommasStayInOneField)
{
    juce::TemporaryFile file (".csv");
    ASSERT_TRUE (file.getFile().replaceWithText ("38,D1,\"Snare, Top\",-1\n"));
    // Without quote handling the name would be cut at the comma.
    EXPECT_EQ (buildDrumNameLookup (file.getFile(), fallback) (38), "Snare, Top");
}

TEST (DrumNameLookup, FileWithoutNamesAnswersWithTheFallback)
{
    juce::TemporaryFile file (".csv");
    ASSERT_TRUE (file.getFile().replaceWithText ("# nothing here\n"));
    const auto lookup = buildDrumNameLookup (file.getFile(), DrumMapProcessor::getGMInstrumentName);
    ASSERT_TRUE (lookup);
    EXPECT_EQ (lookup (36), "Bass Drum 1");
    // The fallback's answer is passed on even when it is empty.
    EXPECT_EQ (lookup (30), "");
}
