#pragma once

#include <juce_core/juce_core.h>

namespace LibraryBrowse
{
// The steps of the library's optimize, as its progress reports them.
enum class OptimizeStep
{
    IntegrityCheck = 0,
    Analyze = 1,
    RemoveDuplicates = 2,
    FolderStatus = 3,
    Reindex = 4,
    Compact = 5
};

// code: 1 damage (or leaked pages not allowed), 2 integrity check gave no result,
// 3 library lock not obtained; written only on those outcomes.
struct OptimizeStatus
{
    int code = 0;
    juce::String detail;
};
} // namespace LibraryBrowse
