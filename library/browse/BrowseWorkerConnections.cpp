/*
 * Hands out the kept library connections under one lock, which covers the per-thread map, the
 * connections opened ahead and the warming mark. A worker keeps its slot until it asks for another
 * file; the warm-up borrows idle slots between startWarming and finishWarming.
 */
#include "library/browse/BrowseWorkerConnections.h"

#include <algorithm>

BrowseWorkerConnections::Slot BrowseWorkerConnections::forThisThread (const juce::File& databaseFile,
                                                                       LibraryConnectionSlot::Access access)
{
    // Declared before the guard so that it is destroyed after the lock is released; letting go of
    // the old connection then does not hold up other workers.
    Slot stale;
    const std::lock_guard<std::mutex> guard (lock);
    auto& slot = slots[{ std::this_thread::get_id(), access }];
    if (slot == nullptr || ! slot->isOn (databaseFile))
    {
        const auto opened = std::find_if (ahead.begin(), ahead.end(), [&] (const Slot& s)
                                          { return s != warming && s->getAccess() == access && s->isOn (databaseFile); });
        Slot next;
        if (opened != ahead.end())
        {
            next = *opened;
            ahead.erase (opened);
        }
        else
        {
            next = std::make_shared<LibraryConnectionSlot> (databaseFile, access);
        }
        stale = std::exchange (slot, std::move (next));
    }
    // Happens when the warm-up had picked this thread's own kept slot. The flag makes it leave the
    // connection the caller is about to use.
    if (slot == warming && warmingCancel != nullptr)
        warmingCancel->store (true);
    return slot;
}

void BrowseWorkerConnections::openAhead (const juce::File& databaseFile)
{
    const std::lock_guard<std::mutex> guard (lock);
    ahead.push_back (std::make_shared<LibraryConnectionSlot> (databaseFile, LibraryConnectionSlot::Access::readOnly));
}

BrowseWorkerConnections::Slot BrowseWorkerConnections::startWarming (const juce::File& databaseFile,
                                                                      const std::vector<const LibraryConnectionSlot*>& done,
                                                                      Flag cancel)
{
    const std::lock_guard<std::mutex> guard (lock);
    // Copies of a slot are made only under the lock, so a count of one (this container's)
    // means that no pass holds it and none can take it before the mark is set.
    auto candidate = [&] (const Slot& s)
    {
        // The slot now being warmed is ruled out as well, since the mark holds a second reference.
        // Entries in done are only compared by address.
        return s != nullptr && s.use_count() == 1 && s->getAccess() == LibraryConnectionSlot::Access::readOnly
               && s->isOn (databaseFile) && std::find (done.begin(), done.end(), s.get()) == done.end();
    };
    Slot found;
    if (const auto opened = std::find_if (ahead.begin(), ahead.end(), candidate); opened != ahead.end())
        found = *opened;
    for (auto it = slots.begin(); found == nullptr && it != slots.end(); ++it)
        if (candidate (it->second))
            found = it->second;
    if (found != nullptr)
    {
        warming = found;
        warmingCancel = std::move (cancel);
    }
    return found;
}

void BrowseWorkerConnections::finishWarming()
{
    const std::lock_guard<std::mutex> guard (lock);
    warming = nullptr;
    warmingCancel = nullptr;
}

void BrowseWorkerConnections::clear()
{
    // Swapped out under the lock but destroyed after it, so connections that close here do not
    // block other threads. The warming mark is left for finishWarming.
    decltype (slots) dropped;
    decltype (ahead) droppedAhead;
    {
        const std::lock_guard<std::mutex> guard (lock);
        dropped.swap (slots);
        droppedAhead.swap (ahead);
    }
}
