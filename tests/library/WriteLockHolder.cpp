/*
 * Holds a library's write lock from a second process, so that tests meet a real foreign writer.
 * The constructor starts this program again with only the child test below and waits for "held";
 * release() exchanges "release" for "released" and then awaits the exit.
 */
#include "tests/library/WriteLockHolder.h"

#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

namespace
{
constexpr auto childDeadline = std::chrono::seconds (60);
const char* const libraryVariable = "QUILLO_TEST_LOCKED_LIBRARY";
} // namespace

namespace quillo::test
{
WriteLockHolder::WriteLockHolder (const juce::File& library)
{
    held = child.start ("WriteLockHolderChild.Hold", "hold",
                        { std::string (libraryVariable) + "=" + library.getFullPathName().toStdString() })
           && child.nextReply (childDeadline) == std::optional<std::string> ("held");
}

WriteLockHolder::~WriteLockHolder()
{
    if (! release())
        child.kill();
}

bool WriteLockHolder::release()
{
    if (ended)
        return true;
    ended = true;
    // Without the lock nothing is sent and the result is false, which makes the destructor kill
    // the child.
    const bool rolledBack = held && child.send ("release") && child.nextReply (childDeadline) == std::optional<std::string> ("released");
    held = false;
    // The child answers even when its rollback failed; only the exit code tells.
    return rolledBack && child.waitForExit (childDeadline) == std::optional<int> (0);
}
} // namespace quillo::test

// Child side: the write transaction, held until the parent says "release" (or goes).
TEST (WriteLockHolderChild, Hold)
{
    using quillo::test::ChildTestProcess;
    if (! ChildTestProcess::isChild())
        GTEST_SKIP() << "runs only as the child of a test";
    ChildTestProcess::adoptParentHome();
    quillo::test::RawSqlite library (juce::File (ChildTestProcess::variable (libraryVariable)));
    // IMMEDIATE takes the write lock now, while a plain BEGIN would wait for the first write.
    ASSERT_TRUE (library.exec ("BEGIN IMMEDIATE TRANSACTION"));
    ChildTestProcess::reply ("held");
    ChildTestProcess::readCommand();
    EXPECT_TRUE (library.exec ("ROLLBACK"));
    ChildTestProcess::reply ("released");
}
