#pragma once

#include <cstdint>
#include <mutex>

namespace quillo::master
{
// Makes the framework's first MIDI device listing happen on the message thread
// once per run of live Doruvus in the process, and tells the MIDI users (output
// sink, controller input) whether it has happened.
// Threads: any; nothing here blocks except the device mutex, which only device
// listing and opening take (never the audio thread).
class MidiServiceBootstrap
{
public:
    enum State : int32_t
    {
        idle = 0,
        requested = 1,
        ready = 2
    };

    static void registerInstance();
    static void unregisterInstance();
    static void requestBootstrap();
    static bool isReady() noexcept { return state() == ready; }
    static int32_t state() noexcept;

    // Every call into the framework's MIDI devices goes under this one mutex.
    static std::mutex& deviceMutex();

    // Calls posted to the message thread since the process started (diagnostics).
    static uint64_t postedCalls() noexcept;
};
} // namespace quillo::master
