/*
 * Keeps the selected browser file staged in the audition port while the host is stopped, so that
 * the host's start can commit it. The repeated step is maintain(): while the arm is not consumed
 * it refreshes it, which stages, keeps or drops the clip. onCommitArmedAudition() marks the arm
 * consumed, and maintain() then waits until the host has stopped and the audition is idle before
 * it stages again. The shared state is arm, and it counts as held only while the port still
 * reports the same armed id.
 */
#include "ui/shell/audition/TransportStartArm.h"

#include "app/log/QuilloLog.h"
#include "core/audition/TransformChain.h"
#include "master/playback/TransportFollow.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/FileSelection.h"
#include "ui/session/OutputPort.h"
#include "ui/session/WindowContext.h"

namespace
{
const juce::String armLog = "[REC-DIAG][BROWSER-ARM] ";
}

namespace quillo::ui
{
TransportStartStaging::TransportStartStaging (WindowContext& context, const FileSelection& selectionToRead,
                                              std::function<TransformChain()> transform)
    : audition (context.audition), output (context.output), lifetime (context.lifetime), selection (selectionToRead),
      activeTransform (std::move (transform))
{
}

bool TransportStartStaging::followsBrowser() const
{
    return output.isDawSyncEnabled() && output.isAutoFollowDAWTransport()
           && output.getAutoFollowTarget() == quillo::master::AutoFollowTarget::Browser;
}

void TransportStartStaging::refreshAuditionTransportStartArm()
{
    // Works as one pass over the current settings: it drops the arm when a condition fails, leaves
    // it when nothing changed, and otherwise stages anew.
    const auto id = selection.fileId();
    if (id <= 0)
    {
        clearAuditionTransportStartArm();
        return;
    }
    // Without a play head there is no host timeline: the internal clock runs.
    const bool conditions = audition.hasHostTimeline() && followsBrowser() && ! audition.isHostPlaying() && ! audition.isClipSounding();
    if (! conditions)
    {
        clearAuditionTransportStartArm();
        return;
    }

    const auto& region = selection.loopRegion();
    TransportStartArm::Key key;
    key.revision = selection.previewRevision();
    key.speed = audition.getAuditionSpeed();
    key.auditionLoop = audition.isAuditionLooping();
    key.regionActive = region.active;
    key.regionStart = region.start;
    key.regionEnd = region.end;
    key.launchQuantization = output.getLaunchQuantization();

    // When the port no longer holds our id, this block is skipped and the file is staged at once,
    // without waiting for a second refresh.
    if (arm.armDbId == id && arm.armDbId > 0 && ! arm.armConsumed && audition.getArmedAuditionId() == arm.armDbId)
    {
        if (key == arm.staged)
            return;
        // With speed 1.0 staged, a drag over 1.1 to 1.2 is only noted at each refresh; the next
        // refresh that still reads 1.2 re-stages.
        if (key != arm.lastSeen)
        {
            arm.lastSeen = key;
            return;
        }
        QuilloLog::write (armLog + "restageStale dbId=" + juce::String (id));
    }
    clearAuditionTransportStartArm();

    audition.setBrowserLoopRegion (key.regionActive, key.regionStart, key.regionEnd);
    audition.publishLibraryAudition (id, activeTransform(), 0.0, true, AuditionLaunchMode::TransportStart, false, false, false);
    // Success is judged by reading the armed id back. After a failure arm stays empty, so the next
    // refresh tries again.
    if (audition.getArmedAuditionId() == id)
        QuilloLog::write (audition.autoFollowLogPrefix() + "Pre-staged audition dbId=" + juce::String (id));
    if (id >= 1 && audition.getArmedAuditionId() == id)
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

void TransportStartStaging::clearAuditionTransportStartArm()
{
    // The id is read before reset() wipes it. A clip that already sounds, was consumed or was
    // replaced in the port is not stopped here.
    const auto id = arm.armDbId;
    const bool silent = id >= 1 && ! arm.armConsumed && id == audition.getArmedAuditionId() && ! audition.isClipSounding();
    arm.reset();
    if (! silent)
        return;
    QuilloLog::write (armLog + "clearSilent dbId=" + juce::String (id));
    audition.stopAudition();
}

bool TransportStartStaging::onCommitArmedAudition()
{
    if (audition.isShuttingDown() || lifetime->load() || arm.armDbId <= 0 || arm.armConsumed)
        return false;
    bool committed = false;
    if (audition.getArmedAuditionId() > 0)
    {
        if (followsBrowser())
        {
            const auto staged = audition.commitTransportStartArm();
            QuilloLog::write (audition.autoFollowLogPrefix() + "Committed pre-armed audition dbId=" + juce::String (staged));
            committed = true;
        }
        else
        {
            audition.stopAudition();
        }
    }
    // Set even when nothing was committed, so maintain() does not re-stage before the audition has
    // gone idle.
    arm.armConsumed = true;
    QuilloLog::write (armLog + "commit dbId=" + juce::String (arm.armDbId) + " result=" + (committed ? "1" : "0"));
    return committed;
}

void TransportStartStaging::maintain()
{
    if (audition.isHostPlaying())
        return;
    if (! arm.armConsumed)
    {
        refreshAuditionTransportStartArm();
        return;
    }
    if (arm.armDbId <= 0)
        return;
    const auto state = audition.getAuditionState();
    if (state.active || state.launchArmed)
        return;
    arm.armDbId = -1;
    arm.armConsumed = false;
    QuilloLog::write (armLog + "ownershipResetAfterStop");
    refreshAuditionTransportStartArm();
}
} // namespace quillo::ui
