#pragma once

#include "master/playback/MidiStackGridSnapshot.h"
#include "ui/session/ControllerInputPort.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// The grid's side of the controller input: what it reads to draw learn targets
// and to light an APC mini mk2's pads. The editor adapts the processor's
// controller input to it; the grid works without one (no learn, no pad lights).
// Message thread.
class GridControllerLink
{
public:
    struct NoteMapping
    {
        int note = 0;
        int actionType = 0; // 0 cell, 1 column, ...
        int row = -1;
        int column = -1;
    };

    struct PadState
    {
        int channel = 6;
        int velocity = 0;
        bool operator== (const PadState& other) const noexcept
        {
            return channel == other.channel && velocity == other.velocity;
        }
    };

    // Owned by the controller input; the grid fills and compares it.
    struct PadCache
    {
        std::array<PadState, 128> pads {};
        bool valid = false;
    };

    virtual ~GridControllerLink() = default;

    virtual bool isLearnModeOn() const = 0;
    virtual bool isInputDisabled() const = 0;
    virtual bool isPadOutputOpen() const = 0;
    // The current preset and the built-in preset it came from.
    virtual juce::String presetId() const = 0;
    virtual juce::String builtInPresetId() const = 0;
    // A copy of the mappings triggered by note messages, taken under the input's lock.
    virtual std::vector<NoteMapping> copyNoteMappings() const = 0;
    virtual PadCache& padCache() = 0;
    // Sends three bytes at once on the pad-light output.
    virtual void sendPadMessage (uint8_t status, uint8_t note, uint8_t velocity) = 0;

    // MIDI learn, as the controller input reports it.
    using LearnState = quillo::ui::ControllerInputPort::LearnState;
    virtual LearnState getLearnState() const { return { isLearnModeOn(), false, 0, -1, -1 }; }
    virtual void startLearning (int /*actionType*/, int /*row*/, int /*column*/) {}
    virtual void cancelLearning() {}
    virtual void exitLearnMode() {}
    virtual juce::String getBadgeForTarget (int /*actionType*/, int /*row*/, int /*column*/) const { return {}; }
    // Removes the target's mapping and rewrites the mappings file at once.
    virtual void removeMappingForTarget (int /*actionType*/, int /*row*/, int /*column*/) {}
    virtual void addLearnListener (const void* /*owner*/, std::function<void()> /*learnComplete*/,
                                   std::function<void()> /*modeChanged*/) {}
    virtual void removeLearnListener (const void* /*owner*/) {}
};

namespace GridPadLights
{
// The 128 pad states of the grid for the mappings.
std::array<GridControllerLink::PadState, 128> compute (const std::vector<GridControllerLink::NoteMapping>& mappings,
                                                        const quillo::master::MidiStackGridSnapshot& grid);

// Whether the controller may show the grid on its pads.
bool isAvailable (const GridControllerLink& link);

// Sends what changed against the cache (all 128 when it is not valid) and
// keeps the states; returns the number of messages sent.
int send (GridControllerLink& link, const std::array<GridControllerLink::PadState, 128>& pads);
} // namespace GridPadLights
