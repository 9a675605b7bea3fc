#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace LibraryBrowse
{
// phase: 0 copying, 1 verifying, 2 optimizing, 3 compacting.
struct DbImportProgress
{
    std::int64_t done = 0;
    std::int64_t total = 0;
    int phase = 0;
};

// status: 0 imported, 1 cancelled, 2 failed, 3 not enough disk space. The message is
// what the log and the tests read; shown is the same reason in the window's language.
struct DbImportResult
{
    int status = 0;
    juce::String message;
    juce::String shown;
};
} // namespace LibraryBrowse
