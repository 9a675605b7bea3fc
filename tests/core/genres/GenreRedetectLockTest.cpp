/*
 * Tests two locks named after a folder, one for a running job and one for its journal, inside this
 * process and against a second one. The second process runs GenreRedetectLockChild.Run, which
 * loops over commands and answers each lock request or release, so parent and child move in step.
 * A cross-process test starts the child, compares its replies while taking and dropping locks
 * itself, then sends "quit" and checks the exit code.
 */
#include "core/genres/GenreRedetectLock.h"

#include "tests/support/ChildTestProcess.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>

using quillo::test::ChildTestProcess;

namespace
{
// Bounds each wait for a reply or for the child's exit, so a stuck child fails the test and does
// not hang it. It must stay longer than the journal lock's own wait, which the child sits through
// before it can answer "not held".
constexpr auto replyTimeout = std::chrono::seconds (30);
// Carries the folder to the child, so that both sides derive their lock names from the same path.
const char* const folderVariable = "QUILLO_TEST_GENRE_LOCK_FOLDER";

juce::File lockFolder (const juce::String& name)
{
    return quillo::test::TestHome::folder().getChildFile ("genre-locks").getChildFile (name);
}

// Starts the helper below on `folder`.
bool startChild (ChildTestProcess& child, const juce::File& folder)
{
    return child.start ("GenreRedetectLockChild.Run", "genre-locks",
                        { std::string (folderVariable) + "=" + folder.getFullPathName().toStdString() });
}

// Blocks until the reply is there. Failures come back as texts the child never sends, so the
// caller's comparison fails and shows the cause.
std::string ask (ChildTestProcess& child, const std::string& command)
{
    if (! child.send (command))
        return "send failed";
    return child.nextReply (replyTimeout).value_or ("no reply");
}
} // namespace

// The child's side: takes and drops the locks on the parent's command.
TEST (GenreRedetectLockChild, Run)
{
    // In an ordinary run the role differs and the test skips itself; it would otherwise wait for
    // commands that nobody sends.
    if (ChildTestProcess::role() != "genre-locks")
        GTEST_SKIP() << "runs only as the child of a cross-process test";

    const juce::File folder (ChildTestProcess::variable (folderVariable));
    // A lock lasts as long as its object, so pointers let one command take it and a later one drop
    // it.
    std::unique_ptr<GenreRedetectJobLock> job;
    std::unique_ptr<GenreRedetectJournalLock> journal;
    for (auto command = ChildTestProcess::readCommand(); ! command.empty() && command != "quit"; command = ChildTestProcess::readCommand())
    {
        if (command == "job")
        {
            // The new lock is constructed before the assignment destroys the old one. A second
            // "job" without a "release" in between would therefore compete with this process's own
            // first lock.
            job = std::make_unique<GenreRedetectJobLock> (folder);
            ChildTestProcess::reply (job->isHeld() ? "held" : "not held");
        }
        else if (command == "journal")
        {
            journal = std::make_unique<GenreRedetectJournalLock> (folder);
            ChildTestProcess::reply (journal->isHeld() ? "held" : "not held");
        }
        else if (command == "release")
        {
            job.reset();
            journal.reset();
            ChildTestProcess::reply ("released");
        }
    }
}

TEST (GenreRedetectLock, NamesHashTheFolderPathByCodePoints)
{
    // "/a": 47 * 101 + 97 = 4844.
    EXPECT_EQ (GenreRedetectLockNames::jobLockName (juce::File ("/a")), "QuilloGenreJob_12ec");
    EXPECT_EQ (GenreRedetectLockNames::journalLockName (juce::File ("/a/")), "QuilloGenreJournal_12ec") << "no trailing separator";
    // "/ä": 47 * 101 + 228 = 4975 (hex 136f), not a hash of the two UTF-8 bytes.
    EXPECT_EQ (GenreRedetectLockNames::folderHash (juce::File (juce::String::fromUTF8 ("/\xc3\xa4"))), "136f");

    const juce::File deep (juce::String::fromUTF8 ("/Users/j\xc3\xb6rg/Library/Application Support/Quillo"));
    // Building the file again from its full path must not change the hash: two processes work out
    // the name separately and meet only if they agree.
    EXPECT_EQ (GenreRedetectLockNames::folderHash (deep), GenreRedetectLockNames::folderHash (juce::File (deep.getFullPathName())));
    EXPECT_FALSE (GenreRedetectLockNames::folderHash (deep).startsWith ("0"));
}

