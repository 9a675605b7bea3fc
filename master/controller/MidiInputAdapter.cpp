/*
 * Turns messages from MIDI controllers into grid, file and transport actions, and lets the user
 * teach it new mappings. The MIDI callback decodes a message into a MappingKey, debounces it and
 * looks it up; the action or learn result is then posted to the message thread, where the owner's
 * callbacks run. `lock` guards the mappings, controller states, timing tables, learn target and
 * monitor log. `learnGeneration` voids results of an older learn session, and `destroyedFlag`
 * voids calls still queued at destruction. A timer keeps the opened devices in step with what is
 * plugged in.
 */
#include "master/controller/MidiInputAdapter.h"

#include "master/midiout/MidiServiceBootstrap.h"

#include "app/activity/QuilloActivity.h"
#include "app/json/JsonReader.h"
#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/platform/FileSystem.h"
#include "registry/SessionRegistry.h"

#include <algorithm>
#include <optional>

namespace quillo::master
{
namespace
{
using controller::ActionType;

// A note or button trigger closer than this to the last accepted one with the same key is dropped.
constexpr int debounceMs = 50;

// Least gap between two firings of one action from a turned control, which can send many steps in
// a short time. 0 means no limit.
int64_t rateLimitMs (ActionType action)
{
    switch (action)
    {
        case ActionType::randomFile: return 200;
        case ActionType::playStop: return 700;
        case ActionType::octaveDown:
        case ActionType::octaveUp:
        case ActionType::semitoneDown:
        case ActionType::semitoneUp: return 60;
        default: return 0;
    }
}

bool isUserPreset (const juce::String& preset) { return preset.startsWith ("user:"); }
juce::String userPresetName (const juce::String& preset) { return preset.fromFirstOccurrenceOf ("user:", false, false); }

void dispatchLearnEvent (const char* name, const juce::String& message, ActionType type, int row, int col)
{
    ActivityEvent event;
    event.category = ActivityCategory::Controller;
    event.name = name;
    const auto word = controller::actionTypeToString (type);
    event.message = message + word;
    event.details.set ("type", word);
    event.details.set ("row", juce::String (row));
    event.details.set ("col", juce::String (col));
    QuilloActivity::dispatch (event);
}

// Posts the call unless the message loop is gone or stopping.
void postToMessageThread (std::function<void()> call)
{
    // getInstance would create a message manager where none exists, which is wrong on a MIDI
    // thread or during shutdown. With no loop left to run it, the call is dropped.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || mm->hasStopMessageBeenSent())
        return;
    juce::MessageManager::callAsync (std::move (call));
}

juce::String monitorLine (const juce::MidiMessage& m)
{
    const juce::String ch (m.getChannel());
    if (m.isNoteOn())
        return "NoteOn  Ch" + ch + "  " + controller::noteName (m.getNoteNumber()) + "  vel=" + juce::String (m.getVelocity());
    if (m.isNoteOff())
        return "NoteOff Ch" + ch + "  " + controller::noteName (m.getNoteNumber());
    if (m.isController())
        return "CC      Ch" + ch + "  #" + juce::String (m.getControllerNumber()) + "  val=" + juce::String (m.getControllerValue());
    if (m.isProgramChange())
        return "PC      Ch" + ch + "  #" + juce::String (m.getProgramChangeNumber());
    if (m.isPitchWheel())
        return "Pitch   Ch" + ch + "  " + juce::String (m.getPitchWheelValue());
    return {};
}
} // namespace

MidiInputAdapter::MidiInputAdapter (Owner o) : owner (std::move (o))
{
    startTimer (2000);
    QuilloLog::write ("[MidiAdapter] Created");
}

MidiInputAdapter::~MidiInputAdapter()
{
    // The timer goes first so that no tick reopens a device. The flag then turns queued lambdas
    // into no-ops; they hold their own copy of the pointer and can run after this object is gone.
    // Inputs and LED output close before the claim on the MIDI input is given up.
    stopTimer();
    destroyedFlag->store (true);
    learnListeners.clear();
    onLearnConflict = nullptr;
    closeLedOutput();
    closeEnabledInputs();
    if (owner.releaseMidiInput)
        owner.releaseMidiInput();
    QuilloLog::write ("[MidiAdapter] Destroyed");
}

int64_t MidiInputAdapter::nowMs() const
{
    return owner.clock ? owner.clock() : juce::Time::currentTimeMillis();
}

//==============================================================================
void MidiInputAdapter::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    if (monitorEnabled.load())
        appendMonitorLine (message);

    // JUCE reports a note-on with velocity 0 as a note-off, so a key release sent that way
    // triggers nothing.
    if (message.isNoteOn())
    {
        processTrigger ({ MappingKey::note, message.getNoteNumber(), message.getChannel(), 0 });
        return;
    }
    if (! message.isController() || message.getControllerNumber() >= 128)
        return;

