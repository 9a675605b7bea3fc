#include "ui/session/ProcessorAuditionPort.h"

#include "master/playback/BlockClock.h"
#include "master/processor/MasterProcessor.h"
#include "ui/notes/BrowserLaunchMode.h"
#include "ui/session/WindowSession.h"

#include <gtest/gtest.h>

// The launch timing the port reads from the processor's settings and its host clock.
TEST (ProcessorAuditionPort, QuantisedLaunchFollowsDawSyncAndTheHostClock)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    struct Case
    {
        bool sync, grid;
        QuilloMasterProcessor::LaunchQuantization quantisation;
        AuditionLaunchMode mode;
    };
    using Q = QuilloMasterProcessor::LaunchQuantization;
    const Case cases[] = { { false, true, Q::beat, AuditionLaunchMode::Immediate },
                           { true, false, Q::beat, AuditionLaunchMode::Immediate },
                           { true, true, Q::beat, AuditionLaunchMode::NextBeat },
                           { true, true, Q::bar, AuditionLaunchMode::NextBar },
                           { true, true, Q::song, AuditionLaunchMode::NextBar } };
    for (const auto& c : cases)
    {
        processor.setDawSyncEnabled (c.sync);
        processor.setLaunchQuantization (c.quantisation);
        processor.getBlockClock().launchGridValid.store (c.grid ? 1 : 0);
        EXPECT_EQ (browserAuditionLaunchMode (session.audition()), c.mode) << c.sync << c.grid << (int) c.quantisation;
    }
}
