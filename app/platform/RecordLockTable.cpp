#include "app/platform/RecordLockTable.h"

#include <sys/stat.h>
#if defined(__linux__)
 #include <sys/sysmacros.h>
#endif

#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

namespace quillo::platform
{
#if defined(__linux__)
namespace
{
// One held lock of /proc/locks, for example
//   "1: POSIX  ADVISORY  READ 4242 fe:00:10953146 128 128" or "... 0 EOF";
// waiters ("1: -> POSIX ...") hold nothing yet. The device is major:minor in hex. The
// holder's process id, when the lock covers the byte (-1 for an open-file-description
// lock, which belongs to no one process); nothing otherwise.
std::optional<long long> holderCoveringByte (const std::string& line, const std::string& fileKey, std::int64_t offset)
{
    std::istringstream words (line);
    std::string word, previous;
    words >> word; // the entry number
    while (words >> word)
    {
        if (word == "->")
            return std::nullopt;
        if (word != fileKey)
        {
            previous = word;
            continue;
        }
        std::string start, end;
        if (! (words >> start >> end))
            return std::nullopt;
        try
        {
            const auto first = std::stoll (start);
            if (first > offset || (end != "EOF" && std::stoll (end) < offset))
                return std::nullopt;
        }
        catch (...)
        {
            return std::nullopt;
        }
        try
        {
            return std::stoll (previous);
        }
        catch (...)
        {
            return -1; // held, by no process it names
        }
    }
    return std::nullopt;
}

std::string fileKeyFor (const struct stat& info)
{
    char key[64];
    std::snprintf (key, sizeof (key), "%02x:%02x:%llu", (unsigned) major (info.st_dev), (unsigned) minor (info.st_dev),
                   (unsigned long long) info.st_ino);
    return key;
}

// Calls found with the holder's id of each lock covering the byte, until it returns
// true; false when the lock table cannot be read here.
bool forEachHolder (const juce::File& file, std::int64_t offset, const std::function<bool (long long holder)>& found)
{
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return true;

    std::ifstream table ("/proc/locks");
    if (! table.is_open())
        return false;
    const auto key = fileKeyFor (info);
    std::string line;
    while (std::getline (table, line))
        if (const auto holder = holderCoveringByte (line, key, offset); holder && found (*holder))
            return true;
    return ! table.bad();
}
} // namespace

ByteLock lockOnByte (const juce::File& file, std::int64_t offset)
{
    bool held = false;
    if (! forEachHolder (file, offset, [&held] (long long) { return held = true; }))
        return ByteLock::unknown;
    return held ? ByteLock::held : ByteLock::free;
}

int processHoldingByte (const juce::File& file, std::int64_t offset)
{
    int process = 0;
    forEachHolder (file, offset, [&process] (long long holder)
    {
        if (holder > 0 && holder <= std::numeric_limits<int>::max())
            process = (int) holder;
        return process != 0;
    });
    return process;
}
#else
// No lock table to read without opening the file; the caller treats it as held.
ByteLock lockOnByte (const juce::File& file, std::int64_t)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) != 0 ? ByteLock::free : ByteLock::unknown;
}

int processHoldingByte (const juce::File&, std::int64_t)
{
    return 0;
}
#endif
} // namespace quillo::platform
