#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>

namespace quillo::master
{
// The processor's four timers; each forwards its tick to the processor. They are
// started and stopped by the processor and tick on the message thread.
class ForwardingTimer : public juce::Timer
{
public:
    explicit ForwardingTimer (std::function<void()> tickToRun) : tick (std::move (tickToRun)) {}
    ~ForwardingTimer() override { stopTimer(); }
    void timerCallback() override { tick(); }

private:
    std::function<void()> tick;
};

using BackgroundScanTimer = ForwardingTimer;
using AdoptTimer = ForwardingTimer;
using StackFollowTimer = ForwardingTimer;

// Watches the processor's block counter: the count as last seen and when it last changed.
class TransportFollowTimer : public juce::Timer
{
public:
    explicit TransportFollowTimer (std::function<void (uint32_t&, double&)> tickToRun) : tick (std::move (tickToRun)) {}
    ~TransportFollowTimer() override { stopTimer(); }
    void timerCallback() override { tick (lastBlockCount, lastChangeSeconds); }

private:
    std::function<void (uint32_t&, double&)> tick;
    uint32_t lastBlockCount = 0;
    double lastChangeSeconds = 0.0;
};
} // namespace quillo::master
