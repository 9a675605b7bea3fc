/*
 * Imports MIDI files into real temporary folders and checks what lands on disk together with the
 * counts and the status text shown to the user. One call takes the source paths, an optional list
 * of library ids matching them by position, the target folder, a move flag and a callback that can
 * supply a changed copy for an id. The steps in a test build on each other: names taken by an
 * earlier import decide the "_1" names expected later. The watched folder lookup is checked apart
 * from this, on plain path strings.
 */
#include "ui/sidebar/FolderFileImport.h"

#include "library/db/QuilloDatabase.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using quillo::ui::FolderFileImport;

TEST (FolderFileImport, CopiesUnderFreeNamesAndCountsSkips)
{
    const auto src = quillo::test::freshFolder ("import-src");
    const auto dst = quillo::test::freshFolder ("import-dst");
    ASSERT_TRUE (src.getChildFile ("a.mid").replaceWithText ("MThd-a"));
    ASSERT_TRUE (src.getChildFile ("b.MID").replaceWithText ("MThd-b"));
    ASSERT_TRUE (dst.getChildFile ("a.mid").replaceWithText ("taken"));
    // Four paths, two outcomes. a.mid finds its name taken and lands as a_1.mid, and b.MID is
    // accepted despite its upper-case extension. The missing gone.mid and the relative path are
    // counted as skipped, which gives 2 and 2.
    const auto out = FolderFileImport::importInto ({ src.getChildFile ("a.mid").getFullPathName(), src.getChildFile ("b.MID").getFullPathName(),
                                                     src.getChildFile ("gone.mid").getFullPathName(), "relative.mid" },
                                                   {}, dst, false, {});
    EXPECT_EQ (out.imported, 2);
    EXPECT_EQ (out.skipped, 2);
    EXPECT_EQ (dst.getChildFile ("a.mid").loadFileAsString(), "taken") << "nothing is overwritten";
    EXPECT_EQ (dst.getChildFile ("a_1.mid").loadFileAsString(), "MThd-a");
    EXPECT_TRUE (src.getChildFile ("a.mid").existsAsFile()) << "a copy keeps the source";
    EXPECT_EQ (out.statusText(), "Copied 2 MIDI files (2 skipped)");

    // The copy above already put b.MID in the target, so the moved file becomes b_1.MID and keeps
    // its extension's case. movedFrom names the folder the file left, not the file.
    const auto moved = FolderFileImport::importInto ({ src.getChildFile ("b.MID").getFullPathName() }, {}, dst, true, {});
    EXPECT_EQ (moved.statusText(), "Moved 1 MIDI file");
    EXPECT_EQ (moved.movedFrom, std::set<juce::String> { src.getFullPathName() });
    EXPECT_FALSE (src.getChildFile ("b.MID").exists());
    EXPECT_TRUE (dst.getChildFile ("b_1.MID").existsAsFile());
    EXPECT_EQ (FolderFileImport::importInto ({}, {}, dst, false, {}).statusText(), "No MIDI files imported");
}

TEST (FolderFileImport, WatchedFolderIdTakesTheLongestHoldingRoot)
{
    std::vector<LibraryBrowse::WatchedFolder> folders (5);
    folders[0].id = 1, folders[0].folderPath = "/m";
    folders[1].id = 2, folders[1].folderPath = "/m/drums";
    folders[2].id = 3, folders[2].folderPath = "/m/drums/old", folders[2].enabled = false;
    folders[3].id = 4, folders[3].folderPath = "/music";
    folders[4].id = 5, folders[4].folderPath = "/m/pads/"; // stored with a trailing separator
    // Folders 1, 2 and 3 hold this path, and 3 is the longest but disabled, so the answer falls
    // back to 2.
    EXPECT_EQ (FolderFileImport::watchedFolderIdForFolder (folders, juce::File ("/m/drums/old/x")), 2);
    EXPECT_EQ (FolderFileImport::watchedFolderIdForFolder (folders, juce::File ("/m/keys")), 1);
    EXPECT_EQ (FolderFileImport::watchedFolderIdForFolder (folders, juce::File ("/music")), 4);
    // A root has to match whole path names: "/mus" is neither inside "/m" nor inside "/music", and
    // 0 means that no watched folder holds it.
    EXPECT_EQ (FolderFileImport::watchedFolderIdForFolder (folders, juce::File ("/mus")), 0);
    EXPECT_EQ (FolderFileImport::watchedFolderIdForFolder (folders, juce::File ("/m/pads")), 5);
    EXPECT_EQ (FolderFileImport::watchedFolderIdForFolder (folders, juce::File ("/m/pads/soft")), 5);
}

