/*
 * Checks that a role bound to one thread aborts the process when another thread uses it, and that
 * releasing or copying it frees it for a new owner. Both tests skip themselves when the checks are
 * compiled out, since nothing would abort then.
 */
#include "app/threads/ThreadRole.h"

#include <gtest/gtest.h>

#include <thread>

using quillo::ThreadRole;

TEST (ThreadRoleDeathTest, AbortsOnAnyThreadButTheBoundOne)
{
    if (! ThreadRole::checksEnabled)
        GTEST_SKIP() << "thread-role checks are compiled out of this build";
    // This style runs the death test in a freshly started process instead of a bare fork, which
    // matters because the statements below start threads.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    // The binding outlives its thread: the worker has been joined, yet the role still belongs to
    // it.
    EXPECT_DEATH (
        {
            ThreadRole role ("the test worker");
            std::thread ([&] { role.bindToCurrentThread(); }).join();
            role.assertCurrentThread();
        },
        "Thread role broken: a member of the test worker ran on another thread");

    EXPECT_DEATH (
        {
            ThreadRole role ("the first caller");
            role.assertCurrentThread(); // takes the unbound role
            std::thread ([&] { role.assertCurrentThread(); }).join();
        },
        "the first caller ran on another thread");

    EXPECT_DEATH (ThreadRole::assertNotMessageThread(), "called on the message thread");
}

TEST (ThreadRole, BoundThreadPassesAndAReleasedRoleGoesToTheNextThread)
{
    if (! ThreadRole::checksEnabled)
        GTEST_SKIP() << "thread-role checks are compiled out of this build";

    ThreadRole role ("the scanner");
    std::thread ([&] {
        role.bindToCurrentThread();
        role.assertCurrentThread();
        role.release();
    }).join();

    role.assertCurrentThread(); // released: this thread takes it
    role.assertCurrentThread();

    // The original is held by this thread at this point, so the copy would abort on the new thread
    // if it took the owner along.
    const ThreadRole copy (role); // a copy belongs to no thread yet
    std::thread ([&] { copy.assertCurrentThread(); }).join();

    std::thread ([] { ThreadRole::assertNotMessageThread(); }).join();
}
