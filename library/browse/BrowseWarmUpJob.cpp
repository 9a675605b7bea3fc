/*
 * Takes one connection after another from the shared container, runs the warming step on it and
 * hands it back, until none is left or the cancel flag is raised.
 */
#include "library/browse/BrowseWarmUpJob.h"

#include "app/log/QuilloLog.h"
#include "app/threads/ThreadRole.h"

#include <utility>

BrowseWarmUpJob::BrowseWarmUpJob (std::shared_ptr<BrowseWorkerConnections> workerConnections, juce::File file, Flag cancelFlag,
                                  Step warmStep)
    : juce::ThreadPoolJob ("browse warm-up"), connections (std::move (workerConnections)), databaseFile (std::move (file)),
      cancel (std::move (cancelFlag)), step (std::move (warmStep))
{
    // Lets the pool's exit signal raise the same cancel flag that a pass raises, so one check in
    // runJob covers both.
    addListener (this);
}

BrowseWarmUpJob::~BrowseWarmUpJob() { removeListener (this); }

juce::ThreadPoolJob::JobStatus BrowseWarmUpJob::runJob()
{
    quillo::ThreadRole::assertNotMessageThread();
    const double start = juce::Time::getMillisecondCounterHiRes();
    std::vector<const LibraryConnectionSlot*> done;
    int warmed = 0;
    while (! cancel->load())
    {
        const auto slot = connections->startWarming (databaseFile, done, cancel);
        if (slot == nullptr)
            break;
        done.push_back (slot.get());
        {
            const LibraryConnectionSlot::Use use (*slot, cancel.get());
            if (use.isOpen() && ! cancel->load() && step (*use))
                ++warmed;
        }
        // Comes after the Use has ended: while the mark stands, a pass asking for this connection
        // still raises the cancel flag, which would be lost if the mark went first.
        connections->finishWarming();
    }
    QuilloLog::write ("file-list warm-up: " + juce::String (warmed) + " connection(s) warmed"
                      + (cancel->load() ? juce::String (", cancelled") : juce::String()) + " in "
                      + juce::String (juce::Time::getMillisecondCounterHiRes() - start, 1) + " ms");
    return jobHasFinished;
}