TEST (FolderFileImport, ChangedCopiesArriveUnderTheirNamesAndTheirLibraryFilesStay)
{
    const auto src = quillo::test::freshFolder ("changed-src");
    const auto dst = quillo::test::freshFolder ("changed-dst");
    const auto cache = quillo::test::freshFolder ("changed-cache");
    ASSERT_TRUE (src.getChildFile ("Groove.mid").replaceWithText ("original"));
    ASSERT_TRUE (src.getChildFile ("Plain.mid").replaceWithText ("plain"));
    ASSERT_TRUE (cache.getChildFile ("render.mid").replaceWithText ("changed"));
    // Library id 7 is changed by the settings, 8 is not.
    int asked = 0;
    // An empty File tells the importer to take the plain library file. Otherwise the returned file
    // supplies the content and name supplies the target name without its extension: "Groove +2 st"
    // arrives as "Groove +2 st.mid".
    const FolderFileImport::ChangedCopy changed = [&] (juce::int64 id, juce::String& name)
    {
        ++asked;
        if (id != 7)
            return juce::File();
        name = "Groove +2 st";
        return cache.getChildFile ("render.mid");
    };
    const juce::StringArray both { src.getChildFile ("Groove.mid").getFullPathName(), src.getChildFile ("Plain.mid").getFullPathName() };

    // Ids and paths pair up by position, so 7 belongs to Groove and 8 to Plain. Although this is a
    // move, Groove stays because its changed copy was taken from the cache folder. With one plain
    // file in the batch, the status text leaves out the word "changed".
    auto out = FolderFileImport::importInto (both, { 7, 8 }, dst, true, changed);
    EXPECT_EQ (out.statusText(), "Moved 2 MIDI files");
    EXPECT_EQ (dst.getChildFile ("Groove +2 st.mid").loadFileAsString(), "changed");
    EXPECT_EQ (src.getChildFile ("Groove.mid").loadFileAsString(), "original") << "the library file never moves";
    EXPECT_FALSE (src.getChildFile ("Plain.mid").exists());
    EXPECT_EQ (dst.getChildFile ("Plain.mid").loadFileAsString(), "plain");

    // All changed: the changed wording; taken names get "_1"; a changed copy never replaces.
    out = FolderFileImport::importInto ({ both[0] }, { 7 }, dst, false, changed);
    EXPECT_EQ (out.statusText(), "Copied 1 changed MIDI file");
    EXPECT_EQ (dst.getChildFile ("Groove +2 st_1.mid").loadFileAsString(), "changed");
    EXPECT_EQ (dst.getChildFile ("Groove +2 st.mid").loadFileAsString(), "changed");

    // No ids (a file manager drop) never asks for changed copies; a short ids list
    // leaves the rest plain files.
    asked = 0;
    out = FolderFileImport::importInto ({ both[0] }, {}, dst, false, changed);
    EXPECT_EQ (asked, 0);
    EXPECT_EQ (out.statusText(), "Copied 1 MIDI file");
    EXPECT_EQ (dst.getChildFile ("Groove.mid").loadFileAsString(), "original");

    // A file already in the folder under its name stays alone, copy or move.
    for (const bool move : { false, true })
    {
        // Id 8 has no changed copy, so source and target are the same file. That counts as a skip
        // and makes no "Groove_1.mid".
        out = FolderFileImport::importInto ({ dst.getChildFile ("Groove.mid").getFullPathName() }, { 8 }, dst, move, changed);
        EXPECT_EQ (out.statusText(), "No MIDI files imported (1 skipped)");
    }

    // A name held by a folder is skipped, never replaced.
    ASSERT_TRUE (src.getChildFile ("Held.mid").replaceWithText ("held"));
    // A name taken by a file leads to "_1", but a directory of that name makes the import skip the
    // file. The source has to survive this even though a move was asked for.
    ASSERT_TRUE (dst.getChildFile ("Held.mid").createDirectory());
    out = FolderFileImport::importInto ({ src.getChildFile ("Held.mid").getFullPathName() }, {}, dst, true, changed);
    EXPECT_EQ (out.statusText(), "No MIDI files imported (1 skipped)");
    EXPECT_TRUE (dst.getChildFile ("Held.mid").isDirectory());
    EXPECT_TRUE (src.getChildFile ("Held.mid").existsAsFile());
}
