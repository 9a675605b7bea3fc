#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace LibraryBrowse
{
// A file's row moved to a new path and name. A plain value for any thread.
struct PathUpdate
{
    std::int64_t id = 0;
    juce::String newPath;
    juce::String newName;
};
} // namespace LibraryBrowse
