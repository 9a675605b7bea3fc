/*
 * Judges a path by a single lstat, so its type, owner and modification time come from one reading
 * and a link counts as a link.
 */
#include "app/platform/OwnedFolder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace quillo::platform
{
bool isOwnedRealFolder (const juce::File& folder, juce::int64* modifiedMs)
{
    if (modifiedMs != nullptr)
        *modifiedMs = 0;
    const auto path = folder.getFullPathName().toStdString();
    struct stat info {};
    if (path.empty() || ::lstat (path.c_str(), &info) != 0)
        return false;
    // Set for whatever lstat could read, even when the answer is false; 5 s and 250000000 ns give
    // 5250.
    if (modifiedMs != nullptr)
        *modifiedMs = (juce::int64) info.st_mtim.tv_sec * 1000 + (juce::int64) (info.st_mtim.tv_nsec / 1000000);
    return S_ISDIR (info.st_mode) && info.st_uid == ::geteuid();
}
} // namespace quillo::platform
