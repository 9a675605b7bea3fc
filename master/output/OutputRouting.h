#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>

class SessionRegistry;

namespace quillo::master
{
class AuditionStream;
class GridRows;
class MidiOutputSink;
class SystemSynthEngine;

// Where the preview and the four grid rows sound: the unified output mode for the
// preview (built-in synthesiser or MIDI device, a Receiver, or the host's MIDI
// output), and per grid row a Receiver, the built-in synthesiser or the host. It
// hands its decisions to the audio thread through the mode word, the preview
// stream target, the row mirrors and one-shot flush flags.
//
// Threads: message thread only. The fields below are guarded by the processor
// lock (recursive); registry calls and settings writes are made without it.
class OutputRouting
{
public:
    enum class Mode : int
    {
        systemSynth = 0,
        receiver = 1,
        direct = 2
    };

    struct RowRoute
    {
        int row = -1;
        juce::String name;
    };

    struct Owner
    {
        juce::CriticalSection& lock;
        std::atomic<int>& unifiedOutputMode;
        MidiOutputSink& sink;
        SystemSynthEngine& synth;
        AuditionStream& auditionStream;
        GridRows& gridRows;
        std::function<SessionRegistry*()> registry; // creates the handle when missing
        std::function<juce::String()> sessionId;
        std::function<void()> stopReceiverLocalAudition;
    };

    struct ReceiverChoice
    {
        juce::String uuid;
        juce::String name;
    };

    explicit OutputRouting (Owner owner);

    void applyUnifiedOutputMode (Mode mode, bool persist);
    void setAuditionReceiver (const juce::String& uuid);
    // With the processor lock held.
    void resolveAuditionReceiverLocked (const juce::String& uuid);
    void refreshGridRowReceiverRoutes();
    void setRowGmTarget (int row);
    void setRowTarget (int row, const juce::String& uuid);
    void setRowForReceiver (const juce::String& uuid, int row, const juce::String& name = {});
    juce::String resolveRememberedRowTarget (int row) const;
    std::vector<ReceiverChoice> getLiveReceiverChoices() const;
    void clearMidiOutputDevice();

    juce::String auditionReceiverUuid, auditionReceiverName;
    bool auditionReceiverMissing = false;
    std::array<bool, 4> rowGmTarget {};
    std::array<juce::String, 4> rememberedTargetUuid, rememberedTargetName;
    std::map<juce::String, RowRoute> rowRoutes;

private:
    Owner owner;
    std::array<bool, 4> lastReceiverMirror {}, lastGmMirror {};
};
} // namespace quillo::master
