/*
 * Keeps the selected file staged while the host is stopped and hands it over when the host starts.
 * maintainTransportStartArm drives the refreshing, and onCommitArmedAudition consumes the arm
 * once. Two records must agree for an arm to count: the window's transportArm and the audition
 * controller's armedAuditionDbId. After a commit the arm stays consumed until the audition has
 * ended, and only then is a file staged again.
 */
#include "ui/editor/BrowseEditor.h"

#include "app/log/QuilloLog.h"
#include "core/audition/AuditionEngine.h"
#include "core/audition/TransformChain.h"
#include "master/audition/AuditionController.h"
#include "master/playback/BlockClock.h"
#include "master/processor/MasterProcessor.h"
#include "ui/inspector/SelectedFileModel.h"

// With DAW sync and the browser as the auto-follow target, the selected file waits
// in the processor (staged) while the host is stopped, so the host's play starts it
// on its first beat. The arm follows the selection and every setting the clip was
// built with; a changed setting re-stages once it held for two refreshes.
// Message thread only.

namespace
{
const juce::String armLog = "[REC-DIAG][BROWSER-ARM] ";
}

void QuilloBrowseEditor::refreshAuditionTransportStartArm()
{
    const auto id = live.selectedFileId;
    if (id <= 0)
    {
        clearAuditionTransportStartArm();
        return;
    }
    auto& clock = processorRef.getBlockClock();
    const auto& host = clock.newestHostTransport();
    // Without a play head there is no host timeline: the internal clock runs.
    const bool hostTimeline = clock.hostPositionSeen.load();
    // All of these must hold at once; losing one, such as DAW sync being switched off or something
    // starting to sound, withdraws the arm.
    const bool conditions = hostTimeline && processorRef.isDawSyncEnabled() && processorRef.isAutoFollowDAWTransport()
                            && processorRef.getAutoFollowTarget() == QuilloMasterProcessor::AutoFollowTarget::Browser && ! host.playing
                            && ! processorRef.getAuditionEngine().getState().sounding;
    if (! conditions)
    {
        clearAuditionTransportStartArm();
        return;
    }

    auto& audition = processorRef.getAuditionController();
    quillo::ui::TransportStartArm::Key key;
    // Without a selected-file model the key falls back to revision 0 and an inactive region over
    // the whole clip, 0.0 to 1.0.
    key.revision = selectedFile != nullptr ? selectedFile->previewRevision : 0;
    key.speed = processorRef.getAuditionSpeed();
    key.auditionLoop = audition.auditionLoop;
    key.regionActive = selectedFile != nullptr && selectedFile->selectedLoopActive;
    key.regionStart = selectedFile != nullptr ? selectedFile->selectedLoopStart : 0.0;
    key.regionEnd = selectedFile != nullptr ? selectedFile->selectedLoopEnd : 1.0;
    key.launchQuantization = (int) processorRef.getLaunchQuantization();

    auto& arm = transportArm;
    // The arm is kept only if the controller still holds the same file. If another audition took
    // its place, the code goes on to stage again without waiting.
    if (arm.armDbId == id && arm.armDbId > 0 && ! arm.armConsumed && audition.armedAuditionDbId == arm.armDbId)
    {
        if (key == arm.staged)
            return;
        // Staged at speed 1.0 and now at 1.5, the first refresh only notes 1.5 and the second
        // stages it. If the speed has moved on to 1.6 by then, the wait starts over, so a dragged
        // control does not rebuild the clip on each refresh.
        if (key != arm.lastSeen)
        {
            arm.lastSeen = key;
            return;
        }
        QuilloLog::write (armLog + "restageStale dbId=" + juce::String (id));
    }
    clearAuditionTransportStartArm();

    // The region is set before publishing, from the same key that is stored below, so the key
    // describes what was staged.
    audition.setBrowserLoopRegion (key.regionActive, key.regionStart, key.regionEnd);
    processorRef.publishLibraryAudition (id, activeTransform(), 0.0, true, AuditionLaunchMode::TransportStart, false, false, false);
    if (audition.armedAuditionDbId == id)
        QuilloLog::write (processorRef.autoFollowLogPrefix() + "Pre-staged audition dbId=" + juce::String (id));
    // The controller's id shows whether staging worked. After a failure the arm stays reset, so
    // the next refresh tries again.
    if (id >= 1 && audition.armedAuditionDbId == id)
    {
        arm.armDbId = id;
        arm.armConsumed = false;
        arm.staged = arm.lastSeen = key;
        QuilloLog::write (armLog + "staged dbId=" + juce::String (id));
    }
    else
    {
        QuilloLog::write (armLog + "stageFailed dbId=" + juce::String (id));
    }
}

void QuilloBrowseEditor::clearAuditionTransportStartArm()
{
    auto& arm = transportArm;
    const auto id = arm.armDbId;
    // Worked out before the reset, which wipes the id it depends on. The processor is stopped only
    // if it still holds this unconsumed arm and nothing sounds, so another audition is not cut
    // off.
    const bool silent = id >= 1 && ! arm.armConsumed && id == processorRef.getAuditionController().armedAuditionDbId
                        && ! processorRef.getAuditionEngine().getState().sounding;
    arm.reset();
    if (! silent)
        return;
    QuilloLog::write (armLog + "clearSilent dbId=" + juce::String (id));
    processorRef.stopAudition();
}

bool QuilloBrowseEditor::onCommitArmedAudition()
{
    auto& arm = transportArm;
    if (processorRef.shutdownFlagShare()->load() || closedFlag->load() || arm.armDbId <= 0 || arm.armConsumed)
        return false;
    bool committed = false;
    auto& audition = processorRef.getAuditionController();
    if (audition.armedAuditionDbId > 0)
    {
        // Sync, auto-follow or its target may have changed since the staging, so they are checked
        // again; if they no longer fit, the staged clip is stopped instead of started.
        if (processorRef.isDawSyncEnabled() && processorRef.isAutoFollowDAWTransport()
            && processorRef.getAutoFollowTarget() == QuilloMasterProcessor::AutoFollowTarget::Browser)
        {
            const auto staged = audition.commitTransportStartArm();
            QuilloLog::write (processorRef.autoFollowLogPrefix() + "Committed pre-armed audition dbId=" + juce::String (staged));
            committed = true;
        }
        else
        {
            processorRef.stopAudition();
        }
    }
    // Consumed even when nothing was committed, so a second call for the same arm returns false at
    // the top.
    arm.armConsumed = true;
    QuilloLog::write (armLog + "commit dbId=" + juce::String (arm.armDbId) + " result=" + (committed ? "1" : "0"));
    return committed;
}

void QuilloBrowseEditor::maintainTransportStartArm()
{
    if (processorRef.getBlockClock().newestHostTransport().playing)
        return;
    auto& arm = transportArm;
    if (! arm.armConsumed)
    {
        refreshAuditionTransportStartArm();
        return;
    }
    if (arm.armDbId <= 0)
        return;
    const auto state = processorRef.getAuditionState();
    // The consumed arm blocks new staging while its audition is active or waiting to launch.
    if (state.active || state.launchArmed)
        return;
    // Clearing the id makes the refresh below skip the comparison with the old staged key and
    // stage anew.
    arm.armDbId = -1;
    arm.armConsumed = false;
    QuilloLog::write (armLog + "ownershipResetAfterStop");
    refreshAuditionTransportStartArm();
}
