#include "library/scan/TimedMidiReader.h"

#include "app/platform/VolumeClassifier.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace
{
constexpr int localTimeoutMs = 5000;
constexpr int externalTimeoutMs = 10000;
constexpr int pollIntervalMs = 20;

// Shared by the waiting caller and the pool job; the job keeps it alive until it ends.
struct ReadState
{
    std::atomic<bool> done { false }; // set after file or error is stored
    std::atomic<bool> abandoned { false }; // set by the waiter at its deadline: the read stops
    std::unique_ptr<juce::MidiFile> file;
    juce::String error;
    juce::WaitableEvent ended { true }; // signalled after done, so a waiter wakes at once
};
} // namespace

TimedReadHooks TimedReadHooks::standard()
{
    TimedReadHooks hooks;
    hooks.load = [] (const juce::File& file, juce::MidiFile& midi, const std::function<bool()>& shouldStop) {
        return MidiFileLoader::load (file, midi, true, shouldStop);
    };
    hooks.nowMs = [] {
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    hooks.pause = [] (juce::WaitableEvent& readEnded, int milliseconds) { readEnded.wait (milliseconds); };
    return hooks;
}

int readTimeoutMsFor (const juce::File& file)
{
    return quillo::platform::VolumeClassifier::isExternalOrNetwork (file.getFullPathName()) ? externalTimeoutMs : localTimeoutMs;
}

std::unique_ptr<juce::MidiFile> readMidiFileWithTimeout (const juce::File& file, juce::String& error)
{
    static const auto hooks = TimedReadHooks::standard();
    return readMidiFileWithTimeout (file, error, hooks);
}

std::unique_ptr<juce::MidiFile> readMidiFileWithTimeout (const juce::File& file, juce::String& error, const TimedReadHooks& hooks)
{
    const auto timeoutMs = readTimeoutMsFor (file);
    auto state = std::make_shared<ReadState>();

    const auto pool = sharedReaderPool();
    // The pool outlives its running jobs, so a job may look at it.
    const auto queued = pool->addJob ([state, file, load = hooks.load, readers = pool.get()] {
        auto midi = std::make_unique<juce::MidiFile>();
        MidiFileLoader::LoadResult loaded;
        try
        {
            loaded = load (file, *midi, [&state, readers] { return state->abandoned.load (std::memory_order_relaxed) || readers->isStopping(); });
        }
        catch (...)
        {
            // Nothing may escape a pool thread; a loader that throws did not read the file.
        }
        if (loaded.ok)
            state->file = std::move (midi);
        else
            state->error = "Invalid MIDI file format";
        state->done.store (true, std::memory_order_release);
        state->ended.signal();
    });
    if (! queued)
    {
        error = "Invalid MIDI file format";
        return nullptr;
    }

    const auto start = hooks.nowMs();
    for (;;)
    {
        // The deadline first: a read that ends after it counts as failed.
        if (hooks.nowMs() >= start + timeoutMs)
        {
            state->abandoned.store (true, std::memory_order_relaxed);
            error = readTimedOutError;
            return nullptr;
        }
        if (state->done.load (std::memory_order_acquire))
        {
            error = state->error;
            return std::move (state->file);
        }
        hooks.pause (state->ended, pollIntervalMs);
    }
}
