#pragma once

#include "ui/session/WindowWorkers.h"
#include "ui/sidebar/CollectionCountPass.h"

#include <memory>

namespace quillo::ui
{
// Runs the count passes one at a time, in the order given, as one long job of the lane
// it is given, whose worker keeps its library connection open from one pass to the next:
// a cancel ends the pass, not the connection, whose close would cost the cancel the
// unmapping of its memory map. The worker opens the connection and closes it itself:
// when this object stops or goes, or before a pass on another file. Any thread.
class CollectionCountWorker
{
public:
    explicit CollectionCountWorker (WindowWorkers::Lane& lane);
    // Stops without waiting: the lane waits for its worker when it goes.
    ~CollectionCountWorker();

    CollectionCountWorker (const CollectionCountWorker&) = delete;
    CollectionCountWorker& operator= (const CollectionCountWorker&) = delete;

    // Queues the pass behind the running one; false when no worker could start for it
    // (it runs once one does).
    bool start (CollectionCountPass::Input input, CollectionCountPass::Sink sink);
    // True once no pass waits or runs, waiting at most the given time (-1: no limit).
    bool waitUntilIdle (int timeoutMs) const;
    // Drops the passes not yet begun and ends the worker once the running pass has (its
    // cancel flag is the caller's to raise), its connection closed; waits at most the
    // given time (-1: no limit) and is true when the worker has ended. The next start
    // starts it again.
    bool stop (int timeoutMs);

private:
    struct State;
    WindowWorkers::Lane& lane;
    std::shared_ptr<State> state;
};
} // namespace quillo::ui
