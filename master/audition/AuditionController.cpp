/*
 * Turns a request to hear a MIDI file into a clip for the audition engine, either from a path
 * (auditionFile) or from a library record (publishLibraryAudition). Both build the clip, settle
 * its start, instrument and program overrides, and only then move it into the engine, so whatever
 * the clip carries must be written before that. A library clip that waits for the host transport
 * without counting as a play yet is noted in the armed fields, and commitTransportStartArm counts
 * it later. stopAudition resets the file path, the arm and the overrides before it stops the
 * engine.
 */
#include "master/audition/AuditionController.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "app/usage/UsageMetrics.h"
#include "core/audition/AuditionEngine.h"
#include "library/browse/FileRecordReads.h"
#include "library/db/QuilloDatabase.h"
#include "master/playback/AuditionStream.h"
#include "master/playback/BlockClock.h"
#include "master/synth/SystemSynthEngine.h"

#include <juce_events/juce_events.h>

namespace quillo::master
{
namespace
{
constexpr int modeSystemSynth = 0, modeReceiver = 1, modeDirect = 2;
// The setting's value 0, a bar, has no constant here: snapToLaunchGrid uses the bar grid for
// whatever is not quantizeBeat, quantizeSong included.
constexpr int quantizeBeat = 1, quantizeSong = 2;

bool isPlayableFile (const juce::File& file, const juce::String& path)
{
    return path.isNotEmpty() && file.existsAsFile();
}
} // namespace

// The output's name becomes part of the event's name, so "gm" is dispatched as "file.play.gm".
void dispatchAccountedPlay (const juce::String& outputName, const juce::String& fileName, int64_t dbId, int receiverCount)
{
    ActivityEvent event;
    event.category = ActivityCategory::Playback;
    event.name = "file.play." + outputName;
    event.message = "Played file";
    event.details.set ("name", fileName);
    event.details.set ("dbId", juce::String (dbId));
    QuilloActivity::dispatch (event);
    UsageMetrics::reportOutputSnapshot (outputName, receiverCount);
}

AuditionController::AuditionController (Owner o) : owner (std::move (o)) {}

bool AuditionController::outputIsInternalSynth() const noexcept { return owner.unifiedOutputMode.load() == modeSystemSynth; }
bool AuditionController::outputIsReceiver() const noexcept { return owner.unifiedOutputMode.load() == modeReceiver; }

// Works in quarter notes. The step follows the quantisation setting, not the clip's launch mode,
// and without a host time signature it is 1.0 for a beat and 4.0 for a bar, as in 4/4.
void AuditionController::snapToLaunchGrid (AuditionClip& clip)
{
    const auto& snapshot = owner.clock.newestHostTransport();
    const bool beatGrid = owner.launchQuantization.load() == quantizeBeat;
    double grid = beatGrid ? 1.0 : 4.0;
    if (snapshot.hasTimeSignature)
    {
        // In 6/8 a beat is 4 / 8 = 0.5 quarter notes and a bar is 6 * 4 / 8 = 3.0. A denominator
        // below 2 counts as 1, which also keeps a zero from being divided by.
        const double den = snapshot.denominator < 2 ? 1.0 : (double) snapshot.denominator;
        grid = beatGrid ? 4.0 / den : snapshot.numerator * 4.0 / den;
    }
    clip.startNorm = AuditionEngine::snapNormToLaunchGrid (clip.startNorm, clip.lengthBeats, grid);
}

// Callers pass the start as it was before snapping. The exact test against 0.0 then accepts just a
// clip requested from its beginning, and not a later start that the grid moved to 0.
bool AuditionController::songAligned (bool resumeInPlace, AuditionLaunchMode mode, double startNorm) const noexcept
{
    return ! resumeInPlace && owner.launchQuantization.load() == quantizeSong
           && (mode == AuditionLaunchMode::NextBar || mode == AuditionLaunchMode::TransportStart) && startNorm == 0.0;
}

void AuditionController::readyInternalSynth()
{
    // drainDiagnostics logs this count as the blocks the clock was held at clip start, so a count
    // left from an earlier clip must not remain.
    owner.warmupHeldBlocks = 0;
    owner.synth.ensureReadyForAudition();
    owner.synth.synthResetPending = true;
    owner.synth.synthProgramsDirty = true;
}

void AuditionController::clearTransportStartArm()
{
    armedAuditionDbId = -1;
    armedAuditionName.clear();
    armedAuditionSilent = false;
}

int64_t AuditionController::commitTransportStartArm()
{
    // Both are copied first because clearTransportStartArm wipes them. Clearing before the
    // callbacks run also means that a second commit finds nothing staged and cannot count the play
    // twice.
    const auto staged = armedAuditionDbId;
    const auto name = armedAuditionName;
    if (staged <= 0)
        return -1;
    clearTransportStartArm();
    if (owner.trackPlayback)
        owner.trackPlayback (staged);
    dispatchAccountedPlay (accountedOutputName(), name, staged, owner.connectedReceivers ? owner.connectedReceivers() : 0);
    return staged;
}

juce::String AuditionController::accountedOutputName() const
{
    // In any mode but the synthesiser and direct output, the name tells whether the stream has a
    // target at this moment, so a play that no Receiver takes is counted apart as "receiver_none".
    const int mode = owner.unifiedOutputMode.load();
    return mode == modeSystemSynth ? "gm"
           : mode == modeDirect    ? "direct"
           : owner.auditionStream.auditionStreamTarget.load() != AuditionStream::noTarget ? "receiver"
                                                                                       : "receiver_none";
}

void AuditionController::setBrowserLoopRegion (bool active, double start, double end)
{
    if (! active)
    {
        browserLoopRegion = {};
        owner.engine.clearLoopRegion();
        return;
    }
    // An empty or reversed region is kept but not enabled: 0.25 to 0.75 loops, 0.5 to 0.5 does
    // not.
    browserLoopRegion = { start, end, end > start };
    owner.engine.setLoopRegion (start, end);
}

bool AuditionController::isInDrumFolder (const juce::String& path) const
{
    return AutoInstrument::isInDrumFolder (path, owner.drumFolderPaths ? owner.drumFolderPaths() : juce::StringArray());
}

// Gathers the current settings and what is known of the file, and leaves the decision to
// AutoInstrument. The clip is not changed here: callers apply the choice themselves, unless it is
// nothing.
AutoInstrument::Choice AuditionController::resolveAutoInstrumentForClip (const AuditionClip& clip,
                                                                         const juce::String& classification,
                                                                         const juce::String& path,
                                                                         const juce::String& collection) const
{
    AutoInstrument::Inputs in;
    in.internalSynth = outputIsInternalSynth();
    in.drumsOnChannel10 = owner.auditionDrumsOnChannel10.load();
    in.gmDrumsChosen = auditionGmDrums.load();
    in.gmInstrument = auditionGmInstrument;
    in.collection = collection;
    in.classification = classification;
    in.fileName = juce::File (path).getFileNameWithoutExtension();
    in.inDrumFolder = isInDrumFolder (path);
    return AutoInstrument::resolveForClip (in, clip);
}

void AuditionController::auditionFile (const juce::File& file, const TransformChain& chain, double startNorm,
                                       const std::array<int, 16>* channelPrograms, const LoopRegion* loopRegion,
                                       bool matchDisplayAxis, AuditionLaunchMode launchMode, double fileBpm,
                                       bool resumeInPlace, int forceChannel, const juce::String* autoInstrumentType)
{
    // Refusals up to the building of the clip return without touching the engine, so whatever is
    // playing goes on.
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        QuilloLog::write ("Audition skipped: not on message thread");
        return;
    }
    const auto path = file.getFullPathName();
    if (! isPlayableFile (file, path))
    {
        QuilloLog::write ("Audition skipped: file missing at " + path);
        return;
    }

