#include "master/output/OutputRouting.h"

#include "app/settings/QuilloSettings.h"
#include "master/midiout/MidiOutputSink.h"
#include "master/playback/AuditionStream.h"
#include "master/playback/GridRows.h"
#include "master/playback/SessionReceivers.h"
#include "master/synth/SystemSynthEngine.h"
#include "registry/SessionRegistry.h"
#include "registry/audio/MidiStreamProducer.h"

namespace quillo::master
{
OutputRouting::OutputRouting (Owner o) : owner (std::move (o)) {}

void OutputRouting::applyUnifiedOutputMode (Mode mode, bool persist)
{
    // The settings' rule: anything above direct is direct.
    if ((int) mode > (int) Mode::direct)
        mode = Mode::direct;
    if (mode != Mode::receiver && owner.stopReceiverLocalAudition)
        owner.stopReceiverLocalAudition();

    if (mode == Mode::systemSynth)
    {
        if (! owner.sink.hasActiveDevice())
        {
            owner.synth.ensureReadyForAudition();
            owner.synth.synthResetPending = true;
            owner.synth.synthProgramsDirty = true;
        }
        owner.unifiedOutputMode = (int) Mode::systemSynth;
        const juce::ScopedLock held (owner.lock);
        auditionReceiverMissing = false;
        owner.auditionStream.auditionStreamTarget = AuditionStream::noTarget;
    }
    else
    {
        owner.sink.panic();
        owner.unifiedOutputMode = (int) mode;
        const juce::ScopedLock held (owner.lock);
        if (mode == Mode::receiver)
        {
            resolveAuditionReceiverLocked (auditionReceiverUuid);
        }
        else
        {
            auditionReceiverMissing = false;
            owner.auditionStream.auditionStreamTarget = AuditionStream::noTarget;
        }
    }

    if (persist)
    {
        QuilloSettings settings;
        auto object = settings.loadObject();
        if (auto* o = object.getDynamicObject())
        {
            o->setProperty ("unifiedOutputMode", std::min ((int) mode, 2));
            settings.writeObject (object);
        }
    }
}

void OutputRouting::resolveAuditionReceiverLocked (const juce::String& uuid)
{
    auditionReceiverUuid = uuid;
    owner.auditionStream.auditionStreamTarget = AuditionStream::noTarget;
    if (uuid.isEmpty())
    {
        auditionReceiverName.clear();
        return;
    }
    auto* registry = owner.registry ? owner.registry() : nullptr;
    if (registry == nullptr || ! registry->isMapped())
        return;
    SessionRegistry::StreamTarget target;
    if (registry->resolveMidiStreamTarget (owner.sessionId(), uuid, target) && target.slotIndex >= 0)
    {
        owner.auditionStream.auditionStreamTarget
            = registry::MidiStreamProducer::makeTargetWord (target.slotIndex, target.streamGeneration);
        auditionReceiverName = target.displayName.trim();
        auditionReceiverMissing = false;
    }
    else
    {
        auditionReceiverMissing = true;
    }
}

void OutputRouting::setAuditionReceiver (const juce::String& uuid)
{
    if (owner.registry)
        owner.registry();
    if (owner.stopReceiverLocalAudition)
        owner.stopReceiverLocalAudition();
    const juce::ScopedLock held (owner.lock);
    resolveAuditionReceiverLocked (uuid.trim());
}

void OutputRouting::refreshGridRowReceiverRoutes()
{
    std::array<bool, 4> receiver {}, gm {};
    {
        const juce::ScopedLock held (owner.lock);
        for (const auto& [uuid, route] : rowRoutes)
            if (route.row >= 0 && route.row < 4)
                receiver[(size_t) route.row] = true;
        for (size_t r = 0; r < 4; ++r)
            gm[r] = rowGmTarget[r] && ! receiver[r];
    }
    auto& rows = owner.gridRows;
    for (size_t r = 0; r < 4; ++r)
    {
        if (! lastReceiverMirror[r] && ! lastGmMirror[r] && (receiver[r] || gm[r]))
            rows.rowHostFlushPending[r] = true;
        if (lastGmMirror[r] && ! gm[r])
            rows.rowGmFlushPending[r] = true;
        lastReceiverMirror[r] = receiver[r];
        lastGmMirror[r] = gm[r];
        rows.rowReceiverMirror[r] = receiver[r];
        rows.rowGmMirror[r] = gm[r];
    }
}

void OutputRouting::setRowForReceiver (const juce::String& uuid, int row, const juce::String& name)
{
    // The registry's own route record comes with the Receiver link; this is the processor's map.
    const juce::ScopedLock held (owner.lock);
    if (row < 0)
        rowRoutes.erase (uuid);
    else
        rowRoutes[uuid] = { row, name };
}

void OutputRouting::setRowGmTarget (int row)
{
    if (row < 0 || row > 3)
        return;
    juce::StringArray routed;
    {
        const juce::ScopedLock held (owner.lock);
        for (const auto& [uuid, route] : rowRoutes)
            if (route.row == row)
            {
                if (routed.isEmpty())
                {
                    rememberedTargetUuid[(size_t) row] = uuid;
                    rememberedTargetName[(size_t) row] = route.name;
                }
                routed.add (uuid);
            }
    }
    for (const auto& uuid : routed)
        setRowForReceiver (uuid, -1);
    {
        const juce::ScopedLock held (owner.lock);
        rowGmTarget[(size_t) row] = true;
    }
    refreshGridRowReceiverRoutes();
    owner.synth.ensureReadyForAudition();
    owner.synth.synthResetPending = true;
    owner.synth.synthProgramsDirty = true;
}

void OutputRouting::setRowTarget (int row, const juce::String& uuid)
{
    if (row < 0 || row > 3)
        return;
    const auto target = uuid.trim();
    juce::StringArray others;
    {
        const juce::ScopedLock held (owner.lock);
        if (rowGmTarget[(size_t) row])
            owner.gridRows.rowGmFlushPending[(size_t) row] = true;
        rowGmTarget[(size_t) row] = false;
        rememberedTargetUuid[(size_t) row].clear();
        rememberedTargetName[(size_t) row].clear();
        for (const auto& [routedUuid, route] : rowRoutes)
            if (route.row == row && routedUuid != target)
                others.add (routedUuid);
    }
    for (const auto& other : others)
        setRowForReceiver (other, -1);
    if (target.isNotEmpty())
    {
        juce::String name;
        for (const auto& choice : getLiveReceiverChoices())
            if (choice.uuid == target)
                name = choice.name;
        setRowForReceiver (target, row, name);
    }
    refreshGridRowReceiverRoutes();
}

juce::String OutputRouting::resolveRememberedRowTarget (int row) const
{
    if (row < 0 || row > 3)
        return {};
    juce::String uuid, name;
    {
        const juce::ScopedLock held (owner.lock);
        uuid = rememberedTargetUuid[(size_t) row];
        name = rememberedTargetName[(size_t) row].trim();
    }
    const auto live = getLiveReceiverChoices();
    for (const auto& choice : live)
        if (uuid.isNotEmpty() && choice.uuid == uuid)
            return choice.uuid;
    if (name.isEmpty())
        return {};
    juce::String match;
    int matches = 0;
    for (const auto& choice : live)
        if (choice.name.trim() == name)
        {
            match = choice.uuid;
            ++matches;
        }
    return matches == 1 ? match : juce::String();
}

std::vector<OutputRouting::ReceiverChoice> OutputRouting::getLiveReceiverChoices() const
{
    std::vector<ReceiverChoice> choices;
    auto* registry = owner.registry ? owner.registry() : nullptr;
    if (registry == nullptr || ! registry->isMapped())
        return choices;
    for (const auto& info : getReceiversForSession (*registry, owner.sessionId()))
        choices.push_back ({ info.uuid, info.name });
    return choices;
}

void OutputRouting::clearMidiOutputDevice()
{
    owner.sink.selectDevice ({}, {});
    owner.sink.persistSelection();
}
} // namespace quillo::master