    const int number = message.getControllerNumber();
    const int channel = message.getChannel();
    const auto outcome = decodeController (number, message.getControllerValue(), channel);
    // While learning, a controller is captured by direction alone: the first message of an unseen
    // one merely records its value, and the next change binds up or down. Mapped controller
    // actions do not fire meanwhile.
    if (learningArmed.load())
    {
        if (outcome.direction != 0)
            processTrigger ({ MappingKey::ccDirection, number, channel, outcome.direction });
        return;
    }
    // A control marked as relative is no button, so its step from 0 is not a press. Both ifs can
    // fire for one message when the button and the direction are mapped separately.
    if (outcome.pressEdge && ! outcome.relative)
        processTrigger ({ MappingKey::ccButton, number, channel, 0 });
    if (outcome.directionMapped)
        processTrigger ({ MappingKey::ccDirection, number, channel, outcome.direction });
}

// Compares the value with the last one from the same controller and channel to tell a button
// press, an absolute knob and a relative encoder apart. The lock covers the whole decision because
// the end of it looks into the mappings.
MidiInputAdapter::CcOutcome MidiInputAdapter::decodeController (int number, int value, int channel)
{
    CcOutcome out;
    const juce::SpinLock::ScopedLockType held (lock);
    // Channels run from 1 to 16, so 17 slots per controller keep the index direct: CC 21 on
    // channel 1 is 21 * 17 + 1 = 358, and the highest is 127 * 17 + 16 = 2175.
    auto& s = ccStates[(size_t) (number * 17 + channel)];
    const int old = s.lastValue;
    const bool wasSeen = s.seen;
    s.lastValue = value;
    s.seen = true;
    if (! wasSeen)
        return out;

    // In the relative form 1 to 63 is up and 65 to 127 is down; 0 and 64 give no direction.
    const auto relativeDirection = [value] { return value >= 1 && value <= 63 ? 1 : value >= 65 ? 2 : 0; };
    if (value == old)
    {
        // A repeated value is read as an encoder sending the same step again, so 1 after 1 is
        // another step up. The mark stays until a change within the middle range clears it.
        s.relative = true;
        out.relative = true;
        out.direction = relativeDirection();
    }
    else if (old >= 32 && old <= 95 && value >= 32 && value <= 95)
    {
        // Two different values within 32 to 95 are taken for a knob in absolute travel: 60 after
        // 50 is up.
        s.relative = false;
        out.direction = value > old ? 1 : 2;
    }
    else
    {
        // Towards the ends of the range the mark decides: 127 after 1 is a step down on a marked
        // control and up on an unmarked one. Only the change from 0 to another value is a press,
        // so a button's release is not.
        out.pressEdge = old == 0 && value != 0;
        out.relative = s.relative;
        out.direction = s.relative ? relativeDirection() : (value > old ? 1 : 2);
    }
    if (out.direction != 0)
    {
        const MappingKey key { MappingKey::ccDirection, number, channel, out.direction };
        out.directionMapped = mappings.count (key) > 0 || mappings.count (key.withChannel (0)) > 0;
    }
    return out;
}

void MidiInputAdapter::appendMonitorLine (const juce::MidiMessage& message)
{
    auto text = monitorLine (message);
    if (text.isEmpty())
        return;
    const auto now = juce::Time::currentTimeMillis();
    const juce::SpinLock::ScopedLockType held (lock);
    monitorLog.push_back ({ now, std::move (text) });
    while (monitorLog.size() > 50)
        monitorLog.pop_front();
}

std::vector<MidiInputAdapter::MidiLogEntry> MidiInputAdapter::getMonitorLog() const
{
    const juce::SpinLock::ScopedLockType held (lock);
    return { monitorLog.begin(), monitorLog.end() };
}

// The caller must hold `lock`. The exact channel outranks a mapping for all channels: with CC 21
// stored for channels 1 and 0, a message on channel 1 gets the first and one on channel 2 the
// second.
std::optional<MidiInputAdapter::Mapping> MidiInputAdapter::findMapping (const MappingKey& key) const
{
    if (auto found = mappings.find (key); found != mappings.end())
        return found->second;
    if (key.channel != 0)
        if (auto found = mappings.find (key.withChannel (0)); found != mappings.end())
            return found->second;
    return std::nullopt;
}

