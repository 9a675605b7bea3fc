#pragma once

#include "library/browse/BrowseWorkerConnections.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QuilloDatabase;

// Warms the query workers' read-only connections on one library file, one after another,
// on a query pool thread: each connection reads what ranking a search reads of the whole
// library, so that the first search on it is served warm. Ends at once, keeping nothing of
// the connection it was at, when its cancel flag is raised (a pass needs the connection or
// the worker) or when the pool asks it to exit.
class BrowseWarmUpJob : public juce::ThreadPoolJob, private juce::Thread::Listener
{
public:
    using Step = std::function<bool (QuilloDatabase&)>;
    using Flag = BrowseWorkerConnections::Flag;

    BrowseWarmUpJob (std::shared_ptr<BrowseWorkerConnections> connections, juce::File databaseFile, Flag cancel, Step step);
    ~BrowseWarmUpJob() override;

    JobStatus runJob() override;

private:
    void exitSignalSent() override { cancel->store (true); }

    std::shared_ptr<BrowseWorkerConnections> connections;
    juce::File databaseFile;
    Flag cancel;
    Step step;
};
