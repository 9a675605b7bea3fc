#pragma once

#include <atomic>
#include <cstdint>

// What a Receiver's window shows: the heartbeat thread's connection status and the
// audio thread's note activity and panics. Single words without locks; the
// heartbeat and audio threads write, the message thread reads on its timer.
struct ReceiverStatus
{
    std::atomic<bool> statusKnown { false };
    std::atomic<bool> masterAlive { false };
    std::atomic<int32_t> assignedRow { -1 };
    std::atomic<int32_t> sessionReceiverCount { 0 };

    std::atomic<int32_t> noteActivityCount { 0 };
    std::atomic<int32_t> lastNoteVelocity { 0 };

    std::atomic<int32_t> lastPanicMask { 0 };
    std::atomic<int32_t> panicCount { 0 };

    // No registry to check against: known, and linked to no Doruvu.
    void publishUnlinked() noexcept
    {
        assignedRow = -1;
        sessionReceiverCount = 0;
        masterAlive = false;
        statusKnown = true;
    }

    // Audio thread: one note-on with velocity above 0 sent to the output.
    void noteSent (int velocity) noexcept
    {
        noteActivityCount.fetch_add (1, std::memory_order_relaxed);
        lastNoteVelocity.store (velocity, std::memory_order_relaxed);
    }
};
