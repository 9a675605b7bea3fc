#pragma once

#include "library/records/PathPrefixRelocator.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// What relocateLibraryPathStorage did, or the first file it could not handle.
struct PathStorageRelocateResult
{
    bool ok = true;
    // "loop-regions-parse-failed", "loop-regions-collision", "loop-regions-write-failed",
    // "set-load-failed" or "set-save-failed"; empty when ok.
    juce::String error;
    juce::String errorPath;
    std::int32_t loopKeys = 0;
    std::int32_t setFiles = 0;
    std::int32_t settings = 0;
};

// Rewrites the absolute paths the system keeps outside the library database after
// folders or files moved: loop-region keys, saved sets' cells and five settings
// entries. Runs after the database change committed and does not undo it. Takes no lock
// of its own (the settings are changed in one locked read-change-write); a worker
// thread, never the message or audio thread.
namespace LibraryPathStorageRelocator
{
// An empty data folder stands for the user's data folder. Stops at the first failing
// file; the steps before it stay done.
PathStorageRelocateResult relocateLibraryPathStorage (const std::vector<PathPrefixRelocation>& relocations,
                                                      const juce::File& dataFolder);

// Relocates every text element of the array in place; the number changed.
int rewriteStringArray (juce::Array<juce::var>& paths, const std::vector<PathPrefixRelocation>& relocations);
} // namespace LibraryPathStorageRelocator