TEST (GenreRedetectLock, OneJobPerProcess)
{
    const auto folder = lockFolder ("one-per-process");
    auto first = std::make_unique<GenreRedetectJobLock> (folder);
    ASSERT_TRUE (first->isHeld());

    {
        // Both attempts end with this block while `first` still lives, which prepares the check on
        // `third`: a failed attempt must not give back a claim it never had.
        const GenreRedetectJobLock second (folder);
        EXPECT_FALSE (second.isHeld());
        const GenreRedetectJobLock otherFolder (lockFolder ("another folder"));
        EXPECT_FALSE (otherFolder.isHeld()) << "one job per process, whatever its folder";
    }

    const GenreRedetectJobLock third (folder);
    EXPECT_FALSE (third.isHeld()) << "destroying a second attempt left the first one's claim in place";

    first.reset();
    // The same folder was refused above while `first` lived, so it was the claim of the process,
    // not the folder, that stood in the way.
    const GenreRedetectJobLock fourth (lockFolder ("another folder"));
    EXPECT_TRUE (fourth.isHeld());
}

TEST (GenreRedetectLock, OneJobAcrossProcesses)
{
    const auto folder = lockFolder ("across-processes");
    ChildTestProcess child;
    ASSERT_TRUE (startChild (child, folder));

    {
        const GenreRedetectJobLock mine (folder);
        ASSERT_TRUE (mine.isHeld());
        EXPECT_EQ (ask (child, "job"), "not held");
        EXPECT_EQ (ask (child, "release"), "released");
    }

    EXPECT_EQ (ask (child, "job"), "held");
    {
        const GenreRedetectJobLock mine (folder);
        EXPECT_FALSE (mine.isHeld()) << "held by the other process";
    }
    EXPECT_EQ (ask (child, "release"), "released");

    // The child answers "released" only after its reset, so the lock is already free here.
    const GenreRedetectJobLock mine (folder);
    EXPECT_TRUE (mine.isHeld());
    child.send ("quit");
    EXPECT_EQ (child.waitForExit (replyTimeout), 0);
}

TEST (GenreRedetectLock, JournalLockGivesUpOnAnotherProcessButKeepsItsOwn)
{
    const auto folder = lockFolder ("journal");
    ChildTestProcess child;
    ASSERT_TRUE (startChild (child, folder));
    ASSERT_EQ (ask (child, "journal"), "held");

    // On the heap so that it can be dropped at a chosen moment below, while the other thread is
    // waiting.
    auto timedOut = std::make_unique<GenreRedetectJournalLock> (folder);
    EXPECT_FALSE (timedOut->isHeld()) << "the other process kept it past the wait";

    // The timed-out lock still serialises this process's journal users.
    auto waiting = std::async (std::launch::async, [folder]
    {
        const GenreRedetectJournalLock lock (folder);
        return lock.isHeld();
    });
    EXPECT_EQ (waiting.wait_for (std::chrono::milliseconds (200)), std::future_status::timeout);

    // The child lets go first. In the opposite order the waiting thread could start on the lock
    // while the child still held it, run out of time and return false.
    EXPECT_EQ (ask (child, "release"), "released");
    timedOut.reset();
    // The thread's lock is a local of the lambda and is gone once the result is there, so it does
    // not compete with `again`.
    EXPECT_TRUE (waiting.get());

    const GenreRedetectJournalLock again (folder);
    EXPECT_TRUE (again.isHeld());
    EXPECT_EQ (ask (child, "journal"), "not held") << "held by this process now";
    child.send ("quit");
    EXPECT_EQ (child.waitForExit (replyTimeout), 0);
}