// The order is debounce, learning, look-up, rate limit, post. The lock is taken anew for each
// stage and released before anything is posted.
void MidiInputAdapter::processTrigger (const MappingKey& key)
{
    {
        const juce::SpinLock::ScopedLockType held (lock);
        const auto now = nowMs();
        // Direction keys skip the debounce, as quick steps are normal for a turned knob.
        if (key.kind == MappingKey::note || key.kind == MappingKey::ccButton)
        {
            auto [at, inserted] = lastTriggerMs.try_emplace (key, now);
            if (! inserted)
            {
                // A dropped trigger does not move the stored time: of triggers at 0, 30 and 60 ms
                // the second is dropped and the third passes, being 60 ms after the first.
                if (now - at->second < debounceMs)
                    return;
                at->second = now;
            }
        }
    }

    // The exchange lets just one trigger take the learn session, even if two devices deliver at
    // once.
    if (learningArmed.exchange (false))
    {
        Mapping target;
        int64_t generation = 0;
        {
            const juce::SpinLock::ScopedLockType held (lock);
            target = { learnType, learnRow, learnCol };
            // The generation travels with the result so that handleLearnResult can tell whether
            // the session is still the current one.
            generation = learnGeneration.load();
        }
        postLearnResult (key, target, generation);
        return;
    }

    Mapping mapping;
    {
        const juce::SpinLock::ScopedLockType held (lock);
        const auto found = findMapping (key);
        if (! found)
            return;
        mapping = *found;
        // The limit covers turned controls with actions from randomFile (8) upwards; cells,
        // columns and the previous and next file pass at once.
        if (key.kind == MappingKey::ccDirection && (int) mapping.action >= (int) ActionType::randomFile)
        {
            const auto limit = rateLimitMs (mapping.action);
            auto& last = lastActionMs[(size_t) mapping.action];
            const auto now = nowMs();
            // A `last` of 0 means the action has not fired yet. A refused step leaves it alone, so
            // steady turning still fires once per interval.
            if (limit > 0 && last != 0 && now - last < limit)
                return;
            last = now;
        }
    }
    postAction (mapping);
}

void MidiInputAdapter::postAction (const Mapping& mapping)
{
    // The mapping is copied, so a later edit does not change an action already queued. The flag
    // must be tested before `this` is touched.
    postToMessageThread ([this, flag = destroyedFlag, mapping] {
        if (! flag->load())
            runAction (mapping);
    });
}

void MidiInputAdapter::runAction (const Mapping& m)
{
    QuilloLog::write ("[MidiCtrl] action fired type=" + juce::String ((int) m.action) + " row=" + juce::String (m.row)
                      + " col=" + juce::String (m.col));
    const auto call = [] (const auto& f, auto... args) {
        if (f)
            f (args...);
    };
    switch (m.action)
    {
        case ActionType::cell:
            call (owner.playStackCell, m.row, m.col);
            call (owner.stackCellFlash, m.row, m.col);
            break;
        case ActionType::column:
            call (owner.playStackColumn, m.col);
            call (owner.stackCellFlash, -1, m.col);
            break;
        case ActionType::rowMute:
        case ActionType::rowSolo:
            if (owner.rowMuteSolo)
            {
                // Reads the present state and sends its opposite, so one control switches the row
                // both ways.
                const auto [muted, soloed] = owner.rowMuteSolo (m.row);
                if (m.action == ActionType::rowMute)
                    call (owner.setStackRowMuted, m.row, ! muted);
                else
                    call (owner.setStackRowSoloed, m.row, ! soloed);
            }
            break;
        case ActionType::colFill: call (owner.stackColumnFill, m.col); break;
        case ActionType::stop: call (owner.stopStack); break;
        // The remaining actions go out as plain numbers, so the values of ActionType are part of
        // the agreement with the owner.
        default: call (owner.controllerAction, (int) m.action); break;
    }
}

//==============================================================================
void MidiInputAdapter::startLearning (Mapping::ActionType type, int row, int col)
{
    {
        const juce::SpinLock::ScopedLockType held (lock);
        learnType = type;
        learnRow = row;
        learnCol = col;
    }
    ++learnGeneration;
    // Armed last: a trigger that sees the flag must find the new target and generation in place.
    learningArmed = true;
    const auto word = controller::actionTypeToString (type);
    QuilloLog::write ("[MidiAdapter] Learning: " + word + " [" + juce::String (row) + "," + juce::String (col) + "]");
    dispatchLearnEvent ("learn.start", "Started MIDI learn for ", type, row, col);
}

void MidiInputAdapter::cancelLearning()
{
    // This also voids a result already posted but not yet handled, and the answer to an open
    // conflict question.
    ++learnGeneration;
    learningArmed = false;
    fireLearnComplete();
}

void MidiInputAdapter::setLearnMode (bool on)
{
    // Leaving learn mode ends an armed session too, and completion is announced only if one was
    // armed. The mode listeners are told in either case, even when the mode did not change.
    if (! on)
    {
        ++learnGeneration;
        if (learningArmed.exchange (false))
            fireLearnComplete();
    }
    learnMode = on;
    fireLearnModeChanged();
}

MidiInputAdapter::LearnState MidiInputAdapter::getLearnState() const
{
    const juce::SpinLock::ScopedLockType held (lock);
    return { learnMode.load(), learningArmed.load(), learnType, learnRow, learnCol };
}

void MidiInputAdapter::postLearnResult (const MappingKey& key, const Mapping& target, int64_t generation)
{
    postToMessageThread ([this, flag = destroyedFlag, key, target, generation] {
        if (! flag->load())
            handleLearnResult (key, target, generation);
    });
}

