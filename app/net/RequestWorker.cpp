/*
 * Runs one job at a time on a thread that shares ownership of its cancel flag and request, so both
 * outlive a reset on the owner's side.
 */
#include "app/net/RequestWorker.h"

#include <juce_events/juce_events.h>

namespace quillo::net
{
namespace
{
    CancelFlag freshFlag()
    {
        return std::make_shared<std::atomic<bool>> (false);
    }
} // namespace

RequestWorker::RequestWorker() : cancel (freshFlag()) {}

RequestWorker::~RequestWorker()
{
    stop();
}

void RequestWorker::start (Job job)
{
    // Joins the earlier thread as well: assigning to a std::thread that is still joinable would
    // end the program.
    stop();
    request = std::make_shared<HttpRequest>();
    thread = std::thread ([job = std::move (job), flag = cancel, req = request] { job (flag, *req); });
}

void RequestWorker::stop()
{
    cancel->store (true);
    if (request != nullptr)
        request->abort();
    wait();
    request.reset();
    // A new flag rather than the old one set back to false, because deliveries still queued hold
    // the old one and must go on seeing true.
    cancel = freshFlag();
}

void RequestWorker::wait()
{
    if (thread.joinable())
        thread.join();
}

void RequestWorker::deliver (const CancelFlag& flag, std::function<void()> delivery)
{
    juce::MessageManager::callAsync ([flag, delivery = std::move (delivery)]
    {
        if (! flag->load())
            delivery();
    });
}
} // namespace quillo::net
