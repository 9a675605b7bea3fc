/*
 * Posts one MIDI device listing to the message thread when the first instance registers, and keeps
 * a state that goes from idle to requested to ready. The state, the instance count and a
 * generation number are process-wide atomics. The generation goes up when the count leaves or
 * returns to zero, and a posted call carries the one it was made for, so a call left over from an
 * earlier run drops out.
 */
#include "master/midiout/MidiServiceBootstrap.h"

#include "app/log/QuilloLog.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

namespace quillo::master
{
namespace
{
std::atomic<int32_t> activeInstances { 0 };
std::atomic<uint64_t> generation { 0 };
std::atomic<int32_t> bootstrapState { MidiServiceBootstrap::idle };
std::atomic<uint64_t> posted { 0 };

// The generation is compared as well as the state because a new run passes through the same idle
// and requested values, so the state alone cannot tell an old call from a current one.
bool advance (uint64_t expectedGeneration, int32_t from, int32_t to)
{
    if (generation.load() != expectedGeneration)
        return false;
    return bootstrapState.compare_exchange_strong (from, to);
}

void runPosted (uint64_t g)
{
    if (activeInstances.load() < 1 || generation.load() != g)
        return;
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        QuilloLog::write ("[MidiBootstrap] ERROR: bootstrap ran off message thread, messageThread=0");
        advance (g, MidiServiceBootstrap::requested, MidiServiceBootstrap::idle);
        return;
    }
    {
        const std::lock_guard<std::mutex> held (MidiServiceBootstrap::deviceMutex());
        juce::ignoreUnused (juce::MidiOutput::getAvailableDevices());
    }
    if (advance (g, MidiServiceBootstrap::requested, MidiServiceBootstrap::ready))
        QuilloLog::write ("[MidiBootstrap] JUCE MIDI service created, messageThread=1");
}
} // namespace

std::mutex& MidiServiceBootstrap::deviceMutex()
{
    static std::mutex mutex;
    return mutex;
}

int32_t MidiServiceBootstrap::state() noexcept { return bootstrapState.load(); }
uint64_t MidiServiceBootstrap::postedCalls() noexcept { return posted.load(); }

void MidiServiceBootstrap::registerInstance()
{
    if (activeInstances.fetch_add (1) == 0)
    {
        ++generation;
        bootstrapState = idle;
        requestBootstrap();
    }
}

void MidiServiceBootstrap::unregisterInstance()
{
    if (activeInstances.fetch_sub (1) == 1)
    {
        ++generation;
        bootstrapState = idle;
    }
}

void MidiServiceBootstrap::requestBootstrap()
{
    if (activeInstances.load() < 1)
        return;
    const auto g = generation.load();
    int32_t expected = idle;
    if (! bootstrapState.compare_exchange_strong (expected, requested))
        return;

    bool didPost = false;
    if (activeInstances.load() > 0 && generation.load() == g)
    {
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        if (mm != nullptr && ! mm->hasStopMessageBeenSent())
            didPost = juce::MessageManager::callAsync ([g] { runPosted (g); });
        if (didPost)
            ++posted;
    }
    // Left at requested after a failed post, the state would turn away later requests; back at
    // idle, the next one can try again.
    if (! didPost)
        advance (g, requested, idle);
}
} // namespace quillo::master