// Collects the stored mappings that stand in the way of the new binding and asks through
// onLearnConflict when there are some and a handler is set; otherwise it applies the binding at
// once. A key already bound to the same target is no conflict.
void MidiInputAdapter::handleLearnResult (const MappingKey& key, const Mapping& target, int64_t generation)
{
    if (learnGeneration.load() != generation)
        return;

    std::vector<MappingKey> conflicts;
    std::optional<std::pair<MappingKey, Mapping>> shown;
    {
        const juce::SpinLock::ScopedLockType held (lock);
        // `shown` keeps the first conflict for the question, while `conflicts` gathers the keys to
        // erase.
        const auto note = [&] (const MappingKey& k, const Mapping& m) {
            conflicts.push_back (k);
            if (! shown)
                shown = std::make_pair (k, m);
        };
        // findMapping may have answered from channel 0, so this gives the key that is really in
        // the map and has to be erased.
        const auto storedKeyOf = [this] (const MappingKey& k) { return mappings.count (k) > 0 ? k : k.withChannel (0); };
        if (const auto found = findMapping (key))
        {
            // The exact key may already lead to the target while the entry for all channels leads
            // elsewhere; that entry then counts as a conflict as well.
            if (! (*found == target))
                note (storedKeyOf (key), *found);
            else if (key.channel != 0)
                if (auto ch0 = mappings.find (key.withChannel (0)); ch0 != mappings.end() && ! (ch0->second == target))
                    note (ch0->first, ch0->second);
        }
        // A button press also yields a direction, so a button mapping on the same controller could
        // fire together with the new one.
        if (key.kind == MappingKey::ccDirection)
        {
            const MappingKey button { MappingKey::ccButton, key.noteOrCc, key.channel, 0 };
            if (const auto found = findMapping (button); found && ! (*found == target))
                note (storedKeyOf (button), *found);
        }
    }
    // std::unique removes only neighbouring duplicates, hence the sort.
    std::sort (conflicts.begin(), conflicts.end());
    conflicts.erase (std::unique (conflicts.begin(), conflicts.end()), conflicts.end());

    if (shown && onLearnConflict)
    {
        onLearnConflict (key, target, shown->first, shown->second,
                         [this, flag = destroyedFlag, key, target, conflicts, generation] (bool apply) {
                             // The answer may come much later, after destruction or a newer learn
                             // session, so both are tested again before any work.
                             if (flag->load() || learnGeneration.load() != generation)
                                 return;
                             if (apply)
                                 applyLearned (key, target, conflicts, generation);
                             else
                                 fireLearnComplete();
                         });
        return;
    }
    applyLearned (key, target, conflicts, generation);
}

void MidiInputAdapter::applyLearned (const MappingKey& key, const Mapping& target, const std::vector<MappingKey>& conflicts,
                                     int64_t generation)
{
    if (destroyedFlag->load() || learnGeneration.load() != generation)
        return;
    // Frees the target's old control first, so that a learned target ends with one binding. The
    // new key is stored after both removals, or they could take it out again.
    removeExistingMappingForTarget (target.action, target.row, target.col);
    {
        const juce::SpinLock::ScopedLockType held (lock);
        for (const auto& k : conflicts)
            mappings.erase (k);
        mappings[key] = target;
    }
    // For a built-in preset the changed mappings go to the mappings file alone and the mark stays
    // set. For a user preset the preset file is written too, which clears the mark on success.
    modified = true;
    saveToFile();
    if (isUserPreset (preset))
        saveAsUserPreset (userPresetName (preset));
    dispatchLearnEvent ("learn.finish", "Mapped MIDI trigger to ", target.action, target.row, target.col);
    fireLearnComplete();
}

void MidiInputAdapter::removeExistingMappingForTarget (Mapping::ActionType type, int row, int col)
{
    const juce::SpinLock::ScopedLockType held (lock);
    for (auto it = mappings.begin(); it != mappings.end();)
        it = it->second.sameTarget (type, row, col) ? mappings.erase (it) : std::next (it);
}

juce::String MidiInputAdapter::getBadgeForTarget (Mapping::ActionType type, int row, int col) const
{
    std::optional<MappingKey> found;
    {
        // The text is made outside the lock the MIDI callback takes: translating looks up a table.
        const juce::SpinLock::ScopedLockType held (lock);
        // Map order decides which binding is shown when a target has several: notes before CC
        // buttons, then the lower number.
        for (const auto& [key, mapping] : mappings)
            if (mapping.sameTarget (type, row, col))
            {
                found = key;
                break;
            }
    }
    return found.has_value() ? controller::badgeText (*found) : juce::String();
}

void MidiInputAdapter::addLearnListener (const void* who, std::function<void()> onComplete, std::function<void()> onMode)
{
    for (auto& entry : learnListeners)
        if (entry.owner == who)
        {
            entry.onLearnComplete = std::move (onComplete);
            entry.onModeChanged = std::move (onMode);
            return;
        }
    learnListeners.push_back ({ who, std::move (onComplete), std::move (onMode) });
}

