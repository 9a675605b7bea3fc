#pragma once

#include "app/net/HttpRequest.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace quillo::net
{
// The cancel flag a job shares with its owner and with any result it posted.
using CancelFlag = std::shared_ptr<std::atomic<bool>>;

// At most one short-lived background job with its own cancel flag and request.
// Stopping sets the flag, aborts the request in flight and waits for the thread,
// which then ends promptly: no stop waits for a network time-out, and nothing the
// stopped job posted is delivered afterwards. The job holds only what it was
// given, never the owner. start, stop and the destructor: the owner's thread.
class RequestWorker
{
public:
    using Job = std::function<void (const CancelFlag& cancel, HttpRequest& request)>;

    RequestWorker();
    ~RequestWorker();

    RequestWorker (const RequestWorker&) = delete;
    RequestWorker& operator= (const RequestWorker&) = delete;

    // Stops a running job first, then runs this one on a new thread with a fresh flag.
    void start (Job job);
    // Cancels and waits; afterwards the flag is fresh (false).
    void stop();
    // Waits for a running job to finish by itself, without cancelling it.
    void wait();

    // Runs `delivery` on the message thread later, unless the flag is set by then.
    static void deliver (const CancelFlag& cancel, std::function<void()> delivery);

private:
    CancelFlag cancel;
    std::shared_ptr<HttpRequest> request;
    std::thread thread;
};
} // namespace quillo::net
