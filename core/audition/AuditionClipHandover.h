#pragma once

#include "core/audition/AuditionClip.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

// The three-slot clip buffer between the message thread (one writer) and the
// audio thread (one reader), with the facts of the last publication and the
// generation numbers that order clips against stop requests. Only the exchange
// on the published word orders the two threads; the audio thread never
// allocates or frees a clip, the message thread destroys retired clips when it
// reuses their slot.
class AuditionClipHandover
{
public:
    // Message thread: stamps the clip's generation, records its facts and makes
    // it the published slot. The clip must have a positive length.
    void publish (std::unique_ptr<AuditionClip> clip);

    // Message or audio thread: every clip published so far counts as stopped.
    void stopAllPublished() noexcept
    {
        stopGeneration.store (nextGeneration.load (std::memory_order_acquire) - 1, std::memory_order_release);
    }

    // Audio thread (inline here: the .cpp holds the message side only).
    bool hasFreshClip() const noexcept { return (publishedWord.load (std::memory_order_acquire) & freshBit) != 0; }
    // Takes the published slot when it is fresh; true when that happened.
    bool readPublishedClip() noexcept
    {
        if (! hasFreshClip())
            return false;
        const int32_t old = publishedWord.exchange (readSlot, std::memory_order_acq_rel);
        readSlot = old & indexMask;
        return true;
    }
    const AuditionClip* currentClip() const noexcept { return slots[(size_t) readSlot].get(); }
    bool isStopped (uint64_t generation) const noexcept { return generation <= stopGeneration.load (std::memory_order_acquire); }

    // Facts of the last publication; the audio thread reads them once it has seen the fresh bit.
    AuditionLaunchMode publishedLaunchMode() const noexcept { return (AuditionLaunchMode) launchMode.load (std::memory_order_acquire); }
    int64_t publishedDbId() const noexcept { return dbId.load (std::memory_order_acquire); }
    int64_t publishSequence() const noexcept { return sequence.load (std::memory_order_acquire); }
    bool publishedResumeInPlace() const noexcept { return resumeInPlace.load (std::memory_order_acquire); }
    double publishedLengthBeats() const noexcept { return lengthBeats.load (std::memory_order_acquire); }

private:
    static constexpr int32_t freshBit = 4;
    static constexpr int32_t indexMask = 3;

    std::array<std::unique_ptr<const AuditionClip>, 3> slots;
    int writeSlot = 0;  // message thread only
    int readSlot = 1;   // audio thread only
    std::atomic<int32_t> publishedWord { 2 };
    std::atomic<uint64_t> nextGeneration { 1 };

    // Atomic so that a publication racing the audio thread's read is never a data race.
    std::atomic<int32_t> launchMode { 0 };
    std::atomic<int64_t> dbId { -1 };
    std::atomic<int64_t> sequence { 0 };
    std::atomic<bool> resumeInPlace { false };
    std::atomic<double> lengthBeats { 0.0 };
    std::atomic<uint64_t> stopGeneration { 0 };

    static_assert (std::atomic<int32_t>::is_always_lock_free && std::atomic<uint64_t>::is_always_lock_free
                   && std::atomic<int64_t>::is_always_lock_free && std::atomic<double>::is_always_lock_free);
};
