/*
 * Checks the names, the clean-up and the final replacement of temporary files that stand beside
 * the file they are meant to become. besideTarget puts the target's name and the writer's process
 * id into a hidden name, removeLeftovers goes by such names to delete what ended writers left, and
 * Staged holds one such file until it replaces its target or is dropped. Each test takes a fresh
 * folder, which matters for the sweep, since a folder is swept only once per process.
 */
#include "app/paths/TemporaryFiles.h"

#include "app/platform/ProcessInfo.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

using namespace quillo::TemporaryFiles;

TEST (TemporaryFiles, AStagedNameIsHiddenBesideItsTargetAndNoMidiFileName)
{
    const auto folder = quillo::test::freshFolder ("staged-names");
    const auto target = folder.getChildFile ("Groove.mid");
    // Two names for the same target from one process must differ, or two writers would share one
    // staged file.
    const auto first = besideTarget (target), second = besideTarget (target);

    EXPECT_NE (first, second);
    EXPECT_EQ (first.getParentDirectory(), folder);
    EXPECT_TRUE (first.getFileName().startsWith (".Groove.mid." + juce::String (quillo::platform::currentProcessId()) + "-"))
        << first.getFileName();
    EXPECT_EQ (first.getFileExtension(), ".quillo-tmp");
    EXPECT_TRUE (isTemporaryName (first.getFileName()));

    // A long name is cut, so the staged name still fits the file system's limit.
    const auto longName = besideTarget (folder.getChildFile (juce::String::repeatedString ("\xc3\xa9", 120) + ".mid")).getFileName();
    // The accented letter takes two bytes in UTF-8, so the target's name has 120 * 2 + 4 = 244
    // bytes, and the added dots, process id and suffix would take it past 255. The shortened name
    // must still be recognised as a temporary one, or the sweep would pass it over.
    EXPECT_LT (longName.getNumBytesAsUTF8(), 255u);
    EXPECT_TRUE (isTemporaryName (longName));
    EXPECT_EQ (renameName ("Bass.mid", 1, 0), "Bass.mid.quillo-rename-1-0");
}

// Only files whose writer has ended go: this process's own staged files and names
// that are not staged names stay.
TEST (TemporaryFiles, LeftoversOfEndedWritersAreRemovedOnce)
{
    const auto folder = quillo::test::freshFolder ("leftovers");
    const auto pid = juce::String (quillo::platform::currentProcessId());
    const auto mine = besideTarget (folder.getChildFile ("a.mid"));
    // This name carries the running process's own id and must still be removed, so the id alone
    // cannot mark a file as in use.
    const auto reusedId = folder.getChildFile (".a.mid." + pid + "-1." + juce::String::repeatedString ("0", 16) + ".quillo-tmp");
    // In order: a staged file of this process, an ordinary file, a name with the suffix but none
    // of the other fields, and a name with x where the process id belongs.
    const juce::File kept[] { mine, folder.getChildFile ("a.mid"), folder.getChildFile (".odd.quillo-tmp"),
                              folder.getChildFile (".a.mid.x-1.0123456789abcdef.quillo-tmp") };
    for (const auto& file : kept)
        ASSERT_TRUE (file.replaceWithText ("x"));
    ASSERT_TRUE (reusedId.replaceWithText ("x"));

    removeLeftovers (folder);
    EXPECT_FALSE (reusedId.exists()) << "the id now belongs to a process that started later";
    for (const auto& file : kept)
        EXPECT_TRUE (file.existsAsFile()) << file.getFileName();

    // The very file that the first sweep removed is put back, so only the repeated call can
    // explain why it stays.
    ASSERT_TRUE (reusedId.replaceWithText ("x"));
    removeLeftovers (folder);
    EXPECT_TRUE (reusedId.exists()) << "a folder is swept once per process";
}

TEST (TemporaryFiles, AStagedFileIsGoneUnlessItBecameTheTarget)
{
    const auto folder = quillo::test::freshFolder ("staged");
    const auto target = folder.getChildFile ("t.json");
    ASSERT_TRUE (target.replaceWithText ("old"));
    {
        // The block ends without replaceTarget, so the staged text must never reach the target.
        Staged staged (target);
        ASSERT_TRUE (staged.getFile().replaceWithText ("abandoned"));
    }
    EXPECT_EQ (target.loadFileAsString(), "old");
    {
        Staged staged (target);
        ASSERT_TRUE (staged.getFile().replaceWithText ("new"));
        EXPECT_TRUE (staged.replaceTarget());
    }
    EXPECT_EQ (target.loadFileAsString(), "new");
    // The search counts hidden files as well, so a total of 1 means that neither the abandoned nor
    // the used staged file is left beside t.json.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
}
