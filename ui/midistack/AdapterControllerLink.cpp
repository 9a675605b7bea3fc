/*
 * Serves the grid's controller link straight from a MidiInputAdapter. Calls are mostly forwarded,
 * with the adapter's enums turned into plain ints on the way out and back into enums on the way
 * in. Pad output is the exception: sendPadMessage records in the adapter what it sent, and
 * padCache uses the adapter's validity flag to decide whether the link's own record still holds.
 */
#include "ui/midistack/AdapterControllerLink.h"

#include "master/controller/MidiInputAdapter.h"

using quillo::master::MidiInputAdapter;

namespace
{
MidiInputAdapter::Mapping::ActionType actionOf (int type)
{
    // The cast does not check its value; pass only numbers that came from an ActionType, as those
    // in copyNoteMappings do.
    return (MidiInputAdapter::Mapping::ActionType) type;
}
} // namespace

AdapterControllerLink::AdapterControllerLink (MidiInputAdapter& a) : adapter (a) {}

bool AdapterControllerLink::isLearnModeOn() const { return adapter.learnMode.load(); }
bool AdapterControllerLink::isInputDisabled() const { return adapter.inputDisabled; }
bool AdapterControllerLink::isPadOutputOpen() const { return adapter.isLedOutputOpen(); }
juce::String AdapterControllerLink::presetId() const { return adapter.preset; }
juce::String AdapterControllerLink::builtInPresetId() const { return adapter.basedOn; }

std::vector<GridControllerLink::NoteMapping> AdapterControllerLink::copyNoteMappings() const
{
    std::vector<NoteMapping> notes;
    // Mappings of other kinds are left out, since the result carries the number as a note.
    for (const auto& [key, mapping] : adapter.copyMappings())
        if (key.kind == MidiInputAdapter::MappingKey::note)
            notes.push_back ({ key.noteOrCc, (int) mapping.action, mapping.row, mapping.col });
    return notes;
}

// The reference lets the caller update the link's record in place. This call can only clear the
// valid flag, never set it, so ask again before relying on the record instead of keeping the
// reference.
GridControllerLink::PadCache& AdapterControllerLink::padCache()
{
    // The adapter forgets its pads whenever its output closes; so does the link.
    if (! adapter.ledCacheValid)
        pads.valid = false;
    return pads;
}

void AdapterControllerLink::sendPadMessage (uint8_t status, uint8_t note, uint8_t velocity)
{
    // Without an output nothing is sent or recorded, so the cache does not claim a pad state that
    // the device never got.
    if (adapter.ledOutput == nullptr)
        return;
    adapter.ledOutput->sendMessageNow (juce::MidiMessage (status, note, velocity));
    // The low four bits of a channel message's status are its channel: 0x96 is stored as 6, next
    // to the velocity. This has to follow each send, or the cache no longer mirrors the pads.
    adapter.ledCache[note] = { status & 0x0f, velocity };
    adapter.ledCacheValid = true;
}

GridControllerLink::LearnState AdapterControllerLink::getLearnState() const
{
    const auto s = adapter.getLearnState();
    return { s.learnMode, s.learningArmed, (int) s.learnType, s.learnRow, s.learnCol };
}

void AdapterControllerLink::startLearning (int type, int row, int column) { adapter.startLearning (actionOf (type), row, column); }
void AdapterControllerLink::cancelLearning() { adapter.cancelLearning(); }
void AdapterControllerLink::exitLearnMode() { adapter.setLearnMode (false); }

juce::String AdapterControllerLink::getBadgeForTarget (int type, int row, int column) const
{
    return adapter.getBadgeForTarget (actionOf (type), row, column);
}

void AdapterControllerLink::removeMappingForTarget (int type, int row, int column)
{
    adapter.removeExistingMappingForTarget (actionOf (type), row, column);
    // Saved at once, so the removal does not wait for a later save.
    adapter.saveToFile();
}

void AdapterControllerLink::addLearnListener (const void* owner, std::function<void()> learnComplete,
                                              std::function<void()> modeChanged)
{
    // owner is the handle that removeLearnListener takes, so the same pointer has to be given to
    // both.
    adapter.addLearnListener (owner, std::move (learnComplete), std::move (modeChanged));
}

void AdapterControllerLink::removeLearnListener (const void* owner) { adapter.removeLearnListener (owner); }
