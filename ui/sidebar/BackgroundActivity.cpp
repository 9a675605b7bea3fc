/*
 * Asks first whether work runs now, then how long ago it was last active: 11,999 ms after a scan
 * still counts as busy, 12,000 does not.
 */
#include "ui/sidebar/BackgroundActivity.h"

namespace quillo::ui
{
bool BackgroundActivity::libraryBusy() const
{
    if (isLibraryScanning && isLibraryScanning())
        return true;
    return lastScanActivityMs && nowMs() - lastScanActivityMs() < scanSettleMs;
}

bool BackgroundActivity::foregroundBusy (double quietMs) const
{
    if (queryEngineBusy && queryEngineBusy())
        return true;
    return lastForegroundListActivityMs && nowHiResMs() - lastForegroundListActivityMs() < quietMs;
}
} // namespace quillo::ui
