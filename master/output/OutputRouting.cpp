/*
 * Applies output choices in short sequences that quiet what was sounding, store the new mode or
 * target and ready the synthesiser where it takes over. Audition Receiver changes are made inside
 * the processor lock, while stopping a Receiver's own audition, raising the registry and writing
 * settings happen outside it. The audio thread learns of a change through the mode word and the
 * synthesiser's flags, so the order of those stores matters.
 */
#include "master/output/OutputRouting.h"

#include "app/settings/QuilloSettings.h"
#include "master/midiout/MidiOutputSink.h"
#include "master/routing/AuditionReceiverLink.h"
#include "master/routing/ReceiverRoutes.h"
#include "master/synth/SystemSynthEngine.h"

namespace quillo::master
{
OutputRouting::OutputRouting (Owner o) : owner (std::move (o)) {}

void OutputRouting::clearAuditionTargetLocked()
{
    owner.link.auditionReceiverMissing = false;
    owner.link.clearAuditionStreamTarget();
}

void OutputRouting::applyUnifiedOutputMode (Mode mode, bool persist)
{
    // The settings' rule: anything above direct is direct.
    if ((int) mode > (int) Mode::direct)
        mode = Mode::direct;
    if (mode != Mode::receiver)
        owner.link.stopReceiverLocalAudition();

    if (mode == Mode::systemSynth)
    {
        // An active MIDI device leaves the synthesiser alone. Without one, the synthesiser is made
        // ready and its flags are raised before the mode word names it, so they are already set
        // when the new mode is seen.
        if (! owner.sink.hasActiveDevice())
        {
            owner.synth.ensureReadyForAudition();
            owner.synth.synthResetPending = true;
            owner.synth.synthProgramsDirty = true;
        }
        owner.unifiedOutputMode = (int) Mode::systemSynth;
        const juce::ScopedLock held (owner.lock);
        clearAuditionTargetLocked();
    }
    else
    {
        owner.sink.panic();
        owner.unifiedOutputMode = (int) mode;
        const juce::ScopedLock held (owner.lock);
        if (mode == Mode::receiver)
            owner.link.resolveAuditionReceiverLocked (owner.link.auditionReceiverUuid);
        else
            clearAuditionTargetLocked();
    }

    if (persist)
    {
        // The whole object is loaded, changed and written back, so the other settings survive. If
        // it is not an object nothing is saved, but the mode still applies.
        QuilloSettings settings;
        auto object = settings.loadObject();
        if (auto* o = object.getDynamicObject())
        {
            o->setProperty ("unifiedOutputMode", std::min ((int) mode, 2));
            settings.writeObject (object);
        }
    }
}

void OutputRouting::setAuditionReceiver (const juce::String& uuid)
{
    if (owner.ensureRegistry)
        owner.ensureRegistry();
    owner.link.stopReceiverLocalAudition();
    const juce::ScopedLock held (owner.lock);
    owner.link.resolveAuditionReceiverLocked (uuid.trim());
}

bool OutputRouting::selectLiveAuditionReceiver (const juce::String& uuid)
{
    if (owner.ensureRegistry)
        owner.ensureRegistry();
    const auto trimmed = uuid.trim();
    if (trimmed.isEmpty())
    {
        owner.link.stopReceiverLocalAudition();
        const juce::ScopedLock held (owner.lock);
        owner.link.resolveAuditionReceiverLocked ({});
        clearAuditionTargetLocked();
        return true;
    }
    {
        // A Receiver that is not live must not stop the one playing.
        const juce::ScopedLock held (owner.lock);
        if (! owner.link.isLiveReceiverLocked (trimmed))
            return false;
    }
    // The lock was let go for this stop, so the Receiver may have gone since the check; the caller
    // gets the bind's own result.
    owner.link.stopReceiverLocalAudition();
    const juce::ScopedLock held (owner.lock);
    return owner.link.bindLiveAuditionReceiverLocked (trimmed);
}

void OutputRouting::setRowGmTarget (int row)
{
    if (row < 0 || row >= ReceiverRoutes::numGridRows)
        return;
    // Uuids are gathered under the lock and the routes cleared after it is released. With
    // Receivers A and B on row 2, A becomes the remembered target and both go to row -1; with none
    // routed, the remembered target stays as it was.
    juce::StringArray routed;
    {
        const juce::ScopedLock held (owner.lock);
        // In uuid order: the first Receiver of the row is the one it gets back.
        for (const auto& [uuid, route] : owner.routes.copyRoutes())
            if (route.row == row)
            {
                if (routed.isEmpty())
                    owner.routes.setRememberedTarget (row, uuid, route.name);
                routed.add (uuid);
            }
    }
    for (const auto& uuid : routed)
        owner.routes.setRowForReceiver (uuid, -1);
    owner.routes.setRowGmTarget (row, true);
    owner.synth.ensureReadyForAudition();
    owner.synth.synthResetPending = true;
    owner.synth.synthProgramsDirty = true;
}

// Tries the remembered uuid among the live Receivers first, so one that was renamed is still
// found, and falls back to the trimmed name. A row out of range gives an empty string, as does an
// empty name when no uuid matched.
juce::String OutputRouting::resolveRememberedRowTarget (int row) const
{
    if (row < 0 || row >= ReceiverRoutes::numGridRows)
        return {};
    const auto remembered = owner.routes.rowTarget (row);
    const auto name = remembered.rememberedTargetName.trim();
    const auto live = owner.routes.getLiveReceiverChoices();
    for (const auto& choice : live)
        if (remembered.rememberedTargetUuid.isNotEmpty() && choice.uuid == remembered.rememberedTargetUuid)
            return choice.uuid;
    return name.isEmpty() ? juce::String() : uniqueReceiverNamed (live, name);
}

void OutputRouting::clearMidiOutputDevice()
{
    owner.sink.selectDevice ({}, {});
    owner.sink.persistSelection();
}
} // namespace quillo::master
