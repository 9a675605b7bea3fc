/*
 * Maps the audition's launch timing to a mode: a Receiver output also needs the host playing,
 * otherwise sync and a valid grid suffice.
 */
#include "ui/notes/BrowserLaunchMode.h"

#include "ui/session/AuditionPort.h"

AuditionLaunchMode browserAuditionLaunchMode (const quillo::ui::AuditionPort& audition)
{
    const auto timing = audition.getLaunchTiming();
    if ((! timing.receiverOutput || timing.hostPlaying) && timing.dawSyncEnabled && timing.launchGridValid)
        return timing.quantizesToBeat ? AuditionLaunchMode::NextBeat : AuditionLaunchMode::NextBar;
    return AuditionLaunchMode::Immediate;
}
