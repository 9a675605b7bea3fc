#include "ui/sidebar/CollectionCountWorker.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace quillo::ui
{
struct CollectionCountWorker::State
{
    struct Pass
    {
        CollectionCountPass::Input input;
        CollectionCountPass::Sink sink;
    };

    // Held by every serving job while the lane keeps it, run or dropped unrun.
    struct Ticket
    {
        explicit Ticket (std::shared_ptr<State> s) : state (std::move (s)) {}
        ~Ticket()
        {
            const std::lock_guard<std::mutex> held (state->lock);
            --state->jobs;
            state->changed.notify_all();
        }
        Ticket (const Ticket&) = delete;
        Ticket& operator= (const Ticket&) = delete;
        std::shared_ptr<State> state;
    };

    void serve()
    {
        // This worker's own: opened by the pass's Use here and closed here.
        std::optional<LibraryConnectionSlot> connection;
        std::unique_lock<std::mutex> held (lock);
        serving = true;
        for (;;)
        {
            running = false;
            changed.notify_all();
            changed.wait (held, [this] { return stopping || ! passes.empty(); });
            if (passes.empty())
            {
                held.unlock();
                connection.reset();
                held.lock();
                // A pass queued while the connection closed is served still.
                if (passes.empty())
                    break;
                continue;
            }
            auto pass = std::move (passes.front());
            passes.pop_front();
            running = true;
            held.unlock();
            if (connection.has_value() && ! connection->isOn (pass.input.databaseFile))
                connection.reset();
            if (! connection.has_value())
                connection.emplace (pass.input.databaseFile);
            CollectionCountPass::run (*connection, pass.input, pass.sink);
            pass = {}; // what the pass holds goes before it counts as done
            held.lock();
        }
        serving = false;
    }

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::deque<Pass> passes;
    int jobs = 0;          // serving jobs added to the lane and not yet gone
    bool serving = false;  // one of them runs
    bool running = false;  // and runs a pass
    bool stopping = false;
};

CollectionCountWorker::CollectionCountWorker (WindowWorkers::Lane& workerLane)
    : lane (workerLane), state (std::make_shared<State>())
{
}

CollectionCountWorker::~CollectionCountWorker()
{
    // The lane's going waits for the worker (or drops it unstarted).
    stop (0);
}

bool CollectionCountWorker::start (CollectionCountPass::Input input, CollectionCountPass::Sink sink)
{
    {
        const std::lock_guard<std::mutex> held (state->lock);
        state->passes.push_back ({ std::move (input), std::move (sink) });
        state->stopping = false;
        state->changed.notify_all();
        if (state->serving)
            return true;
        // Also beside a serving job that has not begun: the lane runs them one after the
        // other, and one that finds nothing to serve ends at once.
        ++state->jobs;
    }
    auto ticket = std::make_shared<State::Ticket> (state);
    return lane.addJob ([ticket] { ticket->state->serve(); });
}

bool CollectionCountWorker::waitUntilIdle (int timeoutMs) const
{
    std::unique_lock<std::mutex> held (state->lock);
    const auto idle = [this] { return state->passes.empty() && ! state->running; };
    if (timeoutMs < 0)
    {
        state->changed.wait (held, idle);
        return true;
    }
    return state->changed.wait_for (held, std::chrono::milliseconds (timeoutMs), idle);
}

bool CollectionCountWorker::stop (int timeoutMs)
{
    std::deque<State::Pass> dropped;
    std::unique_lock<std::mutex> held (state->lock);
    dropped.swap (state->passes);
    state->stopping = true;
    state->changed.notify_all();
    const auto ended = [this] { return state->jobs == 0; };
    bool result = true;
    if (timeoutMs < 0)
        state->changed.wait (held, ended);
    else
        result = state->changed.wait_for (held, std::chrono::milliseconds (timeoutMs), ended);
    held.unlock();
    // What the dropped passes hold goes outside the lock.
    return result;
}
} // namespace quillo::ui
