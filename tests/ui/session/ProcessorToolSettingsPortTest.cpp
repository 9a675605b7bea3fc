// The session's tool settings over a real processor.
#include "ui/session/ProcessorToolSettingsPort.h"

#include "master/processor/MasterProcessor.h"
#include "ui/session/WindowSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Each of the four tools that change files counts while it is on, and only then.
TEST (ProcessorToolSettingsPort, AnyToolIsOnWhileEachOfTheFourIs)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    auto& tools = session.toolSettings();
    EXPECT_FALSE (tools.anyToolEnabled());
    const std::vector<std::pair<const char*, std::function<void (bool)>>> switches {
        { "drum map", [&] (bool on) { auto c = tools.getDrumMapConfig(); c.enabled = on; tools.setDrumMapConfig (c); } },
        { "chord fit", [&] (bool on) { auto c = tools.getChordFitConfig(); c.enabled = on; tools.setChordFitConfig (c); } },
        { "key shift", [&] (bool on) { auto c = tools.getKeyShiftConfig(); c.enabled = on; tools.setKeyShiftConfig (c); } },
        { "groove", [&] (bool on) { auto c = tools.getGrooveConfig(); c.enabled = on; tools.setGrooveConfig (c); } },
    };
    for (const auto& [name, setEnabled] : switches)
    {
        setEnabled (true);
        EXPECT_TRUE (tools.anyToolEnabled()) << name;
        setEnabled (false);
        EXPECT_FALSE (tools.anyToolEnabled()) << name;
    }
}
