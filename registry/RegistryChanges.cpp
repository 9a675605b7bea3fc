/*
 * Recounts the held receiver slots and signals that the registry has changed.
 */
#include "registry/RegistryChanges.h"

#include "registry/RegistryAtomics.h"

namespace quillo::registry
{
int countActiveReceivers (const RegistryFileLayout& file) noexcept
{
    int count = 0;
    for (const auto& slot : file.receivers)
        count += (atomicLoad (slot.active) & 1) != 0 ? 1 : 0;
    return count;
}

void publishChange (RegistryFileLayout& file) noexcept
{
    atomicExchange (file.header.activeReceiverCount, (int32_t) countActiveReceivers (file));
    // Moved last, so a reader that acquires the new counter value also sees the recount.
    atomicIncrement (file.header.changeCounter);
}
} // namespace quillo::registry
