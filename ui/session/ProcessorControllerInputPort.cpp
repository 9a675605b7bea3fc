#include "ui/session/ProcessorControllerInputPort.h"

#include "app/platform/FileSystem.h"
#include "app/threads/ThreadRole.h"
#include "master/controller/MidiInputAdapter.h"
#include "master/midiout/MidiServiceBootstrap.h"

namespace quillo::ui
{
namespace
{
using Adapter = quillo::master::MidiInputAdapter;

bool userPresetExists (const Adapter& adapter, const juce::String& name)
{
    for (const auto& existing : adapter.getUserPresetNames())
        if (existing.equalsIgnoreCase (name))
            return true;
    return false;
}
// Asserts the message thread; null without a controller input.
Adapter* adapterOf (const ProcessorControllerInputPort::AdapterSource& source, const quillo::ThreadRole& messageThread)
{
    messageThread.assertCurrentThread();
    return source();
}
} // namespace

ProcessorControllerInputPort::ProcessorControllerInputPort (AdapterSource source, const quillo::ThreadRole& role)
    : adapterSource (std::move (source)), messageThread (role)
{
}


bool ProcessorControllerInputPort::hasControllerInput() const { return adapterOf (adapterSource, messageThread) != nullptr; }

ProcessorControllerInputPort::LearnState ProcessorControllerInputPort::getLearnState() const
{
    auto* adapter = adapterOf (adapterSource, messageThread);
    if (adapter == nullptr)
        return {};
    const auto s = adapter->getLearnState();
    return { s.learnMode, s.learningArmed, (int) s.learnType, s.learnRow, s.learnCol };
}

void ProcessorControllerInputPort::setLearnMode (bool on)
{
    if (auto* adapter = adapterOf (adapterSource, messageThread))
        adapter->setLearnMode (on);
}

bool ProcessorControllerInputPort::endControllerLearn()
{
    auto* adapter = adapterOf (adapterSource, messageThread);
    if (adapter == nullptr || ! adapter->getLearnState().learnMode)
        return false;
    // Counts the change, releases an armed target and tells both listener lists.
    adapter->setLearnMode (false);
    return true;
}

void ProcessorControllerInputPort::startLearning (ActionType type, int row, int column)
{
    if (auto* adapter = adapterOf (adapterSource, messageThread))
        adapter->startLearning (type, row, column);
}

void ProcessorControllerInputPort::cancelLearning()
{
    if (auto* adapter = adapterOf (adapterSource, messageThread))
        adapter->cancelLearning();
}

juce::String ProcessorControllerInputPort::getBadgeForTarget (ActionType type, int row, int column) const
{
    auto* adapter = adapterOf (adapterSource, messageThread);
    return adapter != nullptr ? adapter->getBadgeForTarget (type, row, column) : juce::String();
}

void ProcessorControllerInputPort::removeMappingForTarget (ActionType type, int row, int column)
{
    if (auto* adapter = adapterOf (adapterSource, messageThread))
    {
        adapter->removeExistingMappingForTarget (type, row, column);
        adapter->saveToFile();
    }
}

void ProcessorControllerInputPort::addLearnListener (const void* owner, std::function<void()> learnComplete,
                                                     std::function<void()> modeChanged)
{
    if (auto* adapter = adapterOf (adapterSource, messageThread))
        adapter->addLearnListener (owner, std::move (learnComplete), std::move (modeChanged));
}

void ProcessorControllerInputPort::removeLearnListener (const void* owner)
{
    if (auto* adapter = adapterOf (adapterSource, messageThread))
        adapter->removeLearnListener (owner);
}

void ProcessorControllerInputPort::setLearnConflictHandler (LearnConflictHandler handler)
{
    if (auto* adapter = adapterOf (adapterSource, messageThread))
        adapter->onLearnConflict = std::move (handler);
}

std::vector<ProcessorControllerInputPort::NoteMapping> ProcessorControllerInputPort::copyNoteMappings() const
{
    std::vector<NoteMapping> notes;
    if (auto* adapter = adapterOf (adapterSource, messageThread))
        for (const auto& [key, mapping] : adapter->copyMappings())
            if (key.kind == Adapter::MappingKey::note)
                notes.push_back ({ key.noteOrCc, (int) mapping.action, mapping.row, mapping.col });
    return notes;
}

bool ProcessorControllerInputPort::isPadOutputOpen() const
{
    auto* adapter = adapterOf (adapterSource, messageThread);
    return adapter != nullptr && adapter->isLedOutputOpen();
}

bool ProcessorControllerInputPort::padsKeepWhatWasSent() const
{
    // The adapter forgets its pads whenever its output closes.
    auto* adapter = adapterOf (adapterSource, messageThread);
    return adapter != nullptr && adapter->ledCacheValid;
}

void ProcessorControllerInputPort::sendPadMessage (uint8_t status, uint8_t note, uint8_t velocity)
{
    auto* adapter = adapterOf (adapterSource, messageThread);
    if (adapter == nullptr || adapter->ledOutput == nullptr)
        return;
    adapter->ledOutput->sendMessageNow (juce::MidiMessage (status, note, velocity));
    adapter->ledCache[note] = { status & 0x0f, velocity };
    adapter->ledCacheValid = true;
}

std::vector<ProcessorControllerInputPort::InputDevice> ProcessorControllerInputPort::getAvailableInputDevices() const
{
    std::vector<InputDevice> devices;
    if (adapterOf (adapterSource, messageThread) == nullptr || ! quillo::master::MidiServiceBootstrap::isReady())
        return devices;
    const std::lock_guard<std::mutex> held (quillo::master::MidiServiceBootstrap::deviceMutex());
    for (const auto& d : juce::MidiInput::getAvailableDevices())
        devices.push_back ({ d.name, d.identifier });
    return devices;
}

ProcessorControllerInputPort::DeviceChoice ProcessorControllerInputPort::getDeviceChoice() const
{
    auto* adapter = adapterOf (adapterSource, messageThread);
    if (adapter == nullptr)
        return {};
    return { adapter->inputDisabled, adapter->deviceIdentifier };
}

void ProcessorControllerInputPort::chooseDevice (const juce::String& identifier)
{
    if (auto* adapter = adapterOf (adapterSource, messageThread))
        adapter->selectDevice (identifier);
}

void ProcessorControllerInputPort::disableInput()
{
    if (auto* adapter = adapterOf (adapterSource, messageThread))
        adapter->disableInput();
}

ProcessorControllerInputPort::Preset ProcessorControllerInputPort::getPreset() const
{
    auto* adapter = adapterOf (adapterSource, messageThread);
    if (adapter == nullptr)
        return {};
    return { adapter->preset, adapter->basedOn, adapter->modified };
}

juce::StringArray ProcessorControllerInputPort::getUserPresetNames() const
{
    auto* adapter = adapterOf (adapterSource, messageThread);
    return adapter != nullptr ? adapter->getUserPresetNames() : juce::StringArray();
}

void ProcessorControllerInputPort::resetToPreset (const juce::String& builtInId)
{
    if (auto* adapter = adapterOf (adapterSource, messageThread))
        adapter->resetToPreset (builtInId);
}

bool ProcessorControllerInputPort::loadUserPreset (const juce::String& name)
{
    auto* adapter = adapterOf (adapterSource, messageThread);
    return adapter != nullptr && adapter->loadUserPreset (name);
}

bool ProcessorControllerInputPort::createEmptyUserPreset (const juce::String& name)
{
    auto* adapter = adapterOf (adapterSource, messageThread);
    if (adapter == nullptr)
        return false;
    const auto clean = Adapter::sanitizePresetName (name);
    const auto file = adapter->getUserPresetFile (clean);
    if (clean.isEmpty() || file == juce::File() || Adapter::isReservedPresetName (clean) || userPresetExists (*adapter, clean))
        return false;
    auto* object = new juce::DynamicObject();
    juce::var root (object);
    object->setProperty ("presetName", clean);
    object->setProperty ("basedOn", "generic");
    object->setProperty ("mappings", juce::Array<juce::var>());
    using quillo::master::controller::WriteOutcome;
    if (quillo::master::controller::writeJsonThroughTemporary (file, quillo::master::controller::temporarySibling (file), root)
        != WriteOutcome::written)
        return false;
    adapter->startEmptyUserPreset (clean);
    adapter->saveToFile();
    return true;
}

bool ProcessorControllerInputPort::copyToUserPreset (const juce::String& name)
{
    auto* adapter = adapterOf (adapterSource, messageThread);
    if (adapter == nullptr || ! adapter->saveAsUserPreset (name))
        return false;
    adapter->saveToFile();
    return true;
}

bool ProcessorControllerInputPort::renameUserPreset (const juce::String& name, const juce::String& newName)
{
    auto* adapter = adapterOf (adapterSource, messageThread);
    if (adapter == nullptr)
        return false;
    const auto n = Adapter::sanitizePresetName (newName);
    const auto o = Adapter::sanitizePresetName (name);
    const auto n2 = Adapter::sanitizePresetName (n);
    const auto from = adapter->getUserPresetFile (o);
    const auto to = adapter->getUserPresetFile (n2);
    const bool renamed = n.isNotEmpty() && ! Adapter::isReservedPresetName (n) && o.isNotEmpty() && n2.isNotEmpty() && o != n2
                         && ! Adapter::isReservedPresetName (n2) && ! userPresetExists (*adapter, n2) && from != juce::File()
                         && to != juce::File() && from.existsAsFile() && ! to.exists()
                         && quillo::platform::renameWithoutReplacing (from, to);
    if (! renamed)
        return false;
    Adapter::updatePresetJsonName (to, n2);
    for (auto& [device, value] : adapter->devicePresets)
        if (value.equalsIgnoreCase ("user:" + name))
            value = "user:" + n;
    adapter->loadUserPreset (n);
    adapter->saveToFile();
    return true;
}

void ProcessorControllerInputPort::deleteUserPreset (const juce::String& name)
{
    auto* adapter = adapterOf (adapterSource, messageThread);
    if (adapter == nullptr)
        return;
    const auto file = adapter->getUserPresetFile (name);
    if (file != juce::File() && file.existsAsFile())
        file.deleteFile();
    adapter->purgeUserPresetFromDeviceMap (name);
    adapter->resetToPreset ("generic");
    adapter->saveToFile();
}

juce::File ProcessorControllerInputPort::getPresetsFolder() const
{
    auto* adapter = adapterOf (adapterSource, messageThread);
    return adapter != nullptr ? adapter->getPresetsFolder() : juce::File();
}

void ProcessorControllerInputPort::saveMappings()
{
    if (auto* adapter = adapterOf (adapterSource, messageThread))
        adapter->saveToFile();
}

void ProcessorControllerInputPort::setMonitorEnabled (bool on)
{
    if (auto* adapter = adapterOf (adapterSource, messageThread))
        adapter->setMonitorEnabled (on);
}

std::vector<ProcessorControllerInputPort::MonitorLine> ProcessorControllerInputPort::getMonitorLog() const
{
    std::vector<MonitorLine> lines;
    if (auto* adapter = adapterOf (adapterSource, messageThread))
        for (const auto& entry : adapter->getMonitorLog())
            lines.push_back ({ entry.timeMs, entry.text });
    return lines;
}
} // namespace quillo::ui
