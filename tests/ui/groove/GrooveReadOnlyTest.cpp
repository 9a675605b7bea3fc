/*
 * Checks what a groove import does when the user's grooves folder can't be written. The work is
 * split over two tests: the second, run as root, starts the first by name in a child process under
 * an unprivileged user, with an environment variable as its switch. In a plain run the first test
 * finds that variable empty and skips itself. Fake ports stand in for the session, so the test can
 * read what the panel did or didn't apply.
 */
#include "app/paths/PathProvider.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/ChildTestProcess.h"
#include "tests/support/FakeAuditionPort.h"
#include "tests/support/FakeLibraryPort.h"
#include "tests/support/FakeToolSettingsPort.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "ui/groove/GroovePanel.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
TEST (GrooveReadOnlyChild, ADonorIntoAReadOnlyGroovesFolder)
{
    if (quillo::test::ChildTestProcess::variable ("QUILLO_TEST_GROOVES_READONLY").empty())
        GTEST_SKIP() << "runs only as the child of a test";
    // Root ignores permission bits, so the folder would still be writable and the import would
    // succeed.
    ASSERT_NE (::geteuid(), 0u);
    const auto grooves = PathProvider::forUser().getGroovesDirectory();
    ASSERT_TRUE (grooves.createDirectory());
    ASSERT_TRUE (grooves.setReadOnly (true));
    // The donor sits in its own temp folder, so it stays readable and the failure comes from
    // writing the copy.
    const auto donor = quillo::test::MidiFileBuilder().ticksPerQuarter (480)
                           .notes (9, { { 36, 0, 120, 100 }, { 38, 480, 120, 90 }, { 36, 960, 120, 110 } })
                           .writeTo (juce::File::getSpecialLocation (juce::File::tempDirectory)
                                         .getNonexistentChildFile ("groove-readonly", "").getChildFile ("Kit.mid"));

    quillo::test::FakeToolSettingsPort tools;
    quillo::test::FakeAuditionPort audition;
    quillo::test::FakeLibraryPort library;
    QuilloGroovePanel panel (tools, audition, library);
    panel.setSize (420, 900);
    quillo::test::ScopedLogCapture log;
    panel.importGroove (donor.getFullPathName(), -1, QuilloGroovePanel::Dropped);
    EXPECT_TRUE (log.anyContains ("[Groove] importGroove addUserGroove write failed name=Kit"));
    EXPECT_TRUE (panel.getGrooveLibrary().getUserEntries().empty());
    EXPECT_EQ (tools.grooveStores, 0) << "nothing is applied";
    EXPECT_FALSE (tools.groove.enabled);
    EXPECT_GT (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << "the Error dialog is up";
    // Closing a modal component finishes through the message queue, so the queue is drained while
    // the panel still exists.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    quillo::test::drainQueuedMessages();
    grooves.setReadOnly (false);
    donor.getParentDirectory().deleteRecursively();
}

TEST (GrooveReadOnlyTest, AReadOnlyGroovesFolderGivesTheErrorAndAppliesNothing)
{
    if (::geteuid() != 0 || ! juce::File ("/usr/bin/setpriv").existsAsFile())
        GTEST_SKIP() << "needs root to switch to an unprivileged user";
    // The suite, test and variable names must match the child above, or it wouldn't run the
    // import.
    EXPECT_TRUE (quillo::test::runAsUnprivilegedUser ("GrooveReadOnlyChild.ADonorIntoAReadOnlyGroovesFolder",
                                                      { "QUILLO_TEST_GROOVES_READONLY=1" }));
}
} // namespace
