#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace LibraryBrowse
{
// A watched folder moved on disk: where it is stored now and where it is.
struct RelocateItem
{
    std::int64_t folderId = 0;
    juce::String oldPath;
    juce::String newPath;
};

// reason: a problem code ("stack-overlap", "file-path-collision", ...), empty when ok.
struct RelocateCheckResult
{
    bool ok = false;
    juce::String reason;
    juce::String detail;
};

// All 0 when the probe could not run.
struct RelocateProbeResult
{
    int sampled = 0;
    int found = 0;
    int total = 0;
};
} // namespace LibraryBrowse
