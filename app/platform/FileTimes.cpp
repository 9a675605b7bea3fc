/*
 * Reads size, modification time and kind with a single stat call, of which modificationTimeMs
 * passes on one field.
 */
#include "app/platform/FileTimes.h"

#include <sys/stat.h>

namespace quillo::platform
{
std::int64_t modificationTimeMs (const juce::File& file)
{
    return fileStatus (file).modificationTimeMs;
}

FileStatus fileStatus (const juce::File& file)
{
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};
#if defined(__APPLE__)
    const auto& time = info.st_mtimespec;
#else
    const auto& time = info.st_mtim;
#endif
    // Whole milliseconds, rounded down: 5 s and 123456789 ns give 5000 + 123 = 5123.
    return { (std::int64_t) info.st_size, (std::int64_t) time.tv_sec * 1000 + (std::int64_t) (time.tv_nsec / 1000000),
             ! S_ISDIR (info.st_mode) };
}
} // namespace quillo::platform
