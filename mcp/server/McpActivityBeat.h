#pragma once

#include "mcp/server/McpActivitySignal.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace quillo::mcp
{
// Threads: the request thread builds and destroys the beat and opens one
// ScopedCall per tool call; the beat's own thread "QuilloMcpActivityBeat"
// raises the activity time about once a second while a call runs. Between
// them pass only the atomic active flag and the compare-and-swap stamps.
class McpActivityBeat : private juce::Thread
{
public:
    // The activity file "mcp_activity.dat" in the data folder; created when missing.
    explicit McpActivityBeat (const juce::File& dataFolder);
    ~McpActivityBeat() override;

    // One tool call: stamps its start on construction, its end on destruction
    // (the last-write time too when the call counts as a write).
    class ScopedCall
    {
    public:
        explicit ScopedCall (McpActivityBeat& beat);
        ~ScopedCall();

        ScopedCall (const ScopedCall&) = delete;
        ScopedCall& operator= (const ScopedCall&) = delete;

        void setWrite() { write = true; }

    private:
        McpActivityBeat& beat;
        bool write = false;
    };

private:
    void run() override;

    McpActivitySignal signal;
    std::atomic<bool> active { false };
};
} // namespace quillo::mcp
