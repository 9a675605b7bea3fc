/*
 * Serves the grid's controller link through the window's ControllerInputPort. Queries go to the
 * port at each call, so the link keeps no state but its pad record, and padCache drops that once
 * the port says the pads no longer keep what was sent. Action types cross the link as ints and
 * become the port's enum only on the way in.
 */
#include "ui/midistack/ControllerInputLink.h"

#include "master/controller/ControllerMappings.h"
#include "ui/session/ControllerInputPort.h"

namespace
{
quillo::ui::ControllerInputPort::ActionType actionOf (int type)
{
    // An unchecked cast, so the number has to be one of the port's action types.
    return (quillo::ui::ControllerInputPort::ActionType) type;
}
} // namespace

ControllerInputLink::ControllerInputLink (quillo::ui::ControllerInputPort& i) : input (i) {}

bool ControllerInputLink::isLearnModeOn() const { return input.getLearnState().learnMode; }
bool ControllerInputLink::isInputDisabled() const { return input.getDeviceChoice().disabled; }
bool ControllerInputLink::isPadOutputOpen() const { return input.isPadOutputOpen(); }
juce::String ControllerInputLink::presetId() const { return input.getPreset().id; }
juce::String ControllerInputLink::builtInPresetId() const { return input.getPreset().basedOn; }

std::vector<GridControllerLink::NoteMapping> ControllerInputLink::copyNoteMappings() const
{
    std::vector<NoteMapping> notes;
    // Takes over all that the port lists; the action type is passed on without conversion.
    for (const auto& m : input.copyNoteMappings())
        notes.push_back ({ m.note, m.actionType, m.row, m.column });
    return notes;
}

// Returned by reference so that the caller can fill it in. Here the valid flag is only cleared,
// and only during this call, so fetch the cache anew before comparing with it.
GridControllerLink::PadCache& ControllerInputLink::padCache()
{
    // The input forgets its pads whenever its output closes; so does the link.
    if (! input.padsKeepWhatWasSent())
        pads.valid = false;
    return pads;
}

// Nothing is recorded here: marking the pads in the link's cache is left to the caller, and
// padCache asks the port whether they still hold.
void ControllerInputLink::sendPadMessage (uint8_t status, uint8_t note, uint8_t velocity) { input.sendPadMessage (status, note, velocity); }

GridControllerLink::LearnState ControllerInputLink::getLearnState() const { return input.getLearnState(); }

void ControllerInputLink::startLearning (int type, int row, int column) { input.startLearning (actionOf (type), row, column); }
void ControllerInputLink::cancelLearning() { input.cancelLearning(); }
void ControllerInputLink::exitLearnMode() { input.setLearnMode (false); }

juce::String ControllerInputLink::getBadgeForTarget (int type, int row, int column) const
{
    return input.getBadgeForTarget (actionOf (type), row, column);
}

// Only forwards; the link itself triggers no save after a removal.
void ControllerInputLink::removeMappingForTarget (int type, int row, int column) { input.removeMappingForTarget (actionOf (type), row, column); }

void ControllerInputLink::addLearnListener (const void* owner, std::function<void()> learnComplete, std::function<void()> modeChanged)
{
    // The pointer identifies the listener, so removal needs the same owner that was given here.
    input.addLearnListener (owner, std::move (learnComplete), std::move (modeChanged));
}

void ControllerInputLink::removeLearnListener (const void* owner) { input.removeLearnListener (owner); }
