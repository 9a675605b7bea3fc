#include "ui/session/WindowSession.h"

#include "master/processor/MasterProcessor.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/ControllerInputPort.h"
#include "ui/session/GridPort.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/OutputPort.h"
#include "ui/session/ToolSettingsPort.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace
{
// The ports share the session's one message-thread role: once the session was used
// on a thread, a call on any port from another thread aborts (in the test builds).
TEST (WindowSessionDeathTest, EveryPortBelongsToTheThreadThatFirstUsedTheSession)
{
    if (! quillo::ThreadRole::checksEnabled)
        GTEST_SKIP() << "thread-role checks are compiled out of this build";
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    EXPECT_FALSE (session.grid().hasLoadedStackCells());

    const std::function<void()> calls[] = {
        [&] { session.audition().getAuditionState(); },
        [&] { session.library().getDatabaseFile(); },
        [&] { session.toolSettings().getKeyShiftConfig(); },
        [&] { session.output().isReceiverOutput(); },
        [&] { session.grid().getMidiStackSetName(); },
        [&] { session.controllerInput().getLearnState(); },
    };
    for (const auto& call : calls)
        EXPECT_DEATH (std::thread (call).join(), "window session message thread ran on another thread");
}
} // namespace