void MidiInputAdapter::removeLearnListener (const void* who)
{
    learnListeners.erase (std::remove_if (learnListeners.begin(), learnListeners.end(),
                                          [who] (const LearnListenerEntry& e) { return e.owner == who; }),
                          learnListeners.end());
}

void MidiInputAdapter::fireLearnComplete()
{
    // Works on a copy so that a listener can add or remove entries while it is called. One removed
    // during the round is still called in it.
    const auto copy = learnListeners;
    for (const auto& entry : copy)
        if (entry.onLearnComplete)
            entry.onLearnComplete();
}

void MidiInputAdapter::fireLearnModeChanged()
{
    const auto copy = learnListeners;
    for (const auto& entry : copy)
        if (entry.onModeChanged)
            entry.onModeChanged();
}

//==============================================================================
bool MidiInputAdapter::serviceReady()
{
    if (MidiServiceBootstrap::isReady())
        return true;
    MidiServiceBootstrap::requestBootstrap();
    return false;
}

void MidiInputAdapter::rememberPresetForDevice()
{
    if (deviceIdentifier.isNotEmpty())
        devicePresets[deviceIdentifier] = preset;
}

void MidiInputAdapter::closeEnabledInputs()
{
    // Takes the mutex itself, and std::mutex is not recursive, so callers must not hold it.
    const std::lock_guard<std::mutex> held (MidiServiceBootstrap::deviceMutex());
    for (const auto& id : enabledDevices)
    {
        deviceManager.removeMidiInputDeviceCallback (id, this);
        deviceManager.setMidiInputDeviceEnabled (id, false);
    }
    enabledDevices.clear();
}

// An empty identifier means listening to all devices. The order matters: the current preset is
// remembered under the old device before the identifier changes, and the new device's preset is
// loaded after its input has been reconciled.
void MidiInputAdapter::selectDevice (const juce::String& identifier)
{
    if (! MidiServiceBootstrap::isReady())
    {
        // Until the service is ready the choice is only noted; timerCallback repeats the call, and
        // a later choice overwrites an earlier one.
        pendingDevice = identifier;
        pendingSelect = true;
        MidiServiceBootstrap::requestBootstrap();
        return;
    }
    pendingSelect = false;
    // Choosing the current device again reopens it but keeps the mappings in memory; reloading its
    // preset would discard edits made on a built-in layout.
    const bool repeats = identifier.isNotEmpty() && identifier == deviceIdentifier && ! inputDisabled;
    inputDisabled = false;
    rememberPresetForDevice();
    closeEnabledInputs();
    if (identifier.isNotEmpty())
    {
        deviceIdentifier = identifier;
        deviceName = {};
        // An absent device leaves the name empty until reconcileDevices finds it. The guard ends
        // with this block, before reconcileDevices takes the same mutex.
        const std::lock_guard<std::mutex> held (MidiServiceBootstrap::deviceMutex());
        for (const auto& device : juce::MidiInput::getAvailableDevices())
            if (device.identifier == identifier)
                deviceName = device.name;
    }
    else
    {
        deviceIdentifier = {};
        deviceName = {};
    }
    reconcileDevices();
    if (repeats || deviceIdentifier.isEmpty())
        return;
    const auto remembered = devicePresets.find (deviceIdentifier);
    if (remembered == devicePresets.end())
        return;
    const auto value = remembered->second;
    if (isUserPreset (value))
    {
        // The preset file can be gone by now, so the stale memory is dropped and the generic
        // layout used.
        if (! loadUserPreset (userPresetName (value)))
        {
            devicePresets.erase (deviceIdentifier);
            resetToPreset ("generic");
            QuilloLog::write ("[MidiAdapter] Missing remembered user preset, falling back to Generic");
        }
    }
    else
    {
        resetToPreset (value);
    }
}

void MidiInputAdapter::disableInput()
{
    // Keeps a waiting choice from switching the input back on at the next tick.
    pendingSelect = false;
    rememberPresetForDevice();
    closeEnabledInputs();
    deviceIdentifier = {};
    deviceName = {};
    // An empty identifier alone would mean all devices, so this flag is what holds
    // reconcileDevices off.
    inputDisabled = true;
    if (learnMode.load())
        setLearnMode (false);
    closeLedOutput();
    if (owner.releaseMidiInput)
        owner.releaseMidiInput();
    QuilloLog::write ("[MidiAdapter] Input disabled (no device)");
}

bool MidiInputAdapter::claimController()
{
    auto* registry = owner.registry ? owner.registry() : nullptr;
    return registry != nullptr && registry->claimMidiInput (owner.ownerToken);
}

