#include "ui/notes/BrowserLaunchMode.h"

#include "master/playback/BlockClock.h"
#include "master/playback/BlockStatus.h"
#include "master/processor/MasterProcessor.h"

AuditionLaunchMode browserAuditionLaunchMode (QuilloMasterProcessor& processor)
{
    const bool receiver = processor.getUnifiedOutputMode() == QuilloMasterProcessor::UnifiedOutputMode::receiver;
    const bool hostPlaying = processor.getBlockStatus().hostPlaying.load() != 0;
    const bool grid = processor.getBlockClock().launchGridValid.load() != 0;
    if ((! receiver || hostPlaying) && processor.isDawSyncEnabled() && grid)
        return processor.getLaunchQuantization() == QuilloMasterProcessor::LaunchQuantization::beat ? AuditionLaunchMode::NextBeat
                                                                                                   : AuditionLaunchMode::NextBar;
    return AuditionLaunchMode::Immediate;
}
