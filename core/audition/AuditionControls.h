#pragma once

#include <atomic>
#include <cstdint>

// Control requests from the message thread to the audio thread, each a single
// lock-free atomic word. The message thread sets them; the audio thread reads
// them and exchanges the one-shot requests back to their idle values.
class AuditionControls
{
public:
    static constexpr double noSeek = -1.0;
    static constexpr double fractionScale = 4294967295.0;

    // Message thread.
    void requestStop() noexcept { stopRequested.store (true, std::memory_order_release); }
    void withdrawStop() noexcept { stopRequested.store (false, std::memory_order_release); }
    void seekToNorm (double fraction) noexcept;
    void setLooping (bool shouldLoop) noexcept { looping.store (shouldLoop, std::memory_order_relaxed); }
    // Both fractions clamped to 0..1; an end less than 0.0001 after the start clears the region.
    void setLoopRegion (double startFraction, double endFraction) noexcept;
    void clearLoopRegion() noexcept { loopRegionWord.store (0, std::memory_order_relaxed); }

    // Any thread.
    bool isStopPending() const noexcept { return stopRequested.load (std::memory_order_acquire); }
    bool isLooping() const noexcept { return looping.load (std::memory_order_relaxed); }
    // High 32 bits the start, low 32 bits the end, each as round(fraction x fractionScale); 0 = none.
    uint64_t loopRegion() const noexcept { return loopRegionWord.load (std::memory_order_relaxed); }
    static uint64_t encodeLoopRegion (double startFraction, double endFraction) noexcept;

    // Audio thread.
    bool takeStopRequest() noexcept { return stopRequested.exchange (false, std::memory_order_acq_rel); }
    double takeSeekRequest() noexcept { return seekRequest.exchange (noSeek, std::memory_order_acq_rel); }
    void dropSeekRequest() noexcept { seekRequest.store (noSeek, std::memory_order_relaxed); }

private:
    std::atomic<bool> stopRequested { false };
    std::atomic<double> seekRequest { noSeek };
    std::atomic<bool> looping { true };
    std::atomic<uint64_t> loopRegionWord { 0 };

    static_assert (std::atomic<double>::is_always_lock_free && std::atomic<uint64_t>::is_always_lock_free);
};
