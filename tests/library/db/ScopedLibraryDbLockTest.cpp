/*
 * Checks the lock that guards one library file between threads and between processes. Exclusion
 * inside the process is tested from a second thread, because the lock nests on the thread that
 * holds it. Exclusion between processes is tested with a child that runs this same test program,
 * filtered to one test, and talks to the parent over its standard input and output. The remaining
 * tests cover how the lock is named, how symbolic links lead to one name, what a time-out does and
 * what a waiter learns about the holder.
 */
#include "library/db/ScopedLibraryDbLock.h"

#include "app/locks/NamedLock.h"
#include "app/paths/PathProvider.h"
#include "app/platform/FileLock.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <unistd.h>

using quillo::test::freshLibraryFile;
using quillo::test::LibraryChild;
using quillo::test::ScopedLogCapture;

namespace
{
// Must match the suite and test name of the child side below, or the child process would run no
// test and never report back.
const char* const childFilter = "LibraryChildProcess.HoldLibraryLock";

// The attempt lasts for one statement: the temporary lock is released as soon as isHeld() has been
// read. The join makes the result ready before it is returned.
bool heldByAnotherThread (const juce::File& file, int timeoutMs)
{
    std::atomic<bool> held { false };
    std::thread ([&] { held = ScopedLibraryDbLock (file, timeoutMs).isHeld(); }).join();
    return held;
}

std::string childEnvironmentFor (const juce::File& file)
{
    return "QUILLO_TEST_DB=" + file.getFullPathName().toStdString();
}
} // namespace

// Child side: takes the library lock of QUILLO_TEST_DB (as QUILLO_TEST_HOLDER when set) and
// keeps it until told to let go.
TEST (LibraryChildProcess, HoldLibraryLock)
{
    // An ordinary run of the whole test program also reaches this test, without a role, and must
    // not wait for input there.
    if (quillo::test::childRole() != "hold-lock")
        GTEST_SKIP() << "runs only as the child of a cross-process test";
    const auto* holder = std::getenv ("QUILLO_TEST_HOLDER");
    const ScopedLibraryDbLock lock (juce::File (std::getenv ("QUILLO_TEST_DB")), 0,
                                    holder != nullptr ? juce::String (holder) : juce::String ("a library task"));
    quillo::test::tellParent (lock.isHeld() ? "held" : "not-held");
    std::string line;
    // Blocks until the parent sends a line or the input ends, and the lock lives as long as this
    // scope. End of input counts as well, so a parent that dies does not leave the child holding
    // the lock.
    std::getline (std::cin, line);
}

TEST (ScopedLibraryDbLock, NamesAreStableHashesOfTheCanonicalPath)
{
    // The character codes of "/a" are 47 and 97, and 47 * 101 + 97 = 4844, which is 12ec in hex;
    // an empty path leaves 0. Programs agree on a lock only through this name, so a changed hash
    // would let two of them into one library.
    EXPECT_EQ (ScopedLibraryDbLock::lockNameFor ("/a"), "QuilloLibDb_12ec");
    EXPECT_EQ (ScopedLibraryDbLock::lockNameFor (""), "QuilloLibDb_0");
    const auto file = freshLibraryFile ("lock-name");
    EXPECT_EQ (ScopedLibraryDbLock (file, 0).getLockName(), ScopedLibraryDbLock::lockNameFor (file.getFullPathName()))
        << "a missing database file still gets a key and a lock";
}

TEST (ScopedLibraryDbLock, SymbolicLinkChainsShareTheTargetsLock)
{
    const auto folder = quillo::test::freshFolder ("lock-links");
    const auto target = folder.getChildFile ("Quillo_Library.db");
    ASSERT_TRUE (target.create());
    // Entry 0 is the file itself and each link points to the entry before it, so the index of a
    // link is the number of steps to the target.
    std::vector<juce::File> links { target };
    for (int i = 1; i <= 17; ++i)
    {
        links.push_back (folder.getChildFile ("link" + juce::String (i)));
        ASSERT_TRUE (links[(size_t) i - 1].createSymbolicLink (links.back(), true));
    }

    const auto key = target.getFullPathName();
    EXPECT_EQ (ScopedLibraryDbLock::canonicalKeyFor (links[1]), key);
    EXPECT_EQ (ScopedLibraryDbLock::canonicalKeyFor (links[16]), key) << "sixteen links are followed";
    // Sixteen steps back from link 17 end at link 1, one short of the file, and the key is taken
    // from there.
    EXPECT_EQ (ScopedLibraryDbLock::canonicalKeyFor (links[17]), links[1].getFullPathName()) << "the seventeenth is not";

    const ScopedLibraryDbLock direct (target, 0);
    ASSERT_TRUE (direct.isHeld());
    EXPECT_FALSE (heldByAnotherThread (links[3], 0)) << "the link and the file are one lock";
}

TEST (ScopedLibraryDbLock, NestsOnOneThreadAndExcludesOthers)
{
    const auto file = freshLibraryFile ("lock-threads");
    const auto other = freshLibraryFile ("lock-threads-other");
    ScopedLogCapture log;
    {
        const ScopedLibraryDbLock outer (file, 1000);
        // The time-out of the inner lock is 0, so it can succeed only by nesting, not by waiting.
        // Its end must not release the lock of the outer one, which the next attempt from another
        // thread checks.
        ASSERT_TRUE (outer.isHeld());
        {
            const ScopedLibraryDbLock inner (file, 0);
            EXPECT_TRUE (inner.isHeld());
        }
        EXPECT_FALSE (heldByAnotherThread (file, 0)) << "the outer lock is still in force";
        EXPECT_FALSE (heldByAnotherThread (file, -5));
        EXPECT_TRUE (heldByAnotherThread (other, 0)) << "locks of two files never wait for each other";
    }
    // The two lines come from the attempts with 0 and -5: a negative time-out is treated and
    // logged as 0. The nested lock and the lock on the other file were granted and log nothing.
    EXPECT_EQ (log.countStartingWith ("Library DB lock timeout for " + ScopedLibraryDbLock::lockNameFor (file.getFullPathName())
                                      + " after 0ms"),
               2);
    EXPECT_TRUE (heldByAnotherThread (file, 0));
}

