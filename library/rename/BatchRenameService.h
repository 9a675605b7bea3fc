#pragma once

#include "library/rename/BatchRenameRunner.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QuilloDatabase;

// The Doruvu's one way to rename library files in a batch: one batch at a time, only
// with the registry's maintenance token and an idle scanner, on a worker of its own
// that holds the library lock and its own connection. start, the hooks and the
// callbacks run on the message thread; prepare and the renames on the worker.
class BatchRenameService
{
public:
    using Items = std::vector<BatchRenameRunner::Item>;
    using Flag = std::shared_ptr<std::atomic<bool>>;
    using Progress = std::function<void (int done, int total)>;
    using Done = std::function<void (BatchRenameRunner::Result)>;
    // Fills or replaces the items on the worker's connection; false ends the batch
    // with the error text it left.
    using Prepare = std::function<bool (QuilloDatabase&, Items&, juce::String&)>;
    // Runs the worker's body on a thread of its own.
    using Launcher = std::function<void (std::function<void()>)>;

    // The launcher starts every worker, so the owner can count them (a worker must
    // not outlive the code it runs). The data folder holds the library and the
    // journals; an empty one stands for the user's.
    explicit BatchRenameService (Launcher launcher, juce::File dataFolder = {});

    std::function<bool()> claimMaintenance;
    std::function<bool()> isScanning;
    std::function<void()> releaseMaintenance;
    std::function<void (const BatchRenameRunner::Result&, const Items&)> onRenamed;
    const Flag running = std::make_shared<std::atomic<bool>> (false);
    const Flag stopRequested = std::make_shared<std::atomic<bool>> (false);

    // True when the batch went to a worker; false when refused, after onDone was
    // called here with the error "busy". Nothing is delivered once shutdownFlag is set.
    bool start (Items items, Progress onProgress, Done onDone, Flag shutdownFlag, Prepare prepare = {});

    static void refuse (const Done& onDone);

    // The worker's body: the library lock, a connection, prepare, the runner and the
    // rewrite of stored paths outside the library. The items are left as prepared.
    static BatchRenameRunner::Result runBatch (const juce::File& dataFolder, Items& items, const Prepare& prepare,
                                               const Progress& onProgress, const Flag& stopRequested, const Flag& shutdownFlag);

    // Hooks the completion needs, copied so that it outlives a replaced service.
    struct Completion
    {
        std::function<void()> releaseMaintenance;
        std::function<void (const BatchRenameRunner::Result&, const Items&)> onRenamed;
        Done onDone;
        Flag shutdownFlag, running;
    };
    static void finishOnMessageThread (BatchRenameRunner::Result result, Items items, Completion completion);

    // Time-out of the library lock the worker takes.
    static constexpr int lockTimeoutMs = 10000;

private:
    Launcher launcher;
    juce::File dataFolder;
};
