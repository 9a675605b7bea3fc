/*
 * The failing side of the role checks: it prints the broken role to stderr and ends the process.
 */
#include "app/threads/ThreadRole.h"

#if QUILLO_THREAD_CHECKS

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

namespace quillo
{
void ThreadRole::assertNotMessageThread() noexcept
{
    // Without a message manager this is false, so the assertion passes.
    if (juce::MessageManager::existsAndIsCurrentThread())
        wrongThread ("a worker (called on the message thread)");
}

void ThreadRole::wrongThread (const char* role) noexcept
{
    std::fprintf (stderr, "Thread role broken: a member of %s ran on another thread\n", role);
    // Flushed by hand, as abort need not do it.
    std::fflush (stderr);
    std::abort();
}
} // namespace quillo

#endif
