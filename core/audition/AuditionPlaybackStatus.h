#pragma once

#include <atomic>
#include <cstdint>

// What the audio thread tells the message thread about the adopted clip, its
// launch and its song-position realignments. The audio thread writes these
// words; the message thread polls them (every 20 ms) and tolerates values from
// two different blocks. Each word is a lock-free atomic, so no read is a data race.
struct AuditionPlaybackStatus
{
    std::atomic<int64_t> playingDbId { -1 };
    std::atomic<bool> sounding { false };
    std::atomic<bool> playingAutoDrums { false };
    std::atomic<int32_t> playingAutoProgram { -1 };
    std::atomic<double> positionBeats { 0.0 };
    std::atomic<double> playingLengthBeats { 0.0 };

    std::atomic<int32_t> armedModePlusOne { 0 }; // 0: no launch waiting
    std::atomic<int64_t> armedDbId { -1 };

    // The count is raised after the two positions are written, so a reader can
    // tell a new realignment from an old one.
    std::atomic<int32_t> realignCount { 0 };
    std::atomic<double> realignExpectedPpq { 0.0 };
    std::atomic<double> realignHostPpq { 0.0 };

    // Audio thread: relaxed stores, the audio thread's own reads.
    template <typename T, typename V>
    static void set (std::atomic<T>& word, V value) noexcept { word.store ((T) value, std::memory_order_relaxed); }
    template <typename T>
    static T get (const std::atomic<T>& word) noexcept { return word.load (std::memory_order_relaxed); }

    static_assert (std::atomic<double>::is_always_lock_free && std::atomic<int64_t>::is_always_lock_free);
};