    // -1 means no program for that channel. The caller's programs are passed over while GM drums
    // are chosen, so all sixteen stay -1 then.
    std::array<int, 16> programs;
    programs.fill (-1);
    if (channelPrograms != nullptr && ! auditionGmDrums.load())
        programs = *channelPrograms;
    // A negative tempo means that the caller has none, and the selected file's is used; 0 is taken
    // as given.
    auditionFileTempo = fileBpm >= 0.0 ? fileBpm : selectedFileTempo;

    // The id -1 marks a clip that is not from the library: getAuditionState reports
    // fileAuditionPath for a sounding clip whose id is negative.
    auto clip = AuditionEngine::buildClipFromFile (path, chain, -1, startNorm, &programs, matchDisplayAxis);
    if (clip == nullptr)
    {
        QuilloLog::write ("Audition skipped: no playable events in " + file.getFileName());
        // Unlike the refusals above, a file without playable events also ends the audition before
        // it, so the old clip does not play on under the new selection.
        stopAudition();
        return;
    }

    // A forced channel takes precedence, and the automatic choice is then not even resolved.
    // Without either, the events keep the channels they were built with.
    if (forceChannel > 0)
    {
        AuditionEngine::forceEventsToChannel (clip->events, forceChannel);
    }
    else if (autoInstrumentType != nullptr)
    {
        const auto choice = resolveAutoInstrumentForClip (*clip, *autoInstrumentType, path, {});
        if (! choice.isNothing())
        {
            AutoInstrument::applyToClip (*clip, choice);
            QuilloLog::write ("[AutoDrums] file "
                              + (choice.drums ? juce::String ("routed to drum channel")
                                              : "set to GM program " + juce::String (choice.program))
                              + ": " + file.getFileName() + " type=" + *autoInstrumentType);
        }
    }

