#include "library/browse/BrowseWarmUpJob.h"

#include "app/log/QuilloLog.h"
#include "app/threads/ThreadRole.h"
#include "library/db/QuilloDatabase.h"

#include <system_error>
#include <thread>
#include <utility>

BrowseWarmUpJob::BrowseWarmUpJob (std::shared_ptr<BrowseWorkerConnections> workerConnections, juce::File file, Flag cancelFlag,
                                  Step warmStep)
    : juce::ThreadPoolJob ("browse warm-up"), connections (std::move (workerConnections)), databaseFile (std::move (file)),
      cancel (std::move (cancelFlag)), step (std::move (warmStep))
{
    addListener (this);
}

BrowseWarmUpJob::~BrowseWarmUpJob() { removeListener (this); }

namespace
{
// What a connection reads ahead (its page cache, the library's reads) is allocated on the
// thread that reads it and stays in that thread's memory arena while the connection and
// the reads live. Read on this worker, it would fill the worker's arena, and each later
// search on the worker would find no room there for its own large lists: they would be
// mapped afresh every time, at twice the search's cost on a large library. A thread of the
// warm-up's own reads it instead, and this worker waits for it. On this worker when no
// thread can be started.
bool readsOnAThreadOfTheirOwn (const BrowseWarmUpJob::Step& step, QuilloDatabase& db)
{
    bool warmed = false;
    try
    {
        std::thread reader ([&] { warmed = step (db); });
        reader.join();
    }
    catch (const std::system_error&)
    {
        warmed = step (db);
    }
    return warmed;
}
} // namespace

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
            if (use.isOpen() && ! cancel->load() && readsOnAThreadOfTheirOwn (step, *use))
                ++warmed;
        }
        connections->finishWarming();
    }
    QuilloLog::write ("file-list warm-up: " + juce::String (warmed) + " connection(s) warmed"
                      + (cancel->load() ? juce::String (", cancelled") : juce::String()) + " in "
                      + juce::String (juce::Time::getMillisecondCounterHiRes() - start, 1) + " ms");
    return jobHasFinished;
}
