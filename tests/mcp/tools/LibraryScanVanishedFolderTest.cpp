// library_scan while another process moves the scanned folder away: the scan stops with
// an error naming the folder, counts none of the intact files as corrupted, leaves the
// folder offline (library_folders says so), and a scan once the folder is back repairs it.
#include "library/db/ScopedLibraryDbLock.h"
#include "library/db/WatchedFolderRows.h"
#include "mcp/tools/LibraryEditTools.h"
#include "mcp/tools/ToolDispatcher.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/mcp/cores/CoreTestSupport.h"
#include "tests/mcp/tools/ToolCallSupport.h"
#include "tests/support/ChildTestProcess.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace quillo::mcp;

namespace
{
// The scan must still be busy with these files when the child moves the folder. With too few it
// could finish first and answer ok, which fails the test.
constexpr int fileCount = 1500;

// The folder's entry in library_folders.
juce::var listedFolder (const juce::String& path)
{
    // Goes through the dispatcher, so the tests read what a client of library_folders would get.
    // An unlisted folder gives a void var, whose members are void as well.
    const auto listing = dispatchTool ("library_folders", juce::var (new juce::DynamicObject()));
    for (const auto& folder : *listing["folders"].getArray())
        if (folder["path"].toString() == path)
            return folder;
    return {};
}
} // namespace

// Child side: once the scan has registered the folder, holds the library's writes off,
// moves the folder away and lets the writes go on.
TEST (McpToolsChild, MoveTheFolderUnderTheScan)
{
    // The test is registered like any other, so a normal run reaches it too and has to skip it.
    if (! ChildTestProcess::isChild())
        GTEST_SKIP() << "runs only as the child of a test";
    ChildTestProcess::adoptParentHome();
    const juce::File library (ChildTestProcess::variable ("QUILLO_MCP_DB"));
    const juce::File folder (ChildTestProcess::variable ("QUILLO_TEST_FOLDER"));
    const juce::File moved (ChildTestProcess::variable ("QUILLO_TEST_MOVED"));
    // The parent starts its scan only after this reply, so the polling below is ready before the
    // folder can be registered.
    ChildTestProcess::reply ("ready");

    // Opens a new read-only connection at each poll and takes a failed open as "not yet". The
    // library starts without folders, so the first one listed is the scan's.
    const auto registered = [&]
    {
        QuilloDatabase db;
        return db.openReadOnly (library) && ! WatchedFolderRows::getWatchedFolders (db, false).empty();
    };
    ASSERT_TRUE (pumpMessagesUntil (registered, failureDeadline)) << "the scan never registered its folder";
    {
        // While this lock is held the scan cannot write, so the move falls between two of its
        // writes. The inner scope releases it before the reply, and also when an assertion returns
        // early.
        const ScopedLibraryDbLock writesHeld (library, 30000, "a test moving the scanned folder");
        ASSERT_TRUE (writesHeld.isHeld());
        ASSERT_EQ (std::rename (folder.getFullPathName().toRawUTF8(), moved.getFullPathName().toRawUTF8()), 0);
    }
    ChildTestProcess::reply ("moved");
}

TEST (LibraryScanVanishedFolder, AFolderMovedByAnotherProcessDuringTheScanIsReportedOfflineAndRepairedByTheNextScan)
{
    const auto libraryFile = freshLibraryFile ("vanish");
    {
        // Creates the empty library up front and closes it again, before either process uses it.
        QuilloDatabase db;
        ASSERT_TRUE (db.open (libraryFile)) << db.getOpenError();
    }
    const ScopedEnv library ("QUILLO_MCP_DB", libraryFile.getFullPathName().toStdString());
    const auto root = freshFolder ("vanish-root");
    const auto folder = root.getChildFile ("Music");
    const auto moved = root.getChildFile ("Moved");
    for (int i = 0; i < fileCount; ++i)
    {
        // Spreads the files over part0 to part14, a hundred in each; song250, for example, lands
        // in part2.
        const auto part = folder.getChildFile ("part" + juce::String (i / 100));
        ASSERT_TRUE (part.createDirectory());
        writeMelody (part.getChildFile ("song" + juce::String (i) + ".mid"), i % 12);
    }

    ChildTestProcess child;
    ASSERT_TRUE (child.start ("McpToolsChild.MoveTheFolderUnderTheScan", "move",
                              { "QUILLO_MCP_DB=" + libraryFile.getFullPathName().toStdString(),
                                "QUILLO_TEST_FOLDER=" + folder.getFullPathName().toStdString(),
                                "QUILLO_TEST_MOVED=" + moved.getFullPathName().toStdString() }));
    // Scanning before this reply could let the scan end while the child is still starting up.
    ASSERT_EQ (child.nextReply (std::chrono::seconds (60)), "ready");

    const auto path = folder.getFullPathName();
    // Blocks until the scan ends; the move happens in the child during this call.
    const auto result = toolLibraryScan (toolArgs ({ { "folder", path } }));
    // The child replies only after its rename succeeded, so this tells a real move from a child
    // that gave up waiting.
    ASSERT_EQ (child.nextReply (std::chrono::seconds (60)), "moved") << "the folder moved before the scan ended";
    ASSERT_TRUE (moved.isDirectory());
    EXPECT_EQ (child.waitForExit (std::chrono::seconds (30)), 0);

    // Compares with a var instead of casting to bool: a missing member would cast to false and
    // pass, but a void var does not equal false.
    EXPECT_EQ (result["ok"], juce::var (false)) << juce::JSON::toString (result, true);
    EXPECT_EQ (result["error"].toString(),
               "the folder went offline during the scan (moved, renamed or unplugged), so its library rows wait for it to come back: "
                   + path);
    EXPECT_EQ (result["folder"].toString(), path);
    EXPECT_EQ ((int) result["counts"]["corrupted"], 0) << "every file was intact";
    EXPECT_EQ (listedFolder (path)["online"], juce::var (false));

    // Back where it was: the next scan brings the library up to date.
    ASSERT_EQ (std::rename (moved.getFullPathName().toRawUTF8(), path.toRawUTF8()), 0);
    // Same arguments as before, so the repair needs nothing but the folder at its old path.
    const auto again = toolLibraryScan (toolArgs ({ { "folder", path } }));
    EXPECT_EQ (again["ok"], juce::var (true)) << juce::JSON::toString (again, true);
    EXPECT_EQ ((int) again["counts"]["corrupted"], 0);
    EXPECT_EQ (listedFolder (path)["online"], juce::var (true));
    EXPECT_EQ ((int) listedFolder (path)["file_count"], fileCount);
    // Counts the rows in the table itself. Exactly 1500 means that the interrupted scan and the
    // second one together neither lost a file nor entered one twice.
    EXPECT_EQ (RawSqlite (libraryFile).queryInt ("SELECT COUNT(*) FROM midi_files WHERE file_path LIKE '" + path + "/%'"), fileCount);
}
