#pragma once

#include "ui/session/ToolSettingsPort.h"

namespace quillo::test
{
// The tool settings with no processor and no lock: the four records and the groove
// preset are fields, the transform parameters are fields the test sets, and each
// store is counted. The groove preset's modified flag follows the port's rules.
class FakeToolSettingsPort final : public ui::ToolSettingsPort
{
public:
    KeyShiftConfig keyShift;
    GrooveConfig groove;
    ChordFitConfig chordFit;
    DrumMapConfig drumMap;
    GroovePreset groovePreset;
    uint32_t keyShiftChangeCount = 0;

    KeyShiftProcessor::KeyShiftParams keyShiftParams;
    GrooveProcessor::GrooveParams grooveParams;
    MidiAlgorithms::ChordFitSettings chordFitSettings;
    DrumMapParams drumMapParams;

    int keyShiftStores = 0;
    int grooveStores = 0;
    int chordFitStores = 0;
    int drumMapStores = 0;

    KeyShiftConfig getKeyShiftConfig() const override { return keyShift; }
    void setKeyShiftConfig (const KeyShiftConfig& config) override;
    void setKeyShiftTargetRootInPlace (int32_t root) override { keyShift.targetRoot = root; }
    KeyShiftProcessor::KeyShiftParams makeKeyShiftParams() const override { return keyShiftParams; }
    uint32_t getKeyShiftChangeCount() const override { return keyShiftChangeCount; }

    GrooveConfig getGrooveConfig() const override { return groove; }
    void setGrooveConfig (const GrooveConfig& config) override;
    void setGroovePresetIdentity (const juce::String& name, const juce::String& path) override;
    void renameGroovePreset (const juce::String& name, const juce::String& path) override;
    GroovePreset getGroovePreset() const override { return groovePreset; }
    GrooveProcessor::GrooveParams makeGrooveParams() const override { return grooveParams; }

    ChordFitConfig getChordFitConfig() const override { return chordFit; }
    void setChordFitConfig (const ChordFitConfig& config) override;
    MidiAlgorithms::ChordFitSettings makeChordFitSettings() const override { return chordFitSettings; }

    DrumMapConfig getDrumMapConfig() const override { return drumMap; }
    void setDrumMapConfig (const DrumMapConfig& config) override;
    DrumMapParams makeDrumMapParams() const override { return drumMapParams; }
    bool anyToolEnabled() const override;
};
} // namespace quillo::test
