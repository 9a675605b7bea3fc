/*
 * Forwards the tool settings calls to the processor, each after a check that the caller is on the
 * message thread. Nothing is cached here, so a read asks the processor afresh and a write is
 * handed on at once. Most calls go to the processor's own methods; the groove preset's rename and
 * read and the enabled check go to its tool configurations, and the key shift count is read
 * straight from a counter.
 */
#include "ui/session/ProcessorToolSettingsPort.h"

#include "master/processor/MasterProcessor.h"

namespace quillo::ui
{
// Only binds the two references; neither object is called during construction.
ProcessorToolSettingsPort::ProcessorToolSettingsPort (QuilloMasterProcessor& p, const quillo::ThreadRole& role)
    : processor (p), messageThread (role)
{
}

ProcessorToolSettingsPort::KeyShiftConfig ProcessorToolSettingsPort::getKeyShiftConfig() const
{
    // The thread check stands first here and in the methods below, so the processor is not touched
    // before it has run.
    messageThread.assertCurrentThread();
    return processor.getKeyShiftConfig();
}

void ProcessorToolSettingsPort::setKeyShiftConfig (const KeyShiftConfig& config)
{
    messageThread.assertCurrentThread();
    processor.setKeyShiftConfig (config);
}

// Passes the root alone, so the caller need not read, edit and write back a whole config, which
// could overwrite a change to another field made in between.
void ProcessorToolSettingsPort::setKeyShiftTargetRootInPlace (int32_t root)
{
    messageThread.assertCurrentThread();
    processor.setKeyShiftTargetRootInPlace (root);
}

KeyShiftProcessor::KeyShiftParams ProcessorToolSettingsPort::makeKeyShiftParams() const
{
    messageThread.assertCurrentThread();
    return processor.makeKeyShiftParams();
}

uint32_t ProcessorToolSettingsPort::getKeyShiftChangeCount() const
{
    messageThread.assertCurrentThread();
    // An atomic load of the counter SessionPoll also watches. Compare it for inequality with an
    // earlier value, not for greater: an unsigned 32-bit count wraps to 0 after 4294967295.
    return processor.keyShiftChangeCounter.load();
}

ProcessorToolSettingsPort::GrooveConfig ProcessorToolSettingsPort::getGrooveConfig() const
{
    messageThread.assertCurrentThread();
    return processor.getGrooveConfig();
}

void ProcessorToolSettingsPort::setGrooveConfig (const GrooveConfig& config)
{
    messageThread.assertCurrentThread();
    processor.setGrooveConfig (config);
}

void ProcessorToolSettingsPort::setGroovePresetIdentity (const juce::String& name, const juce::String& path)
{
    messageThread.assertCurrentThread();
    processor.setGroovePresetIdentity (name, path);
}

// Goes to the tool configurations directly, whereas setGroovePresetIdentity goes through the
// processor's own method; keep the two paths apart when changing either.
void ProcessorToolSettingsPort::renameGroovePreset (const juce::String& name, const juce::String& path)
{
    messageThread.assertCurrentThread();
    processor.getToolConfigurations().renameGroovePreset (name, path);
}

ProcessorToolSettingsPort::GroovePreset ProcessorToolSettingsPort::getGroovePreset() const
{
    messageThread.assertCurrentThread();
    return processor.getToolConfigurations().getGroovePreset();
}

GrooveProcessor::GrooveParams ProcessorToolSettingsPort::makeGrooveParams() const
{
    messageThread.assertCurrentThread();
    return processor.makeGrooveParams();
}

ProcessorToolSettingsPort::ChordFitConfig ProcessorToolSettingsPort::getChordFitConfig() const
{
    messageThread.assertCurrentThread();
    return processor.getChordFitConfig();
}

void ProcessorToolSettingsPort::setChordFitConfig (const ChordFitConfig& config)
{
    messageThread.assertCurrentThread();
    processor.setChordFitConfig (config);
}

MidiAlgorithms::ChordFitSettings ProcessorToolSettingsPort::makeChordFitSettings() const
{
    messageThread.assertCurrentThread();
    return processor.makeChordFitSettings();
}

ProcessorToolSettingsPort::DrumMapConfig ProcessorToolSettingsPort::getDrumMapConfig() const
{
    messageThread.assertCurrentThread();
    return processor.getDrumMapConfig();
}

// Hands over a complete config: to change one field, start from getDrumMapConfig() and pass the
// edited copy back.
void ProcessorToolSettingsPort::setDrumMapConfig (const DrumMapConfig& config)
{
    messageThread.assertCurrentThread();
    processor.setDrumMapConfig (config);
}

ProcessorToolSettingsPort::DrumMapParams ProcessorToolSettingsPort::makeDrumMapParams() const
{
    messageThread.assertCurrentThread();
    return processor.makeDrumMapParams();
}

bool ProcessorToolSettingsPort::anyToolEnabled() const
{
    messageThread.assertCurrentThread();
    return processor.getToolConfigurations().anyToolEnabled();
}
} // namespace quillo::ui
