/*
 * Checks moveToTrash against the home trash folder, which has the freedesktop layout: the item
 * goes into `files`, and a record of its old path and deletion time goes into `info` under the
 * same name plus `.trashinfo`. The tests work in the home folder that JUCE reports. The names they
 * expect hold only if the trash does not have them yet, since a taken name gets a number.
 */
#include "app/platform/Trash.h"

#include <gtest/gtest.h>

namespace
{
juce::File infoFolder()
{
    return quillo::platform::homeTrashFolder().getChildFile ("info");
}

juce::File filesFolder()
{
    return quillo::platform::homeTrashFolder().getChildFile ("files");
}
} // namespace

TEST (Trash, MovesAFileWithItsInfoFile)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Trash Test");
    // The space and the percent sign are there because both must be escaped in the info file.
    const auto item = folder.getChildFile ("Beat 100%.mid");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    ASSERT_TRUE (item.replaceWithText ("one"));

    ASSERT_TRUE (quillo::platform::moveToTrash (item));
    EXPECT_FALSE (item.exists());
    EXPECT_EQ (filesFolder().getChildFile ("Beat 100%.mid").loadFileAsString(), "one");

    juce::StringArray info;
    infoFolder().getChildFile ("Beat 100%.mid.trashinfo").readLines (info);
    EXPECT_EQ (info[0], "[Trash Info]");
    // The path is percent-escaped but keeps its slashes: "Beat 100%.mid" becomes
    // "Beat%20100%25.mid". Only spaces are replaced in the folder part, so the home path must hold
    // nothing else that needs escaping.
    EXPECT_EQ (info[1], "Path=" + folder.getFullPathName().replace (" ", "%20") + "/Beat%20100%25.mid");
    EXPECT_TRUE (info[2].startsWith ("DeletionDate=20"));
    // The time changes with each run, so only the length is compared: 13 characters for the key
    // and 19 for the time.
    EXPECT_EQ (info[2].length(), juce::String ("DeletionDate=2025-01-01T00:00:00").length());

    // A second item of the same name keeps the first one.
    ASSERT_TRUE (item.replaceWithText ("two"));
    ASSERT_TRUE (quillo::platform::moveToTrash (item));
    EXPECT_EQ (filesFolder().getChildFile ("Beat 100%.mid").loadFileAsString(), "one");
    // The number goes before the extension, and the info file takes the same numbered name, which
    // is what ties the two together.
    EXPECT_EQ (filesFolder().getChildFile ("Beat 100%.1.mid").loadFileAsString(), "two");
    EXPECT_TRUE (infoFolder().getChildFile ("Beat 100%.1.mid.trashinfo").existsAsFile());

    // Folders go too.
    const auto sub = folder.getChildFile ("Sub");
    // create() also makes the missing parent, so this one call gives a folder with a file in it.
    ASSERT_TRUE (sub.getChildFile ("x.mid").create().wasOk());
    ASSERT_TRUE (quillo::platform::moveToTrash (sub));
    EXPECT_TRUE (filesFolder().getChildFile ("Sub").getChildFile ("x.mid").existsAsFile());
}

TEST (Trash, MissingItemIsNotReportedAsTrashed)
{
    const auto missing = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("no such file.mid");
    EXPECT_FALSE (quillo::platform::moveToTrash (missing));
    // An info file left behind would describe an item that the trash does not hold.
    EXPECT_FALSE (infoFolder().getChildFile ("no such file.mid.trashinfo").exists());
}

TEST (Trash, UnusableTrashFolderFailsAndKeepsTheFile)
{
    // A regular file where the trash folder should be.
    const auto trash = quillo::platform::homeTrashFolder();
    // Earlier tests may have left a real trash folder here, which would have to go before a file
    // can take its name.
    trash.deleteRecursively();
    ASSERT_TRUE (trash.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (trash.replaceWithText ("not a folder"));

    const auto item = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("keep.mid");
    ASSERT_TRUE (item.replaceWithText ("x"));
    EXPECT_FALSE (quillo::platform::moveToTrash (item));
    EXPECT_TRUE (item.existsAsFile());

    // With the blocking file gone, later tests can have a trash folder again.
    trash.deleteFile();
}
