#pragma once

#include <atomic>
#include <thread>

// The test builds are debug builds (the sanitizer and ThreadSanitizer ones too); a
// release, and so every shipped plug-in, leaves the checks out.
#ifndef QUILLO_THREAD_CHECKS
#ifdef NDEBUG
#define QUILLO_THREAD_CHECKS 0
#else
#define QUILLO_THREAD_CHECKS 1
#endif
#endif

namespace quillo
{
// The one thread that may run a set of members: a worker's loop, the audio
// callback, an engine that lives on the message thread. The thread binds the role
// when it starts (or the first thread to assert takes an unbound role), and an
// assertion on any other thread aborts. Only the test builds check
// (QUILLO_THREAD_CHECKS); in a release the role holds nothing and every call is empty.
// Any thread; the assertion is lock-free and makes no system call, so the audio
// thread may use it.
class ThreadRole
{
public:
    explicit ThreadRole (const char* role) noexcept
#if QUILLO_THREAD_CHECKS
        : name (role)
#endif
    {
        (void) role;
    }

    // A copy belongs to no thread yet.
    ThreadRole (const ThreadRole& other) noexcept : ThreadRole (other.roleName()) {}
    ThreadRole& operator= (const ThreadRole&) noexcept { return *this; }

#if QUILLO_THREAD_CHECKS
    static constexpr bool checksEnabled = true;

    void bindToCurrentThread() noexcept { owner.store (std::this_thread::get_id()); }
    void release() noexcept { owner.store (std::thread::id()); }

    void assertCurrentThread() const noexcept
    {
        const auto self = std::this_thread::get_id();
        auto bound = std::thread::id();
        if (! owner.compare_exchange_strong (bound, self) && bound != self)
            wrongThread (name);
    }

    // For work that must never block the message thread (JUCE's, when one exists).
    static void assertNotMessageThread() noexcept;

private:
    [[noreturn]] static void wrongThread (const char* role) noexcept;
    const char* roleName() const noexcept { return name; }

    const char* name;
    mutable std::atomic<std::thread::id> owner {};
#else
    static constexpr bool checksEnabled = false;

    void bindToCurrentThread() noexcept {}
    void release() noexcept {}
    void assertCurrentThread() const noexcept {}
    static void assertNotMessageThread() noexcept {}

private:
    const char* roleName() const noexcept { return ""; }
#endif
};
} // namespace quillo
