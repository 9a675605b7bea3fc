#pragma once

#include "library/db/LibraryConnectionSlot.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// The kept library connections of a query pool: one per worker thread and access, so a
// pass works on its thread's open connection instead of opening one. Shared with the
// jobs: a job still running when the pool's owner drops them keeps its connection until
// it ends. Each connection follows a replaced library file as LibraryConnectionSlot does.
// Read-only connections can be opened ahead of the workers and warmed by a warm-up on
// another worker, which gives a connection up as soon as a pass asks for it.
// Any thread; a connection is used by one thread at a time, inside a Use.
class BrowseWorkerConnections
{
public:
    using Slot = std::shared_ptr<LibraryConnectionSlot>;
    using Flag = std::shared_ptr<std::atomic<bool>>;

    // The calling thread's connection for this file; a new one when the thread last used
    // another file (path compared without case). A thread without one takes a read-only
    // connection opened ahead that the warm-up is not at work on, if there is one. When
    // the warm-up is at work on the connection returned, its cancel flag is raised, so
    // the caller's Use follows it at once.
    Slot forThisThread (const juce::File& databaseFile, LibraryConnectionSlot::Access access);

    // A read-only connection on the file, for the first worker that has none.
    void openAhead (const juce::File& databaseFile);

    // For the warm-up: a read-only connection on the file that is not in `done` and that
    // no pass holds, now marked as being warmed under `cancel`; none when there is no such
    // connection. finishWarming ends the mark.
    Slot startWarming (const juce::File& databaseFile, const std::vector<const LibraryConnectionSlot*>& done, Flag cancel);
    void finishWarming();

    // Lets go of every kept connection; each closes when no pass holds it any more.
    void clear();

private:
    std::mutex lock;
    std::map<std::pair<std::thread::id, LibraryConnectionSlot::Access>, Slot> slots;
    std::vector<Slot> ahead; // no thread's yet
    Slot warming;
    Flag warmingCancel;
};
