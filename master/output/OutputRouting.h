#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

namespace quillo::master
{
class AuditionReceiverLink;
class MidiOutputSink;
class ReceiverRoutes;
class SystemSynthEngine;

// Where the preview and the four grid rows sound: the unified output mode for the
// preview (built-in synthesiser or MIDI device, a Receiver, or the host's MIDI
// output), and moving a grid row onto the built-in synthesiser and back. The
// Receiver side (row routes, row targets, the audition Receiver and its stream
// target) belongs to the routes and the audition Receiver link; this class only
// drives them. It hands its decisions to the audio thread through the mode word and
// the synthesiser's one-shot flags.
//
// Threads: message thread only. The routes and the audition Receiver are guarded by
// the processor lock (recursive); registry calls and settings writes are made
// without it.
class OutputRouting
{
public:
    enum class Mode : int
    {
        systemSynth = 0,
        receiver = 1,
        direct = 2
    };

    struct Owner
    {
        juce::CriticalSection& lock;
        std::atomic<int>& unifiedOutputMode;
        MidiOutputSink& sink;
        SystemSynthEngine& synth;
        ReceiverRoutes& routes;
        AuditionReceiverLink& link;
        std::function<void()> ensureRegistry; // creates the registry handle when missing
    };

    explicit OutputRouting (Owner owner);

    void applyUnifiedOutputMode (Mode mode, bool persist);
    void setAuditionReceiver (const juce::String& uuid);
    // The remote choice: an empty uuid clears the audition Receiver; any other must
    // be a live Receiver of this Doruvu, else false and nothing changes.
    bool selectLiveAuditionReceiver (const juce::String& uuid);
    void setRowGmTarget (int row);
    juce::String resolveRememberedRowTarget (int row) const;
    void clearMidiOutputDevice();

private:
    // No stream target and nothing missing; the processor lock is held.
    void clearAuditionTargetLocked();

    Owner owner;
};
} // namespace quillo::master
