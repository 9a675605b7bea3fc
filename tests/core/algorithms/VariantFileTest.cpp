#include "core/algorithms/VariantFile.h"

#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

TEST (VariantFile, PublishesNewFilesAndNeverTouchesATakenName)
{
    auto folder = quillo::test::fixtureFile ("variants");
    folder.deleteRecursively();
    folder.createDirectory();

    const juce::MemoryBlock bytes ("new bytes", 9);
    const auto fresh = folder.getChildFile ("fresh.mid");
    ASSERT_TRUE (VariantFile::publish (fresh, bytes));
    EXPECT_EQ (fresh.loadFileAsString(), "new bytes");

    // A name taken by a file or a folder fails, and what stands there stays as it was.
    const auto taken = folder.getChildFile ("taken.mid");
    taken.replaceWithText ("the user's file, a longer text");
    EXPECT_FALSE (VariantFile::publish (taken, bytes));
    EXPECT_EQ (taken.loadFileAsString(), "the user's file, a longer text");
    folder.getChildFile ("dir.mid").createDirectory();
    EXPECT_FALSE (VariantFile::publish (folder.getChildFile ("dir.mid"), bytes));

    EXPECT_FALSE (VariantFile::publish (folder.getChildFile ("no/such/folder.mid"), bytes));

    // No hidden temporary is left behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories + juce::File::ignoreHiddenFiles, "*"), 3);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 3);
}