    // A Receiver that the Doruvu streams to starts at once: the Doruvu's grid is not its host's.
    const auto mode = outputIsReceiver() ? AuditionLaunchMode::Immediate : launchMode;
    // Kept before the snap because songAligned below must judge the start that was asked for. The
    // snap tests the adjusted mode, so a clip for a Receiver, always Immediate here, keeps its
    // exact start.
    const double requestedStart = clip->startNorm;
    if (mode == AuditionLaunchMode::NextBeat || mode == AuditionLaunchMode::NextBar)
        snapToLaunchGrid (*clip);
    if (outputIsInternalSynth())
        readyInternalSynth();

    // Brings each program into -1 to 127: 200 becomes 127, -5 becomes -1 and 40 stays 40.
    std::array<int, 16> overrides;
    for (size_t c = 0; c < 16; ++c)
        overrides[c] = programs[c] > 127 ? 127 : (programs[c] < 0 ? -1 : programs[c]);
    owner.synth.setChannelProgramOverrides (overrides);

    // A null region leaves the engine's present loop as it is; a region that is given but not
    // enabled removes it.
    if (loopRegion != nullptr)
    {
        if (loopRegion->enabled)
            owner.engine.setLoopRegion (loopRegion->start, loopRegion->end);
        else
            owner.engine.clearLoopRegion();
    }
    fileAuditionPath = path;
    fileAuditionDbId = -1;
    clip->launchMode = mode;
    clip->resumeInPlace = resumeInPlace;
    clip->alignToSongPosition = songAligned (resumeInPlace, mode, requestedStart);

    // A library clip staged earlier is replaced by this file, so a later transport start must not
    // count it as a play.
    clearTransportStartArm();
    if (owner.stopReceiverLocalAudition)
        owner.stopReceiverLocalAudition();
    // The clip is moved away here, so its launch fields have to be set above.
    owner.engine.playClip (std::move (clip));
}