// Brings the opened inputs in line with the choice and with what is plugged in. It runs on each
// timer tick, so a repeat without a change must not open an input twice.
void MidiInputAdapter::reconcileDevices()
{
    if (inputDisabled || ! serviceReady())
        return;

    // The claim is asked for on each pass: an instance that loses it closes its devices, and a
    // refused one opens them once the claim succeeds.
    if (! claimController())
    {
        if (ledOutput != nullptr)
            closeLedOutput();
        const bool hadInputs = ! enabledDevices.isEmpty();
        closeEnabledInputs();
        if (hadInputs)
            QuilloLog::write ("[MidiAdapter] MIDI input claim lost");
        return;
    }

    juce::StringArray logLines;
    {
        const std::lock_guard<std::mutex> held (MidiServiceBootstrap::deviceMutex());
        const auto available = juce::MidiInput::getAvailableDevices();
        const auto listed = [&available] (const juce::String& id) {
            return std::any_of (available.begin(), available.end(), [&id] (const auto& d) { return d.identifier == id; });
        };
        // drop and open rely on the mutex taken above and keep enabledDevices equal to what was
        // opened here, the list closeEnabledInputs works from.
        const auto drop = [this] (const juce::String& id) {
            deviceManager.removeMidiInputDeviceCallback (id, this);
            deviceManager.setMidiInputDeviceEnabled (id, false);
            enabledDevices.removeString (id);
        };
        const auto open = [this] (const juce::String& id) {
            deviceManager.setMidiInputDeviceEnabled (id, true);
            deviceManager.addMidiInputDeviceCallback (id, this);
            enabledDevices.add (id);
        };
        if (deviceIdentifier.isEmpty())
        {
            // Loops over a copy, since drop removes from the list.
            for (const auto& id : juce::StringArray (enabledDevices))
                if (! listed (id))
                {
                    drop (id);
                    logLines.add ("[MidiAdapter] Device disconnected: " + id);
                }
            for (const auto& device : available)
                if (! enabledDevices.contains (device.identifier))
                {
                    open (device.identifier);
                    logLines.add ("[MidiAdapter] Device connected: " + device.name);
                }
        }
        else
        {
            const bool present = listed (deviceIdentifier);
            if (present)
                for (const auto& device : available)
                    if (device.identifier == deviceIdentifier)
                        deviceName = device.name;
            const bool enabled = enabledDevices.contains (deviceIdentifier);
            // A lost device stays chosen: its identifier is kept, so it is opened again when it
            // reappears.
            if (enabled && ! present)
            {
                drop (deviceIdentifier);
                logLines.add ("[MidiAdapter] Device lost: " + deviceName);
            }
            else if (present && ! enabled)
            {
                open (deviceIdentifier);
                logLines.add ("[MidiAdapter] Device reconnected: " + deviceName);
            }
        }
    }
    for (const auto& line : logLines)
        QuilloLog::write (line);

    // A user preset built on this layout wants the LED output as well, hence the test of
    // `basedOn`.
    const bool wantsLed = ! inputDisabled && (preset == "apc_mini_mk2" || basedOn == "apc_mini_mk2");
    if (! wantsLed)
    {
        if (ledOutput != nullptr)
            closeLedOutput();
    }
    else if (ledOutput == nullptr && owner.ownsMidiInput && owner.ownsMidiInput())
    {
        // Tried on each pass while no output is open, so a controller plugged in later is found.
        openLedOutput ("APC mini");
    }
}

void MidiInputAdapter::timerCallback()
{
    // A waiting choice comes first; reconciling before it would work on the old device.
    if (pendingSelect)
    {
        if (MidiServiceBootstrap::isReady())
        {
            pendingSelect = false;
            selectDevice (pendingDevice);
        }
        else
        {
            MidiServiceBootstrap::requestBootstrap();
        }
        return;
    }
    reconcileDevices();
}

void MidiInputAdapter::openLedOutput (const juce::String& nameContains)
{
    const bool owned = owner.ownsMidiInput && owner.ownsMidiInput();
    closeLedOutput();
    bool matched = false;
    if (owned && MidiServiceBootstrap::isReady())
    {
        juce::String openedName;
        {
            const std::lock_guard<std::mutex> held (MidiServiceBootstrap::deviceMutex());
            for (const auto& device : juce::MidiOutput::getAvailableDevices())
                if (device.name.containsIgnoreCase (nameContains))
                {
                    matched = true;
                    ledOutput = juce::MidiOutput::openDevice (device.identifier);
                    openedName = device.name;
                    break;
                }
        }
        if (ledOutput != nullptr)
        {
            ledNotFoundName = {};
            QuilloLog::write ("[MidiAdapter] LED output opened: " + openedName);
        }
    }
    // The name is remembered so that the timer's repeated tries log the miss once; a successful
    // opening clears it. A device that was found but did not open is not logged as missing.
    if (! matched && ledNotFoundName != nameContains)
    {
        QuilloLog::write ("[MidiAdapter] LED output not found for: " + nameContains);
        ledNotFoundName = nameContains;
    }
}

