/*
 * Stores each tool's settings by plain assignment and counts the stores, and keeps the groove
 * preset's dirty flag in step with edits.
 */
#include "tests/support/FakeToolSettingsPort.h"

namespace quillo::test
{
void FakeToolSettingsPort::setKeyShiftConfig (const KeyShiftConfig& config)
{
    keyShift = config;
    ++keyShiftStores;
}

void FakeToolSettingsPort::setGrooveConfig (const GrooveConfig& config)
{
    groove = config;
    // Set on every store, even of equal values; a later setGroovePresetIdentity clears it again.
    groovePreset.dirty = true;
    ++grooveStores;
}

void FakeToolSettingsPort::setGroovePresetIdentity (const juce::String& name, const juce::String& path)
{
    groovePreset = { name, path, false };
}

// Unlike setGroovePresetIdentity, keeps the dirty flag, so unsaved edits still show.
void FakeToolSettingsPort::renameGroovePreset (const juce::String& name, const juce::String& path)
{
    groovePreset.name = name;
    groovePreset.path = path;
}

void FakeToolSettingsPort::setChordFitConfig (const ChordFitConfig& config)
{
    chordFit = config;
    ++chordFitStores;
}

void FakeToolSettingsPort::setDrumMapConfig (const DrumMapConfig& config)
{
    drumMap = config;
    ++drumMapStores;
}

bool FakeToolSettingsPort::anyToolEnabled() const
{
    return drumMap.enabled || chordFit.enabled || keyShift.enabled || groove.enabled;
}
} // namespace quillo::test
