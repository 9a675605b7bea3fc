#include "library/db/WalSharedMemoryProbe.h"

#include "app/platform/RecordLockTable.h"

namespace WalSharedMemoryProbe
{
namespace
{
    constexpr std::int64_t writeLockByte = 120;
    constexpr std::int64_t deadManSwitchByte = 128;
}

bool isHeldOpen (const juce::File& sharedMemoryFile)
{
    // Unknown counts as held: the caller then keeps the old library rather than delete it.
    return quillo::platform::lockOnByte (sharedMemoryFile, deadManSwitchByte) != quillo::platform::ByteLock::free;
}

int writerProcess (const juce::File& sharedMemoryFile)
{
    return quillo::platform::processHoldingByte (sharedMemoryFile, writeLockByte);
}
} // namespace WalSharedMemoryProbe
