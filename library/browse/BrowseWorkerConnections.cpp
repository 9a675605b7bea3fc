#include "library/browse/BrowseWorkerConnections.h"

BrowseWorkerConnections::Slot BrowseWorkerConnections::forThisThread (const juce::File& databaseFile,
                                                                       LibraryConnectionSlot::Access access)
{
    Slot stale;
    const std::lock_guard<std::mutex> guard (lock);
    auto& slot = slots[{ std::this_thread::get_id(), access }];
    if (slot == nullptr || ! slot->isOn (databaseFile))
        stale = std::exchange (slot, std::make_shared<LibraryConnectionSlot> (databaseFile, access));
    return slot;
}

void BrowseWorkerConnections::clear()
{
    decltype (slots) dropped;
    {
        const std::lock_guard<std::mutex> guard (lock);
        dropped.swap (slots);
    }
}
