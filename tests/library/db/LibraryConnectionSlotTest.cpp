/*
 * Tests how a slot's connection copes with its library file being closed or replaced underneath
 * it. A test library is recognised by its number of watched folders, which is read through a Use:
 * that opens the slot's connection when needed and keeps it from being closed while the Use lives.
 * LibraryConnectionRegistry::closeAll plays the other side, closing the slot's connection once no
 * Use is running.
 */
#include "library/db/LibraryConnectionSlot.h"

#include "app/platform/FileSystem.h"
#include "library/db/LegacyLibraryImport.h"
#include "library/db/WatchedFolderRows.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using quillo::test::addFolder;
using quillo::test::freshLibraryFile;

namespace
{
juce::File libraryWithFolders (const juce::String& name, int folders)
{
    const auto file = freshLibraryFile (name);
    QuilloDatabase db;
    EXPECT_TRUE (db.open (file));
    for (int i = 0; i < folders; ++i)
        addFolder (db, "/" + name + "/" + juce::String (i));
    return file;
}

// Gives -1 when the Use has no open connection, so a failed open cannot pass for a library with 0
// folders.
int folderCount (LibraryConnectionSlot& slot)
{
    const LibraryConnectionSlot::Use use (slot);
    return use.isOpen() ? (int) WatchedFolderRows::getWatchedFolders (*use, false).size() : -1;
}
} // namespace

TEST (LibraryConnectionSlot, ClosedByTheSwapAndOpenedAgainOnTheNextUse)
{
    const auto file = libraryWithFolders ("slot-close", 2);
    LibraryConnectionSlot slot (file);
    EXPECT_EQ (folderCount (slot), 2);
    EXPECT_TRUE (slot.database().isOpen());

    // The count of 1 is the slot's own connection: the one that filled the library was closed when
    // libraryWithFolders returned.
    EXPECT_EQ (LibraryConnectionRegistry::closeAll (file), 1);
    EXPECT_FALSE (slot.database().isOpen());
    EXPECT_EQ (folderCount (slot), 2);
}

TEST (LibraryConnectionSlot, FollowsAFileThatAnotherProcessPutUnderThePath)
{
    const auto file = libraryWithFolders ("slot-follow", 1);
    LibraryConnectionSlot slot (file);
    ASSERT_EQ (folderCount (slot), 1);

    // Moved over the path the way an import of another process swaps it in.
    const auto replacement = libraryWithFolders ("slot-follow-new", 3);
    ASSERT_TRUE (LegacyLibraryImport::deleteSidecars (replacement));
    ASSERT_TRUE (quillo::platform::renameReplacing (replacement, file));
    EXPECT_EQ (folderCount (slot), 3);
    EXPECT_EQ (slot.database().stillSameFile(), 0);
}

TEST (LibraryConnectionSlot, TheSwapWaitsForARunningUse)
{
    const auto file = libraryWithFolders ("slot-wait", 1);
    LibraryConnectionSlot slot (file);
    std::atomic<bool> inUse { false }, release { false }, openAtRelease { false };
    std::thread owner ([&]
                       {
                           const LibraryConnectionSlot::Use use (slot);
                           // Raised only after the Use exists, so that closeAll below cannot get
                           // in before it.
                           inUse = true;
                           while (! release.load())
                               std::this_thread::yield();
                           openAtRelease = use.isOpen() && WatchedFolderRows::getWatchedFolders (*use, false).size() == 1;
                       });
    while (! inUse.load())
        std::this_thread::yield();

    std::atomic<bool> closed { false };
    std::thread swap ([&]
                      {
                          LibraryConnectionRegistry::closeAll (file);
                          closed = true;
                      });
    // Time for closeAll to finish if it did not wait. A slow swap thread leaves closed false as
    // well, so the sleep cannot make a correct run fail.
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_FALSE (closed.load());
    release = true;
    owner.join();
    swap.join();
    EXPECT_TRUE (openAtRelease.load());
    EXPECT_TRUE (closed.load());
    EXPECT_FALSE (slot.database().isOpen());
}
