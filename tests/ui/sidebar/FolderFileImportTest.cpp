#include "ui/sidebar/FolderFileImport.h"

#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

using quillo::ui::FolderFileImport;

TEST (FolderFileImport, CopiesUnderFreeNamesAndCountsSkips)
{
    const auto src = quillo::test::freshFolder ("import-src");
    const auto dst = quillo::test::freshFolder ("import-dst");
    ASSERT_TRUE (src.getChildFile ("a.mid").replaceWithText ("MThd-a"));
    ASSERT_TRUE (src.getChildFile ("b.MID").replaceWithText ("MThd-b"));
    ASSERT_TRUE (dst.getChildFile ("a.mid").replaceWithText ("taken"));
    const auto out = FolderFileImport::importInto ({ src.getChildFile ("a.mid").getFullPathName(), src.getChildFile ("b.MID").getFullPathName(),
                                                     src.getChildFile ("gone.mid").getFullPathName(), "relative.mid" },
                                                   dst, false);
    EXPECT_EQ (out.done, 2);
    EXPECT_EQ (out.skipped, 2);
    EXPECT_EQ (dst.getChildFile ("a.mid").loadFileAsString(), "taken") << "nothing is overwritten";
    EXPECT_EQ (dst.getChildFile ("a_1.mid").loadFileAsString(), "MThd-a");
    EXPECT_TRUE (src.getChildFile ("a.mid").existsAsFile()) << "a copy keeps the source";
    EXPECT_EQ (out.statusText(), "Copied 2 MIDI files (2 skipped)");

    const auto moved = FolderFileImport::importInto ({ src.getChildFile ("b.MID").getFullPathName() }, dst, true);
    EXPECT_EQ (moved.statusText(), "Moved 1 MIDI files");
    EXPECT_FALSE (src.getChildFile ("b.MID").exists());
    EXPECT_TRUE (dst.getChildFile ("b_1.MID").existsAsFile());
    EXPECT_EQ (FolderFileImport::importInto ({}, dst, false).statusText(), "No MIDI files imported");
}

TEST (FolderFileImport, WatchedFolderIdTakesTheLongestHoldingRoot)
{
    std::vector<QuilloDatabase::WatchedFolder> folders (4);
    folders[0].id = 1, folders[0].folderPath = "/m";
    folders[1].id = 2, folders[1].folderPath = "/m/drums";
    folders[2].id = 3, folders[2].folderPath = "/m/drums/old", folders[2].enabled = false;
    folders[3].id = 4, folders[3].folderPath = "/music";
    EXPECT_EQ (FolderFileImport::watchedFolderIdForFolder (folders, juce::File ("/m/drums/old/x")), 2);
    EXPECT_EQ (FolderFileImport::watchedFolderIdForFolder (folders, juce::File ("/m/keys")), 1);
    EXPECT_EQ (FolderFileImport::watchedFolderIdForFolder (folders, juce::File ("/music")), 4);
    EXPECT_EQ (FolderFileImport::watchedFolderIdForFolder (folders, juce::File ("/mus")), 0);
}
