#include "app/platform/RecordLockTable.h"

#include <sys/stat.h>
#if defined(__linux__)
 #include <sys/sysmacros.h>
#endif

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace quillo::platform
{
#if defined(__linux__)
namespace
{
// One held lock of /proc/locks, for example
//   "1: POSIX  ADVISORY  READ 4242 fe:00:10953146 128 128" or "... 0 EOF";
// waiters ("1: -> POSIX ...") hold nothing yet. The device is major:minor in hex.
bool lineCoversByte (const std::string& line, const std::string& fileKey, std::int64_t offset)
{
    std::istringstream words (line);
    std::string word;
    words >> word; // the entry number
    while (words >> word)
    {
        if (word == "->")
            return false;
        if (word != fileKey)
            continue;
        std::string start, end;
        if (! (words >> start >> end))
            return false;
        try
        {
            const auto first = std::stoll (start);
            return first <= offset && (end == "EOF" || std::stoll (end) >= offset);
        }
        catch (...)
        {
            return false;
        }
    }
    return false;
}

std::string fileKeyFor (const struct stat& info)
{
    char key[64];
    std::snprintf (key, sizeof (key), "%02x:%02x:%llu", (unsigned) major (info.st_dev), (unsigned) minor (info.st_dev),
                   (unsigned long long) info.st_ino);
    return key;
}
} // namespace

ByteLock lockOnByte (const juce::File& file, std::int64_t offset)
{
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return ByteLock::free;

    std::ifstream table ("/proc/locks");
    if (! table.is_open())
        return ByteLock::unknown;
    const auto key = fileKeyFor (info);
    std::string line;
    while (std::getline (table, line))
        if (lineCoversByte (line, key, offset))
            return ByteLock::held;
    return table.bad() ? ByteLock::unknown : ByteLock::free;
}
#else
// No lock table to read without opening the file; the caller treats it as held.
ByteLock lockOnByte (const juce::File& file, std::int64_t)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) != 0 ? ByteLock::free : ByteLock::unknown;
}
#endif
} // namespace quillo::platform