void MidiInputAdapter::closeLedOutput()
{
    if (ledOutput != nullptr)
    {
        {
            const std::lock_guard<std::mutex> held (MidiServiceBootstrap::deviceMutex());
            // Note-on messages (0x96, channel 7) with velocity 0 go out for the notes while the
            // output is still open.
            for (int note = 0; note < 128; ++note)
                ledOutput->sendMessageNow (juce::MidiMessage (0x96, note, 0));
            for (int note = 100; note < 120; ++note)
                ledOutput->sendMessageNow (juce::MidiMessage (0x96, note, 0));
            ledOutput.reset();
        }
        QuilloLog::write ("[MidiAdapter] LED output closed");
    }
    ledCacheValid = false;
}

//==============================================================================
juce::File MidiInputAdapter::getMappingsFile() const
{
    const auto folder = owner.dataFolder != juce::File() ? owner.dataFolder : PathProvider::defaultDataFolder();
    return folder.getChildFile ("midi_mappings.json");
}

juce::File MidiInputAdapter::getPresetsFolder() const
{
    return PathProvider { getMappingsFile().getParentDirectory() }.getMidiPresetsFolder();
}

juce::File MidiInputAdapter::getUserPresetFile (const juce::String& name) const
{
    // Sanitising drops separators and dots, so "../x" becomes "x" in the presets folder. A name
    // with nothing left gives an empty File, which callers must test for.
    const auto clean = controller::sanitizePresetName (name);
    if (clean.isEmpty())
        return {};
    return getPresetsFolder().getChildFile (clean + ".json");
}

MidiInputAdapter::MappingMap MidiInputAdapter::copyMappings() const
{
    const juce::SpinLock::ScopedLockType held (lock);
    return mappings;
}

void MidiInputAdapter::replaceMappings (MappingMap map)
{
    const juce::SpinLock::ScopedLockType held (lock);
    // The swap hands the old map to the parameter, which is freed after the lock is released, so
    // the MIDI callback does not wait for that.
    mappings.swap (map);
}

void MidiInputAdapter::settleLedOutput()
{
    if (inputDisabled || (preset != "apc_mini_mk2" && basedOn != "apc_mini_mk2"))
        closeLedOutput();
    else if (owner.ownsMidiInput && owner.ownsMidiInput())
        openLedOutput ("APC mini");
    else
        closeLedOutput();
}

void MidiInputAdapter::loadFromFile()
{
    const auto file = getMappingsFile();
    if (! file.existsAsFile())
    {
        // With no file the generic layout is ready but the input stays off until selectDevice
        // clears the flag.
        resetToPreset ("generic");
        inputDisabled = true;
        QuilloLog::write ("[MidiAdapter] No mappings file, using generic preset (input off)");
        return;
    }
    const auto root = quillo::json::parse (file.loadFileAsString());
    if (! root.isObject())
    {
        QuilloLog::write ("[MidiAdapter] Malformed JSON, falling back to generic");
        resetToPreset ("generic");
        return;
    }
    deviceIdentifier = root["deviceIdentifier"].toString();
    deviceName = root["deviceName"].toString();
    preset = root["preset"].toString();
    inputDisabled = (bool) root["inputDisabled"];
    // Provisional for a user preset: loadUserPreset replaces it with the preset file's own value.
    basedOn = isUserPreset (preset) ? juce::String ("generic") : preset;

    devicePresets.clear();
    if (auto* object = root["devicePresets"].getDynamicObject())
        for (const auto& property : object->getProperties())
            devicePresets[property.name.toString()] = property.value.toString();

    MappingMap parsed;
    controller::parseMappingsArray (root["mappings"], parsed);
    // An empty list is accepted for a user preset, which may have been started empty; for a
    // built-in one it leads back to generic.
    if (parsed.empty() && ! isUserPreset (preset))
    {
        resetToPreset ("generic");
        return;
    }
    const auto count = parsed.size();
    replaceMappings (std::move (parsed));
    modified = false;
    QuilloLog::write ("[MidiAdapter] Loaded " + juce::String ((int) count) + " mappings from file (preset: " + preset + ")");

    if (! isUserPreset (preset))
    {
        settleLedOutput();
        return;
    }
    const auto name = userPresetName (preset);
    // The preset's own file outranks the mappings just read. If it cannot be loaded, the devices
    // that remembered it forget it as well.
    if (! loadUserPreset (name))
    {
        purgeUserPresetFromDeviceMap (name);
        resetToPreset ("generic");
    }
}

void MidiInputAdapter::saveToFile()
{
    const auto file = getMappingsFile();
    quillo::platform::createFolderTree (file.getParentDirectory());
    auto* object = new juce::DynamicObject();
    juce::var root (object);
    object->setProperty ("deviceIdentifier", deviceIdentifier);
    object->setProperty ("deviceName", deviceName);
    object->setProperty ("preset", preset);
    object->setProperty ("inputDisabled", inputDisabled);
    auto* devices = new juce::DynamicObject();
    for (const auto& [id, value] : devicePresets)
        devices->setProperty (id, value);
    object->setProperty ("devicePresets", juce::var (devices));
    object->setProperty ("mappings", controller::mappingsToJsonArray (copyMappings()));

    const auto temporary = controller::temporarySibling (file);
    // A failure is only logged; the mappings in memory stay in force and the next save writes them
    // again.
    switch (controller::writeJsonThroughTemporary (file, temporary, root))
    {
        case controller::WriteOutcome::written: QuilloLog::write ("[MidiAdapter] Saved " + file.getFullPathName()); break;
        case controller::WriteOutcome::temporaryFailed:
            QuilloLog::write ("[MidiAdapter] Failed to write temporary mappings file " + temporary.getFullPathName());
            break;
        case controller::WriteOutcome::replaceFailed:
            QuilloLog::write ("[MidiAdapter] Failed to replace mappings file " + file.getFullPathName());
            break;
    }
}

