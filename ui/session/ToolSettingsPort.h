#pragma once

#include "master/transforms/ToolConfigurations.h"

#include <juce_core/juce_core.h>

#include <cstdint>

class QuilloMasterProcessor;

namespace quillo
{
class ThreadRole;
}

namespace quillo::ui
{
// The tool settings the window's panels edit: key shift, groove, chord fit and the
// drum map. Each read is a copy made under the processor's lock, so no caller takes
// the lock. Message thread.
class ToolSettingsPort
{
public:
    using KeyShiftConfig = quillo::master::KeyShiftConfig;
    using GrooveConfig = quillo::master::GrooveConfig;
    using ChordFitConfig = quillo::master::ChordFitConfig;
    using DrumMapConfig = quillo::master::DrumMapConfig;
    using DrumMapParams = quillo::master::DrumMapParams;

    ToolSettingsPort (QuilloMasterProcessor&, const quillo::ThreadRole& messageThread);

    KeyShiftConfig getKeyShiftConfig() const;
    // Refreshes the playing grid rows when a setting that shapes the sound changed.
    void setKeyShiftConfig (const KeyShiftConfig& config);
    void setKeyShiftTargetRootInPlace (int32_t root);
    KeyShiftProcessor::KeyShiftParams makeKeyShiftParams() const;
    // Raised when a remote command changed the key shift.
    uint32_t getKeyShiftChangeCount() const;

    GrooveConfig getGrooveConfig() const;
    // Marks the groove preset changed, also when nothing changed.
    void setGrooveConfig (const GrooveConfig& config);
    void setGroovePresetIdentity (const juce::String& name, const juce::String& path);
    void renameGroovePreset (const juce::String& name, const juce::String& path);
    // The preset the groove came from, read in one piece.
    using GroovePreset = quillo::master::GroovePresetIdentity;
    GroovePreset getGroovePreset() const;
    GrooveProcessor::GrooveParams makeGrooveParams() const;

    ChordFitConfig getChordFitConfig() const;
    void setChordFitConfig (const ChordFitConfig& config);
    MidiAlgorithms::ChordFitSettings makeChordFitSettings() const;

    DrumMapConfig getDrumMapConfig() const;
    void setDrumMapConfig (const DrumMapConfig& config);
    DrumMapParams makeDrumMapParams() const;
    // Whether the drum map, chord fit, key shift or groove is on, read under one lock.
    bool anyToolEnabled() const;

private:
    QuilloMasterProcessor& processor;
    const quillo::ThreadRole& messageThread;
};
} // namespace quillo::ui
