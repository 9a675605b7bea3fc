/*
 * Picks the launch mode for a tool panel's audition through early returns: Immediate unless sync,
 * host position and output mode all allow a grid launch.
 */
#include "ui/rhythm/ToolPanelLaunch.h"

#include "master/processor/MasterProcessor.h"

AuditionLaunchMode toolPanelLaunchMode (QuilloMasterProcessor& processor)
{
    if (! processor.isDawSyncEnabled())
        return AuditionLaunchMode::Immediate;

    auto& clock = processor.getBlockClock();
    const auto& transport = clock.newestHostTransport();
    // All four must hold: a playing host that gives a ppq but no last bar still yields Immediate.
    const bool usablePosition = transport.playing && ! transport.internalClock && transport.hasPpq && transport.hasLastBar;
    if (! usablePosition)
        return AuditionLaunchMode::Immediate;

    // The Receiver output needs the host position the audio thread recorded for it.
    const bool receiver = processor.getUnifiedOutputMode() == QuilloMasterProcessor::UnifiedOutputMode::receiver;
    if (receiver && ! clock.hostPositionSeen.load (std::memory_order_relaxed))
        return AuditionLaunchMode::Immediate;

    // Any setting other than beat falls to NextBar.
    return processor.getLaunchQuantization() == QuilloMasterProcessor::LaunchQuantization::beat ? AuditionLaunchMode::NextBeat
                                                                                               : AuditionLaunchMode::NextBar;
}
