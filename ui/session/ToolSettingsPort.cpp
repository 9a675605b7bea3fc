/*
 * Carries the tool settings between the window and the processor, with a message thread check
 * ahead of each call. The port has no copy of the settings, so two reads in a row can differ if
 * the processor's state changed between them. Configs travel whole in both directions, while the
 * make methods return the parameter sets the processor builds.
 */
#include "ui/session/ToolSettingsPort.h"

#include "master/processor/MasterProcessor.h"

namespace quillo::ui
{
// The references are bound once and cannot be pointed at another processor later; a new processor
// needs a new port.
ToolSettingsPort::ToolSettingsPort (QuilloMasterProcessor& p, const quillo::ThreadRole& role)
    : processor (p), messageThread (role)
{
}

ToolSettingsPort::KeyShiftConfig ToolSettingsPort::getKeyShiftConfig() const
{
    messageThread.assertCurrentThread();
    return processor.getKeyShiftConfig();
}

// Takes the full config, so fields the caller did not mean to change must already hold their
// current values, as read from getKeyShiftConfig().
void ToolSettingsPort::setKeyShiftConfig (const KeyShiftConfig& config)
{
    messageThread.assertCurrentThread();
    processor.setKeyShiftConfig (config);
}

// Sends just the root, leaving the caller no other fields to fill in.
void ToolSettingsPort::setKeyShiftTargetRootInPlace (int32_t root)
{
    messageThread.assertCurrentThread();
    processor.setKeyShiftTargetRootInPlace (root);
}

KeyShiftProcessor::KeyShiftParams ToolSettingsPort::makeKeyShiftParams() const
{
    messageThread.assertCurrentThread();
    return processor.makeKeyShiftParams();
}

uint32_t ToolSettingsPort::getKeyShiftChangeCount() const
{
    messageThread.assertCurrentThread();
    // Reads the atomic counter without calling a processor method. The value may already be old
    // when it returns, so it serves to detect a change, not to order one against a settings read.
    return processor.keyShiftChangeCounter.load();
}

ToolSettingsPort::GrooveConfig ToolSettingsPort::getGrooveConfig() const
{
    messageThread.assertCurrentThread();
    return processor.getGrooveConfig();
}

void ToolSettingsPort::setGrooveConfig (const GrooveConfig& config)
{
    messageThread.assertCurrentThread();
    processor.setGrooveConfig (config);
}

void ToolSettingsPort::setGroovePresetIdentity (const juce::String& name, const juce::String& path)
{
    messageThread.assertCurrentThread();
    processor.setGroovePresetIdentity (name, path);
}

void ToolSettingsPort::renameGroovePreset (const juce::String& name, const juce::String& path)
{
    messageThread.assertCurrentThread();
    processor.getToolConfigurations().renameGroovePreset (name, path);
}

// Comes from the tool configurations, the same object renameGroovePreset writes to, and not from
// the groove config.
ToolSettingsPort::GroovePreset ToolSettingsPort::getGroovePreset() const
{
    messageThread.assertCurrentThread();
    return processor.getToolConfigurations().getGroovePreset();
}

// The parameters are built by the processor at the time of the call, so a result kept from before
// a settings change does not follow it.
GrooveProcessor::GrooveParams ToolSettingsPort::makeGrooveParams() const
{
    messageThread.assertCurrentThread();
    return processor.makeGrooveParams();
}

ToolSettingsPort::ChordFitConfig ToolSettingsPort::getChordFitConfig() const
{
    messageThread.assertCurrentThread();
    return processor.getChordFitConfig();
}

void ToolSettingsPort::setChordFitConfig (const ChordFitConfig& config)
{
    messageThread.assertCurrentThread();
    processor.setChordFitConfig (config);
}

MidiAlgorithms::ChordFitSettings ToolSettingsPort::makeChordFitSettings() const
{
    messageThread.assertCurrentThread();
    return processor.makeChordFitSettings();
}

ToolSettingsPort::DrumMapConfig ToolSettingsPort::getDrumMapConfig() const
{
    messageThread.assertCurrentThread();
    return processor.getDrumMapConfig();
}

void ToolSettingsPort::setDrumMapConfig (const DrumMapConfig& config)
{
    messageThread.assertCurrentThread();
    processor.setDrumMapConfig (config);
}

ToolSettingsPort::DrumMapParams ToolSettingsPort::makeDrumMapParams() const
{
    messageThread.assertCurrentThread();
    return processor.makeDrumMapParams();
}

// One answer across the tools, taken from the tool configurations, so callers need not read each
// config to find out.
bool ToolSettingsPort::anyToolEnabled() const
{
    messageThread.assertCurrentThread();
    return processor.getToolConfigurations().anyToolEnabled();
}
} // namespace quillo::ui