void MidiInputAdapter::resetToPreset (const juce::String& name)
{
    if (isUserPreset (name))
    {
        // If this load fails, the current mappings and preset stay as they are.
        loadUserPreset (userPresetName (name));
        return;
    }
    replaceMappings (controller::builtInPreset (name));
    preset = name;
    basedOn = name;
    modified = false;
    settleLedOutput();
    QuilloLog::write ("[MidiAdapter] Reset to preset: " + name);
}

bool MidiInputAdapter::loadUserPreset (const juce::String& name)
{
    const auto clean = controller::sanitizePresetName (name);
    const auto file = getUserPresetFile (clean);
    if (clean.isEmpty() || ! file.existsAsFile())
        return false;
    const auto root = quillo::json::parse (file.loadFileAsString());
    if (! root.isObject())
        return false;
    // All checks come before the first member changes, so a false result leaves the current state
    // intact.
    MappingMap parsed;
    if (! controller::parseMappingsArray (root["mappings"], parsed))
        return false;
    auto base = root["basedOn"].toString();
    if (base.isEmpty())
        base = "generic";
    replaceMappings (std::move (parsed));
    preset = "user:" + clean;
    basedOn = base;
    modified = false;
    settleLedOutput();
    QuilloLog::write ("[MidiAdapter] Loaded user preset: " + clean);
    return true;
}

bool MidiInputAdapter::saveAsUserPreset (const juce::String& name)
{
    const auto clean = controller::sanitizePresetName (name);
    const auto file = getUserPresetFile (clean);
    if (clean.isEmpty() || file == juce::File())
    {
        QuilloLog::write ("[MidiAdapter] Invalid user preset name: " + name);
        return false;
    }
    auto* object = new juce::DynamicObject();
    juce::var root (object);
    object->setProperty ("presetName", clean);
    object->setProperty ("basedOn", basedOn);
    object->setProperty ("mappings", controller::mappingsToJsonArray (copyMappings()));
    // `preset` and `modified` change only after a successful write, so a failed save keeps the
    // edit mark and the old preset name.
    if (controller::writeJsonThroughTemporary (file, controller::temporarySibling (file), root) != controller::WriteOutcome::written)
    {
        QuilloLog::write ("[MidiAdapter] Failed to save user preset: " + clean);
        return false;
    }
    preset = "user:" + clean;
    modified = false;
    QuilloLog::write ("[MidiAdapter] Saved user preset: " + clean);
    return true;
}

void MidiInputAdapter::startEmptyUserPreset (const juce::String& sanitizedName)
{
    // The name is taken as given, so the caller must pass it sanitised. Nothing reaches the disk
    // until a save.
    replaceMappings ({});
    preset = "user:" + sanitizedName;
    basedOn = "generic";
    modified = false;
    closeLedOutput();
    QuilloLog::write ("[MidiAdapter] Created empty user preset: " + sanitizedName);
}

juce::StringArray MidiInputAdapter::getUserPresetNames() const
{
    juce::StringArray names;
    for (const auto& file : getPresetsFolder().findChildFiles (juce::File::findFiles, false, "*.json"))
    {
        const auto name = controller::sanitizePresetName (file.getFileNameWithoutExtension());
        if (name.isNotEmpty() && ! names.contains (name))
            names.add (name);
    }
    // The stable sort keeps names that differ only in case in the order they were found.
    std::stable_sort (names.begin(), names.end(), [] (const juce::String& a, const juce::String& b) {
        return a.compareIgnoreCase (b) < 0;
    });
    return names;
}

void MidiInputAdapter::purgeUserPresetFromDeviceMap (const juce::String& name)
{
    const auto value = "user:" + name;
    for (auto it = devicePresets.begin(); it != devicePresets.end();)
        it = it->second.equalsIgnoreCase (value) ? devicePresets.erase (it) : std::next (it);
}

bool MidiInputAdapter::updatePresetJsonName (const juce::File& file, const juce::String& name)
{
    auto root = quillo::json::parse (file.loadFileAsString());
    auto* object = root.getDynamicObject();
    if (object == nullptr)
        return false;
    // `root` shares this object, so the change shows in the text written below and the file's
    // other members are kept.
    object->setProperty ("presetName", name);
    return controller::writeJsonThroughTemporary (file, controller::temporarySibling (file), root)
           == controller::WriteOutcome::written;
}
} // namespace quillo::master
