#pragma once

#include <juce_core/juce_core.h>

namespace quillo::platform
{
// Gives an existing empty file its full size with its blocks reserved, so a full
// disk fails here rather than as a fault in a process that later touches a mapping.
// Any thread.
struct ReserveResult
{
    enum class Step
    {
        done,
        open, // the file could not be opened for writing
        size, // its blocks could not be reserved
        close // closing reported a write error
    };

    Step failedStep = Step::done;
    juce::String error; // the system's error text
};

ReserveResult reserveFileSize (const juce::File& file, juce::int64 size);
} // namespace quillo::platform
