#include "library/db/WalSharedMemoryProbe.h"

#include "library/db/LegacyImportFiles.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/WriteLockHolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

using quillo::test::addFolder;
using quillo::test::freshLibraryFile;
using quillo::test::LibraryChild;

// Child side: answers every "probe" with whether some connection holds QUILLO_TEST_SHM open.
TEST (LibraryChildProcess, ProbeSharedMemory)
{
    if (quillo::test::childRole() != "probe-shm")
        GTEST_SKIP() << "runs only as the child of a cross-process test";
    const juce::File shm (std::getenv ("QUILLO_TEST_SHM"));
    quillo::test::tellParent ("ready");
    std::string line;
    while (std::getline (std::cin, line))
        if (line == "probe")
            quillo::test::tellParent (WalSharedMemoryProbe::isHeldOpen (shm) ? "held=1" : "held=0");
}

// The import asks this while connections of this process may still be open on the old
// library: asking must not drop their locks, or another process would take the library
// for closed and rebuild its shared memory under them.
TEST (WalSharedMemoryProbe, LeavesTheLocksOfThisProcesssConnectionsInPlace)
{
    const auto library = freshLibraryFile ("shm-probe");
    QuilloDatabase db;
    ASSERT_TRUE (db.open (library));
    ASSERT_GT (addFolder (db, "/Probe"), 0);
    const auto shm = LegacyImportFiles::sidecarFor (library, "-shm");
    ASSERT_TRUE (shm.existsAsFile());

    LibraryChild child;
    ASSERT_TRUE (child.start ("LibraryChildProcess.ProbeSharedMemory", "probe-shm",
                              { "QUILLO_TEST_SHM=" + shm.getFullPathName().toStdString() }));
    ASSERT_TRUE (child.waitFor ("ready", std::chrono::seconds (60)));
    ASSERT_TRUE (child.send ("probe"));
    ASSERT_TRUE (child.waitFor ("held=1", std::chrono::seconds (20))) << "the other process sees this connection";

    const auto heldOpen = LegacyImportFiles::systemFileLayer().heldOpen;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (heldOpen (shm)) << "this process's own connection counts";

    ASSERT_TRUE (child.send ("probe"));
    EXPECT_TRUE (child.waitFor ("held=1", std::chrono::seconds (20))) << "the connection's lock survived the probe";
    EXPECT_GT (addFolder (db, "/StillWorking"), 0);

    db.close();
    EXPECT_FALSE (heldOpen (shm)) << "the last connection gone, nothing holds the library";
    EXPECT_EQ (child.finish(), 0);
}

TEST (WalSharedMemoryProbe, AMissingFileIsNotHeld)
{
    EXPECT_FALSE (WalSharedMemoryProbe::isHeldOpen (freshLibraryFile ("shm-missing").withFileExtension ("db-shm")));
}

// The writer is the process holding the write transaction, whatever else holds the
// library open (this process's connection here), and nobody once it let go.
TEST (WalSharedMemoryProbe, TheWriterIsTheProcessInTheWriteTransaction)
{
    const auto library = freshLibraryFile ("shm-writer");
    QuilloDatabase db;
    ASSERT_TRUE (db.open (library));
    ASSERT_GT (addFolder (db, "/Writer"), 0);
    const auto shm = LegacyImportFiles::sidecarFor (library, "-shm");
    EXPECT_EQ (WalSharedMemoryProbe::writerProcess (shm), 0) << "open, but writing nothing";

    quillo::test::WriteLockHolder holder (library);
    ASSERT_TRUE (holder.isHeld());
    EXPECT_EQ (WalSharedMemoryProbe::writerProcess (shm), holder.processId());
    ASSERT_TRUE (holder.release());
    EXPECT_EQ (WalSharedMemoryProbe::writerProcess (shm), 0);
}
