#pragma once

#include "library/db/LibraryConnectionSlot.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

// The kept library connections of a query pool: one per worker thread and access, so a
// pass works on its thread's open connection instead of opening one. Shared with the
// jobs: a job still running when the pool's owner drops them keeps its connection until
// it ends. Each connection follows a replaced library file as LibraryConnectionSlot does.
// Any thread; a connection is used only on its own thread.
class BrowseWorkerConnections
{
public:
    using Slot = std::shared_ptr<LibraryConnectionSlot>;

    // The calling thread's connection for this file; a new one when the thread last used
    // another file (path compared without case).
    Slot forThisThread (const juce::File& databaseFile, LibraryConnectionSlot::Access access);

    // Lets go of every kept connection; each closes when no pass holds it any more.
    void clear();

private:
    std::mutex lock;
    std::map<std::pair<std::thread::id, LibraryConnectionSlot::Access>, Slot> slots;
};
