#include "ui/shell/window/ProcessorCallbacks.h"

#include "tests/support/FakeGridPort.h"
#include "tests/support/JucePrinters.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Grid = quillo::ui::GridPort::Snapshot;

struct PlayStopCase
{
    const char* name;
    std::function<void (Grid&)> arrange;
    const char* expectedCall;
};

// The play/stop action (the controller's button, the space bar) asks the grid, not the
// processor: anything playing or waiting to launch stops the grid, else every row starts.
TEST (ProcessorCallbacksPlayStop, StopsABusyGridAndStartsAnIdleOne)
{
    const PlayStopCase cases[] = {
        { "an idle grid", [] (Grid&) {}, "playStackAll" },
        { "a row that plays", [] (Grid& g) { g.rows[2].playing = true; }, "stopStack" },
        { "a row launch waiting for its boundary", [] (Grid& g) { g.rows[0].pendingScope = 1; }, "stopStack" },
        { "a cell launch waiting in the last row", [] (Grid& g) { g.rows[3].pendingColumn = 0; }, "stopStack" },
    };
    for (const auto& c : cases)
    {
        quillo::test::FakeGridPort grid;
        c.arrange (grid.snapshot);
        quillo::ui::ProcessorCallbacks::playOrStopStack (grid);
        EXPECT_EQ (grid.calls, juce::StringArray (c.expectedCall)) << c.name;
    }
}
} // namespace
