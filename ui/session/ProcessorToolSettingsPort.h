/*
 * Declares the ToolSettingsPort implementation that reads and writes the key shift, groove, chord
 * fit and drum map settings through the processor. It stores no setting itself, only references to
 * the processor and to the thread role its methods check.
 */
#pragma once

#include "ui/session/ToolSettingsPort.h"

class QuilloMasterProcessor;

namespace quillo
{
class ThreadRole;
}

namespace quillo::ui
{
// The tool settings over the Doruvu's processor, each read copied under its lock.
class ProcessorToolSettingsPort final : public ToolSettingsPort
{
public:
    // Keeps references to both arguments, so each has to live longer than the port.
    ProcessorToolSettingsPort (QuilloMasterProcessor&, const quillo::ThreadRole& messageThread);

    // Returns a value, so editing the result changes nothing until it is passed to
    // setKeyShiftConfig.
    KeyShiftConfig getKeyShiftConfig() const override;
    void setKeyShiftConfig (const KeyShiftConfig& config) override;
    void setKeyShiftTargetRootInPlace (int32_t root) override;
    KeyShiftProcessor::KeyShiftParams makeKeyShiftParams() const override;
    // A change count, not a setting: a caller keeps the last value and compares to notice a
    // change.
    uint32_t getKeyShiftChangeCount() const override;

    GrooveConfig getGrooveConfig() const override;
    void setGrooveConfig (const GrooveConfig& config) override;
    void setGroovePresetIdentity (const juce::String& name, const juce::String& path) override;
    void renameGroovePreset (const juce::String& name, const juce::String& path) override;
    GroovePreset getGroovePreset() const override;
    GrooveProcessor::GrooveParams makeGrooveParams() const override;

    ChordFitConfig getChordFitConfig() const override;
    void setChordFitConfig (const ChordFitConfig& config) override;
    MidiAlgorithms::ChordFitSettings makeChordFitSettings() const override;

    DrumMapConfig getDrumMapConfig() const override;
    void setDrumMapConfig (const DrumMapConfig& config) override;
    DrumMapParams makeDrumMapParams() const override;
    bool anyToolEnabled() const override;

private:
    QuilloMasterProcessor& processor;
    const quillo::ThreadRole& messageThread;
};
} // namespace quillo::ui
