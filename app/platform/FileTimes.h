#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// File times at the precision the system keeps them. The framework gives whole
// seconds on Linux; scan plans and plan ids compare milliseconds, so every
// process reads them here. Any thread.
namespace quillo::platform
{
// Modification time in milliseconds since 1970 (following links); 0 when the
// file's status cannot be read.
std::int64_t modificationTimeMs (const juce::File& file);

struct FileStatus
{
    std::int64_t sizeBytes = 0;
    std::int64_t modificationTimeMs = 0;
    bool isFile = false; // read, and not a folder (what the framework's existsAsFile tells)
};

// Size and modification time from one status read (following links), for the scan's
// comparison of every file with its row; zeros when the status cannot be read.
FileStatus fileStatus (const juce::File& file);
} // namespace quillo::platform
