/*
 * Imitates a controller input in memory: learn mode, target badges, pad messages, device choice
 * and user presets. Learn requests update one LearnState and notify the registered listeners,
 * while preset requests keep the name list and the current preset in step. Preset changes that
 * succeed, removed mappings and explicit saves share one save counter, so a test can see that
 * something would have been stored.
 */
#include "tests/support/FakeControllerInputPort.h"

namespace quillo::test
{
void FakeControllerInputPort::fireLearnComplete()
{
    // Iterates over a copy because a listener may add or remove listeners while it runs, which
    // would invalidate iterators into the member. A listener removed during the round is still
    // called in that round.
    const auto copy = learnListeners;
    for (const auto& listener : copy)
        if (listener.learnComplete)
            listener.learnComplete();
}

void FakeControllerInputPort::fireLearnModeChanged()
{
    const auto copy = learnListeners;
    for (const auto& listener : copy)
        if (listener.modeChanged)
            listener.modeChanged();
}

bool FakeControllerInputPort::hasControllerInput() const { return controllerInput; }
FakeControllerInputPort::LearnState FakeControllerInputPort::getLearnState() const { return learn; }

void FakeControllerInputPort::setLearnMode (bool on)
{
    // Switching off in the middle of a capture ends the capture first. Listeners get learnComplete
    // while learnMode still reads true, then modeChanged once it reads false.
    if (! on && learn.learning)
    {
        learn.learning = false;
        fireLearnComplete();
    }
    learn.learnMode = on;
    // Fires on every call, also when the mode was already the one asked for.
    fireLearnModeChanged();
}

bool FakeControllerInputPort::endControllerLearn()
{
    // The result tells the caller whether there was a learn mode to end; when there was none, no
    // listener fires.
    if (! learn.learnMode)
        return false;
    setLearnMode (false);
    return true;
}

void FakeControllerInputPort::startLearning (ActionType type, int row, int column)
{
    learnStarts.push_back ({ type, row, column });
    // Carries the current learnMode over, so starting a capture does not itself switch the mode
    // on.
    learn = { learn.learnMode, true, (int) type, row, column };
}

void FakeControllerInputPort::cancelLearning()
{
    ++learnCancels;
    // Unlike switching the mode off, this notifies nobody, and the last target stays in the state.
    learn.learning = false;
}

juce::String FakeControllerInputPort::getBadgeForTarget (ActionType type, int row, int column) const
{
    const auto found = badges.find ({ type, row, column });
    return found != badges.end() ? found->second : juce::String();
}

void FakeControllerInputPort::removeMappingForTarget (ActionType type, int row, int column)
{
    // Recorded and counted as a save even when the target had no badge.
    removedTargets.push_back ({ type, row, column });
    badges.erase ({ type, row, column });
    ++mappingSaves;
}

void FakeControllerInputPort::addLearnListener (const void* owner, std::function<void()> learnComplete,
                                                std::function<void()> modeChanged)
{
    learnListeners.push_back ({ owner, std::move (learnComplete), std::move (modeChanged) });
}

void FakeControllerInputPort::removeLearnListener (const void* owner)
{
    // Drops every entry of this owner, so one call undoes repeated registrations.
    std::erase_if (learnListeners, [owner] (const LearnListener& l) { return l.owner == owner; });
}

void FakeControllerInputPort::setLearnConflictHandler (LearnConflictHandler handler) { learnConflictHandler = std::move (handler); }
std::vector<FakeControllerInputPort::NoteMapping> FakeControllerInputPort::copyNoteMappings() const { return noteMappings; }
bool FakeControllerInputPort::isPadOutputOpen() const { return padOutputOpen; }
bool FakeControllerInputPort::padsKeepWhatWasSent() const { return padsKept; }

void FakeControllerInputPort::sendPadMessage (uint8_t status, uint8_t note, uint8_t velocity)
{
    // With the output closed a message is dropped without a trace, so an empty padMessages can
    // also mean a closed output.
    if (! padOutputOpen)
        return;
    padMessages.push_back ({ status, note, velocity });
    padsKept = true;
}

std::vector<FakeControllerInputPort::InputDevice> FakeControllerInputPort::getAvailableInputDevices() const { return inputDevices; }
FakeControllerInputPort::DeviceChoice FakeControllerInputPort::getDeviceChoice() const { return deviceChoice; }
// Replaces the whole choice, so choosing a device after disableInput clears the flag that call
// set.
void FakeControllerInputPort::chooseDevice (const juce::String& identifier) { deviceChoice = { false, identifier }; }
void FakeControllerInputPort::disableInput() { deviceChoice = { true, {} }; }
FakeControllerInputPort::Preset FakeControllerInputPort::getPreset() const { return preset; }
juce::StringArray FakeControllerInputPort::getUserPresetNames() const { return userPresetNames; }
void FakeControllerInputPort::resetToPreset (const juce::String& builtInId) { preset = { builtInId, builtInId, false }; }

bool FakeControllerInputPort::loadUserPreset (const juce::String& name)
{
    // The name must match exactly here, while nameIsFree ignores case: with "Warm" stored, loading
    // "warm" fails and creating "warm" is refused too.
    if (! userPresetNames.contains (name))
        return false;
    preset = { "user:" + name, preset.basedOn, false };
    return true;
}

bool FakeControllerInputPort::nameIsFree (const juce::String& clean) const
{
    return presetWritesSucceed && clean.isNotEmpty() && ! master::controller::isReservedPresetName (clean)
           && ! userPresetNames.contains (clean, true);
}

bool FakeControllerInputPort::createEmptyUserPreset (const juce::String& name)
{
    // The sanitized form is checked and stored, so the list never gets a name that differs from
    // the one tested.
    const auto clean = master::controller::sanitizePresetName (name);
    if (! nameIsFree (clean))
        return false;
    createdPresets.push_back (clean);
    userPresetNames.add (clean);
    preset = { "user:" + clean, "generic", false };
    ++mappingSaves;
    return true;
}

bool FakeControllerInputPort::copyToUserPreset (const juce::String& name)
{
    const auto clean = master::controller::sanitizePresetName (name);
    if (! nameIsFree (clean))
        return false;
    copiedPresets.push_back (clean);
    userPresetNames.add (clean);
    // The right side is built before the assignment, so basedOn still comes from the preset being
    // copied. An empty preset starts from "generic" instead.
    preset = { "user:" + clean, preset.basedOn, false };
    ++mappingSaves;
    return true;
}

bool FakeControllerInputPort::renameUserPreset (const juce::String& name, const juce::String& newName)
{
    const auto clean = master::controller::sanitizePresetName (newName);
    // The new name is checked against the list with the old one still in it, so a change of letter
    // case alone counts as taken.
    if (! userPresetNames.contains (name) || ! nameIsFree (clean))
        return false;
    renamedPresets.push_back ({ name, clean });
    // Replaces the entry in place, which keeps the order of the list.
    userPresetNames.set (userPresetNames.indexOf (name), clean);
    preset = { "user:" + clean, preset.basedOn, false };
    ++mappingSaves;
    return true;
}

void FakeControllerInputPort::deleteUserPreset (const juce::String& name)
{
    deletedPresets.push_back (name);
    userPresetNames.removeString (name);
    // Falls back to the generic preset whichever one was current.
    preset = { "generic", "generic", false };
    ++mappingSaves;
}

juce::File FakeControllerInputPort::getPresetsFolder() const { return presetsFolder; }
void FakeControllerInputPort::saveMappings() { ++mappingSaves; }
void FakeControllerInputPort::setMonitorEnabled (bool on) { monitorEnabled = on; }
std::vector<FakeControllerInputPort::MonitorLine> FakeControllerInputPort::getMonitorLog() const { return monitorLog; }
} // namespace quillo::test
