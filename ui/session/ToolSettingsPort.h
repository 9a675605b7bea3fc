#pragma once

#include "master/transforms/ToolConfigurations.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace quillo::ui
{
// The tool settings the window's panels edit: key shift, groove, chord fit and the
// drum map. Each read is a copy made under the processor's lock, so no caller takes
// the lock. Message thread. The session implements it over the processor
// (ProcessorToolSettingsPort); tests use FakeToolSettingsPort.
class ToolSettingsPort
{
public:
    virtual ~ToolSettingsPort() = default;

    using KeyShiftConfig = quillo::master::KeyShiftConfig;
    using GrooveConfig = quillo::master::GrooveConfig;
    using ChordFitConfig = quillo::master::ChordFitConfig;
    using DrumMapConfig = quillo::master::DrumMapConfig;
    using DrumMapParams = quillo::master::DrumMapParams;

    virtual KeyShiftConfig getKeyShiftConfig() const = 0;
    // Refreshes the playing grid rows when a setting that shapes the sound changed.
    virtual void setKeyShiftConfig (const KeyShiftConfig& config) = 0;
    virtual void setKeyShiftTargetRootInPlace (int32_t root) = 0;
    virtual KeyShiftProcessor::KeyShiftParams makeKeyShiftParams() const = 0;
    // Raised when a remote command changed the key shift.
    virtual uint32_t getKeyShiftChangeCount() const = 0;

    virtual GrooveConfig getGrooveConfig() const = 0;
    // Marks the groove preset changed, also when nothing changed.
    virtual void setGrooveConfig (const GrooveConfig& config) = 0;
    virtual void setGroovePresetIdentity (const juce::String& name, const juce::String& path) = 0;
    virtual void renameGroovePreset (const juce::String& name, const juce::String& path) = 0;
    // The preset the groove came from, read in one piece.
    using GroovePreset = quillo::master::GroovePresetIdentity;
    virtual GroovePreset getGroovePreset() const = 0;
    virtual GrooveProcessor::GrooveParams makeGrooveParams() const = 0;

    virtual ChordFitConfig getChordFitConfig() const = 0;
    virtual void setChordFitConfig (const ChordFitConfig& config) = 0;
    virtual MidiAlgorithms::ChordFitSettings makeChordFitSettings() const = 0;

    virtual DrumMapConfig getDrumMapConfig() const = 0;
    virtual void setDrumMapConfig (const DrumMapConfig& config) = 0;
    virtual DrumMapParams makeDrumMapParams() const = 0;
    // Whether the drum map, chord fit, key shift or groove is on, read under one lock.
    virtual bool anyToolEnabled() const = 0;
};
} // namespace quillo::ui
