// get_state as an AI client gets it: the tool's discovery and command, the
// loopback server, the hand-off and the processor's state document, with the whole
// grid loaded and 128 live Receivers of this Doruvu (target: under 50 ms). The tool
// runs on its own thread; this thread is the message thread and pumps.
#include "bench/BenchRuns.h"
#include "master/processor/MasterProcessor.h"

#include "app/paths/PathProvider.h"
#include "core/stack/MidiStackModel.h"
#include "mcp/tools/ForwardingTools.h"
#include "registry/SessionRegistry.h"
#include "bench/master/BenchDoruvuFiles.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

void RemoteGetStateFullGrid (benchmark::State& state)
{
    const auto home = quillo::bench::makeBenchDataHome();
    {
        // The processor lives in an inner scope so that it is gone before the folder is deleted at
        // the end.
        QuilloMasterProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        processor.setRemoteControlEnabledFromUi (true);
        if (processor.getLoopbackServer() == nullptr)
        {
            state.SkipWithError ("the loopback server did not start");
            return;
        }
        // The tool finds the server through this variable. It is set before the first tool thread
        // starts, since changing the environment while another thread reads it is not safe.
        setenv ("QUILLO_MCP_RUNTIME", PathProvider::forUser().getLoopbackRuntimeFolder().getFullPathName().toRawUTF8(), 1);

        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
            {
                MidiStack::Cell cell;
                cell.state = MidiStack::Cell::Filled;
                // Each cell gets a file of its own, numbered 0 to 15: row 2, column 3 is
                // cell-11.mid. The same number is the last argument of writeNoteRun.
                cell.filePath = quillo::bench::writeNoteRun (home.getChildFile ("cell-" + juce::String (row * 4 + col) + ".mid"), 64, 30.0, 5, row * 4 + col)
                                    .getFullPathName();
                cell.tempo = 120;
                cell.key = "C major";
                cell.type = "melody";
                cell.bars = 1;
                // 1,920 is 64 * 30, the two numbers given to writeNoteRun above, so a change there
                // has to be made here too.
                cell.snappedTicks = 1920.0;
                processor.getStackModel().setCell (row, col, cell);
            }

        auto& registry = *processor.getSessionRegistry();
        int live = 0;
        for (int i = 0; i < 128; ++i)
        {
            const auto owner = juce::Uuid().toString();
            const auto claim = registry.claimReceiverSlot ({}, owner, "Bench " + juce::String (i));
            if (claim.slot < 0)
                continue;
            // All Receivers are adopted by this processor's session, unlike a registry shared by
            // several, so the state document has them all to report.
            registry.adoptReceiver (claim.slot, claim.uuid, owner, processor.getSessionId(), -1);
            ++live;
        }

        auto* messageManager = juce::MessageManager::getInstance();
        std::vector<double> samples;
        int members = 0, receivers = 0;
        for (auto _ : state)
        {
            // The flag, the reply and the time belong to one pass, and a new thread fills them
            // each time.
            std::atomic<bool> finished { false };
            juce::var reply;
            double ms = 0.0;
            std::thread tool ([&] {
                // The clock is read inside the thread, which keeps the cost of starting the thread
                // out of the sample.
                const auto start = Clock::now();
                reply = quillo::mcp::toolGetState (juce::var (new juce::DynamicObject()));
                ms = std::chrono::duration<double, std::milli> (Clock::now() - start).count();
                // The flag is set last, after the reply and the time are in place.
                finished = true;
            });
            // The command is answered on this thread, so a plain join here would keep the tool
            // waiting for a reply that could not be made.
            while (! finished.load())
                messageManager->runDispatchLoopUntil (1);
            // The join comes before reply and ms are read and before they go out of scope, on the
            // failing path as well.
            tool.join();
            if (! (bool) reply["ok"])
            {
                state.SkipWithError ("get_state failed");
                break;
            }
            // The number of rows times the cells of the first row: 4 * 4 = 16 for the full grid.
            members = reply["state"]["stack"]["rows"].size() * reply["state"]["stack"]["rows"][0]["cells"].size();
            receivers = reply["state"]["receivers"].size();
            state.SetIterationTime (ms / 1000.0);
            samples.push_back (ms);
        }
        if (! samples.empty())
        {
            std::sort (samples.begin(), samples.end());
            state.counters["median_ms"] = samples[samples.size() / 2];
            state.counters["max_ms"] = samples.back();
        }
        state.counters["cells"] = members;
        state.counters["live_receivers"] = receivers;
        // This is the number adopted during setup, while live_receivers is the number in the last
        // reply. A difference between them means that the document left some out.
        state.counters["claimed_slots"] = live;
    }
    unsetenv ("QUILLO_MCP_RUNTIME");
    home.deleteRecursively();
}
} // namespace

BENCHMARK (RemoteGetStateFullGrid)->Iterations (quillo::bench::smokeRuns (200))->UseManualTime()->Unit (benchmark::kMillisecond);
