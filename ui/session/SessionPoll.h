#pragma once

#include "ui/session/PollDiagnostics.h"
#include "ui/session/WindowEvents.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>

class QuilloMasterProcessor;

namespace quillo::ui
{
// The window's one periodic poll, every 20 ms: the way the window learns about state
// that changes elsewhere without a callback (library writes by other Masters and the
// tool program, loopback changes of tool settings, the audio thread's audition and
// cell reports, the workers' scan and backfill). It reads the processor's counters
// without the processor's lock, accepting a value one tick old, and raises the
// matching events; the window's parts do the rest in their handlers.
//
// Each tick raises, in this order: tick; libraryChanged when the registry's counter or
// the connection moved. Every third tick (the slow half) goes on with grooveChanged,
// drumMapChanged, keyShiftChanged, cellTruncated, libraryWorkChanged and slowTick.
// The audition state is read by the window's slow tick itself, after the transport-start
// arm it may change. Message thread only.
class SessionPoll : private juce::Timer
{
public:
    // What the poll asks the window.
    struct Window
    {
        std::function<double()> clock;    // hi-res ms
        std::function<bool()> dragActive; // a drag-and-drop of the window runs (the timing summary's)
    };

    // The first tick sees none of the tool-setting changes and cell cuts made before now.
    SessionPoll (QuilloMasterProcessor&, WindowEvents&, Window);
    ~SessionPoll() override;

    // From the end of the window's construction until its teardown; a test or a
    // benchmark stops it and drives the ticks itself.
    void start();
    void stop();
    bool isRunning() const { return isTimerRunning(); }

    void tick();

    // The library change the window has taken in (it reloaded on a callback of its own):
    // the poll does not raise it again.
    void libraryChangeSeen();
    std::uint32_t lastSeenLibraryCounter() const noexcept { return seenLibraryCounter; }
    // A groove panel built now has the present settings: earlier changes are not raised.
    void grooveChangeSeen();

private:
    void timerCallback() override { tick(); }
    std::uint32_t readLibraryChangeCounter() const;
    void raiseLibraryChange();
    void raiseToolSettingChanges();
    void raiseCellTruncation();
    void raiseLibraryWork();

    QuilloMasterProcessor& processor;
    WindowEvents& events;
    Window window;
    PollDiagnostics diagnostics;
    int ticks = 0;
    std::uint32_t seenLibraryCounter = 0;
    bool sawLibraryOpen = false;
    std::uint32_t seenGrooveChanges = 0, seenDrumMapChanges = 0, seenKeyShiftChanges = 0;
    std::uint32_t seenTruncationSequence = 0;
    LibraryWork seenWork;
};
} // namespace quillo::ui
