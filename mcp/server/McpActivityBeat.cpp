/*
 * Keeps the activity time fresh during long tool calls. A ScopedCall raises the flag and wakes the
 * thread, which stamps until the flag drops and then sleeps until the next call.
 */
#include "mcp/server/McpActivityBeat.h"

#include "app/platform/WallClock.h"

namespace quillo::mcp
{
McpActivityBeat::McpActivityBeat (const juce::File& dataFolder)
    : juce::Thread ("QuilloMcpActivityBeat"), signal (dataFolder.getChildFile ("mcp_activity.dat"))
{
    if (! dataFolder.getChildFile ("mcp_activity.dat").exists())
        signal.createOnce();
    signal.map (true);
}

McpActivityBeat::~McpActivityBeat()
{
    // The thread writes through the mapping, so it has to end before unmap. stopThread also wakes
    // it from an endless wait.
    stopThread (2000);
    signal.unmap();
}

void McpActivityBeat::run()
{
    while (! threadShouldExit())
    {
        if (active.load())
        {
            signal.raiseActivityTime (platform::wallClockMillis());
            wait (1000);
        }
        else
        {
            wait (-1);
        }
    }
}

McpActivityBeat::ScopedCall::ScopedCall (McpActivityBeat& owner) : beat (owner)
{
    beat.signal.raiseActivityTime (platform::wallClockMillis());
    beat.active.store (true);
    if (! beat.isThreadRunning())
        beat.startThread (juce::Thread::Priority::low);
    // The flag is set before this wake-up, so a thread leaving wait (-1) finds it raised and
    // starts stamping.
    beat.notify();
}

McpActivityBeat::ScopedCall::~ScopedCall()
{
    beat.active.store (false);
    const auto now = platform::wallClockMillis();
    beat.signal.raiseActivityTime (now);
    if (write)
        beat.signal.raiseWriteTime (now);
}
} // namespace quillo::mcp
