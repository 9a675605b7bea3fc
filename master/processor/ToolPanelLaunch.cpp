/*
 * Decides the launch mode from five plain flags. The processor overload only gathers these flags
 * and passes them on, so the rule stands in one place.
 */
#include "master/processor/ToolPanelLaunch.h"

#include "master/playback/BlockClock.h"
#include "master/playback/BlockStatus.h"
#include "master/processor/MasterProcessor.h"

namespace quillo::master
{
AuditionLaunchMode toolPanelLaunchMode (const ToolPanelLaunchInputs& in)
{
    // One unmet condition is enough to start at once. The host position counts only for the
    // receiver output; other outputs wait for the grid without it.
    if (! in.dawSync || ! in.hostRunningWithGrid || (in.receiverOutput && ! in.hostPositionSeen))
        return AuditionLaunchMode::Immediate;
    return in.quantiseToBeat ? AuditionLaunchMode::NextBeat : AuditionLaunchMode::NextBar;
}

AuditionLaunchMode toolPanelLaunchMode (QuilloMasterProcessor& processor)
{
    const auto& status = processor.getBlockStatus();
    auto& clock = processor.getBlockClock();
    ToolPanelLaunchInputs in;
    in.dawSync = processor.isDawSyncEnabled();
    // Relaxed loads suffice for reading the flags, as they order no other memory.
    in.hostRunningWithGrid = status.hostPlaying.load (std::memory_order_relaxed) != 0
                             && clock.launchGridValid.load (std::memory_order_relaxed) != 0;
    in.receiverOutput = processor.getUnifiedOutputMode() == QuilloMasterProcessor::UnifiedOutputMode::receiver;
    in.hostPositionSeen = clock.hostPositionSeen.load (std::memory_order_relaxed);
    in.quantiseToBeat = processor.getLaunchQuantization() == QuilloMasterProcessor::LaunchQuantization::beat;
    return toolPanelLaunchMode (in);
}
} // namespace quillo::master