void AuditionController::publishLibraryAudition (int64_t dbId, const TransformChain& chain, double startNorm,
                                                 bool matchDisplayAxis, AuditionLaunchMode launchMode, bool countAsPlay,
                                                 bool recordPlayback, bool resumeInPlace)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        QuilloLog::write ("Audition skipped: not on message thread");
        return;
    }
    auto* db = owner.database ? owner.database() : nullptr;
    if (db == nullptr || ! db->isOpen())
    {
        QuilloLog::write ("Audition skipped: database not ready");
        return;
    }
    const auto record = FileRecordReads::getMidiFileById (*db, dbId);
    if (! record.found)
    {
        QuilloLog::write ("Audition skipped: db id not found " + juce::String (dbId));
        return;
    }
    // juce::File expects an absolute path. A relative one from the record becomes an empty file
    // instead, which isPlayableFile refuses.
    const juce::File file (juce::File::isAbsolutePath (record.filePath) ? record.filePath : juce::String());
    if (! isPlayableFile (file, record.filePath))
    {
        QuilloLog::write ("Audition skipped: file missing for db id " + juce::String (dbId) + " at " + record.filePath);
        return;
    }
    auditionFileTempo = record.tempo > 0 ? (double) record.tempo : 0.0;

    // No channel programs are passed for a library file: its instrument comes from the automatic
    // choice below or from the file's own events.
    auto clip = AuditionEngine::buildClipFromFile (record.filePath, chain, dbId, startNorm, nullptr, matchDisplayAxis);
    if (clip == nullptr)
    {
        QuilloLog::write ("Audition skipped: no playable events in " + record.fileName);
        stopAudition();
        return;
    }
    const double requestedStart = clip->startNorm;
    if (launchMode == AuditionLaunchMode::NextBeat || launchMode == AuditionLaunchMode::NextBar)
        snapToLaunchGrid (*clip);

    const auto collection = owner.browsedCollection ? owner.browsedCollection() : juce::String();
    const auto choice = resolveAutoInstrumentForClip (*clip, record.midiClassification, record.filePath, collection);
    if (! choice.isNothing())
    {
        AutoInstrument::applyToClip (*clip, choice);
        QuilloLog::write ("[AutoDrums] library file "
                          + (choice.drums ? juce::String ("routed to drum channel")
                                          : "set to GM program " + juce::String (choice.program))
                          + ": " + record.fileName + " type=" + record.midiClassification
                          + " collection=" + (collection.isEmpty() ? juce::String ("-") : collection));
    }

    if (outputIsInternalSynth())
        readyInternalSynth();
    // Removes overrides that an earlier auditionFile may have left, which would otherwise replace
    // this clip's own programs.
    std::array<int, 16> none;
    none.fill (-1);
    owner.synth.setChannelProgramOverrides (none);

    fileAuditionPath.clear();
    fileAuditionDbId = -1;
    clip->launchMode = launchMode;
    clip->resumeInPlace = resumeInPlace;
    clip->alignToSongPosition = songAligned (resumeInPlace, launchMode, requestedStart);

    const bool quantised = launchMode == AuditionLaunchMode::NextBeat || launchMode == AuditionLaunchMode::NextBar;
    // The Receiver is asked to play the clip itself in two cases: a beat or bar launch while sync
    // is on and the host plays, or a wait for the transport that does not count as a play yet.
    const bool stageLocally = outputIsReceiver()
                              && ((quantised && owner.dawSyncEnabled.load() && owner.hostPlayingWord.load() != 0)
                                  || (launchMode == AuditionLaunchMode::TransportStart && ! countAsPlay));
    // Staging reads the clip, so it has to come before the move into the engine. When it is not
    // tried or is refused, a local audition still running on the Receiver is stopped instead.
    const bool staged = stageLocally && owner.stageReceiverLocalAudition
                        && owner.stageReceiverLocalAudition (*clip, owner.receiverLocalAudition.load());
    if (! staged && owner.stopReceiverLocalAudition)
        owner.stopReceiverLocalAudition();

    // The engine gets the clip whether or not the Receiver staged it.
    owner.engine.playClip (std::move (clip));

    clearTransportStartArm();
    // Has to follow clearTransportStartArm, which resets this flag together with the armed id and
    // name.
    armedAuditionSilent = launchMode == AuditionLaunchMode::TransportStart && ! countAsPlay;

    // A counted play is reported at once, even with a transport launch, and recordPlayback governs
    // just the tracking. An uncounted transport launch is armed for commitTransportStartArm; other
    // uncounted launches leave no trace.
    if (countAsPlay)
    {
        if (recordPlayback && dbId > 0 && owner.trackPlayback)
            owner.trackPlayback (dbId);
        dispatchAccountedPlay (accountedOutputName(), record.fileName, dbId, owner.connectedReceivers ? owner.connectedReceivers() : 0);
    }
    else if (launchMode == AuditionLaunchMode::TransportStart)
    {
        armedAuditionDbId = dbId;
        armedAuditionName = record.fileName;
    }
}

void AuditionController::stopAudition()
{
    if (owner.stopReceiverLocalAudition)
        owner.stopReceiverLocalAudition();
    fileAuditionPath.clear();
    fileAuditionDbId = -1;
    clearTransportStartArm();
    std::array<int, 16> none;
    none.fill (-1);
    owner.synth.setChannelProgramOverrides (none);

    // Read before the engine stops, since afterwards it could no longer tell whether there was
    // anything to report. Stopping while idle still resets everything but dispatches no event.
    const bool wasPlaying = owner.engine.getState().playing;
    owner.auditionStreamFlushRequested = true;
    owner.engine.stop();
    if (wasPlaying)
    {
        ActivityEvent event;
        event.category = ActivityCategory::Playback;
        event.name = "file.stop";
        event.message = "Stopped playback";
        QuilloActivity::dispatch (event);
    }
}

// A custom tempo counts just for the internal synthesiser and is not scaled by the speed: 90 stays
// 90. Otherwise a host at 100 with speed 1.5 gives 150, and with no host tempo known a speed of
// 0.5 gives 120 * 0.5 = 60.
double AuditionController::getEffectiveAuditionBpm() const
{
    const double last = owner.clock.lastHostBpm.load();
    const double host = last > 0.0 ? last : 120.0;
    if (outputIsInternalSynth() && owner.customInternalGmBpm.load() > 0.0)
        return owner.customInternalGmBpm.load();
    return host * owner.auditionSpeed.load();
}

// Repeats the tests of getEffectiveAuditionBpm in the same order, so a change to one needs the
// same change in the other. "default" stands for the 120 used when no host tempo is known.
const char* AuditionController::getAuditionTempoSource() const
{
    if (outputIsInternalSynth() && owner.customInternalGmBpm.load() > 0.0)
        return "custom";
    return owner.clock.lastHostBpm.load() > 0.0 ? "host" : "default";
}
} // namespace quillo::master