// A zero time-out still makes its one attempt when a millisecond tick falls between
// the two parts; a free lock is then held every time.
TEST (ScopedLibraryDbLock, AZeroTimeOutAlwaysTakesAFreeLock)
{
    const auto file = freshLibraryFile ("lock-zero");
    int missed = 0;
    // The unlucky tick hits a single attempt only rarely, hence the many rounds. Each lock is
    // released at the end of its statement, so the next round finds it free again.
    for (int i = 0; i < 100000; ++i)
        missed += ScopedLibraryDbLock (file, 0).isHeld() ? 0 : 1;
    EXPECT_EQ (missed, 0);
}

TEST (ScopedLibraryDbLock, LockFileThatCannotBeOpenedMeansNotHeld)
{
    const auto locks = PathProvider::defaultDataFolder().getChildFile ("locks");
    locks.deleteRecursively();
    ASSERT_TRUE (locks.create()); // a file standing where the folder should be
    const auto file = freshLibraryFile ("lock-unopenable");
    EXPECT_FALSE (ScopedLibraryDbLock (file, 50).isHeld());
    // With the obstacle gone the lock is taken although the test does not put the folder back.
    locks.deleteFile();
    EXPECT_TRUE (ScopedLibraryDbLock (file, 50).isHeld());
}

TEST (ScopedLibraryDbLock, ExcludesAnotherProcessUntilItLetsGo)
{
    const auto file = freshLibraryFile ("lock-process");
    LibraryChild child;
    ASSERT_TRUE (child.start (childFilter, "hold-lock", { childEnvironmentFor (file) }));
    // The child reports only after its attempt, so from here on the lock is known to be taken and
    // the next check cannot come too early.
    ASSERT_TRUE (child.waitFor ("held", std::chrono::seconds (60)));

    EXPECT_FALSE (ScopedLibraryDbLock (file, 0).isHeld());

    // A waiter gets the lock once the other process lets go, within its own time-out.
    std::atomic<bool> held { false };
    // The release may arrive before or after this thread begins to wait; both orders must end with
    // the lock held. The variable is read only after the join.
    std::thread waiter ([&] { held = ScopedLibraryDbLock (file, 60000).isHeld(); });
    ASSERT_TRUE (child.send ("release"));
    waiter.join();
    EXPECT_TRUE (held);
    EXPECT_EQ (child.finish(), 0);

    // And the other way round: while this process holds it, the child cannot take it.
    const ScopedLibraryDbLock mine (file, 0);
    ASSERT_TRUE (mine.isHeld());
    LibraryChild second;
    ASSERT_TRUE (second.start (childFilter, "hold-lock", { childEnvironmentFor (file) }));
    EXPECT_TRUE (second.waitFor ("not-held", std::chrono::seconds (60)));
    EXPECT_EQ (second.finish(), 0);
}

// A taker that waits in vain learns what holds the lock, in this process or another, and
// a released lock leaves no description behind.
TEST (ScopedLibraryDbLock, AWaiterThatTimesOutLearnsWhatHoldsTheLock)
{
    const auto file = freshLibraryFile ("lock-holder");
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileNameWithoutExtension();
    {
        const ScopedLibraryDbLock mine (file, 0, "a library scan");
        ASSERT_TRUE (mine.isHeld());
        juce::String seen;
        // The waiting lock object is asked on a thread of its own, since on this thread it would
        // nest and have no holder to name.
        std::thread ([&] { seen = ScopedLibraryDbLock (file, 20).getBlockingHolder(); }).join();
        EXPECT_EQ (seen, "a library scan (" + program + ", pid " + juce::String (getpid()) + ")");
    }
    EXPECT_EQ (ScopedLibraryDbLock (file, 0).getBlockingHolder(), "") << "a free lock";

    LibraryChild child;
    ASSERT_TRUE (child.start (childFilter, "hold-lock", { childEnvironmentFor (file), "QUILLO_TEST_HOLDER=a rating edit" }));
    ASSERT_TRUE (child.waitFor ("held", std::chrono::seconds (60)));
    const ScopedLibraryDbLock blocked (file, 20, "a library scan");
    ASSERT_FALSE (blocked.isHeld());
    const auto holder = blocked.getBlockingHolder();
    EXPECT_TRUE (holder.startsWith ("a rating edit (" + program + ", pid ")) << holder;
    // The description starts with the same words and program name in both processes, so only the
    // process id shows that the note was written by the child.
    EXPECT_NE (holder, "a rating edit (" + program + ", pid " + juce::String (getpid()) + ")") << "the child's own pid";
    ASSERT_TRUE (child.send ("release"));
    EXPECT_EQ (child.finish(), 0);
    // The earlier object named blocked still exists here, but it never got the lock and so does
    // not stand in the way.
    const ScopedLibraryDbLock free (file, 5000);
    EXPECT_TRUE (free.isHeld());
    // Reads the note straight from the lock file while the lock is held. No description was passed
    // above, so the default "a library task" appears, and the child's note has been replaced.
    EXPECT_EQ (quillo::platform::FileLock::readNote (quillo::NamedLock::lockFileFor (PathProvider::defaultDataFolder(), free.getLockName())),
               "a library task (" + program + ", pid " + juce::String (getpid()) + ")");
}
