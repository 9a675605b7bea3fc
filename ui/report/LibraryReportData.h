#pragma once

#include "library/records/LibraryStatisticsCounts.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What one library report shows; built by the report's worker thread and read by
// the page builder on the same thread. Plain values.
namespace quillo::report
{
using LibraryStatistics::FolderStat;
using LibraryStatistics::LabelCount;
using LibraryStatistics::SubfolderNode;

struct ReportData
{
    std::int64_t totalFiles = 0;
    std::int64_t totalBytes = 0;
    std::int64_t darkMatterFiles = 0;
    std::vector<LabelCount> genres;
    std::vector<LabelCount> primaryTypes, compoundTags, keys, tempoBuckets, durationBuckets, noteCountBuckets, trackCountBuckets;
    std::vector<LabelCount> instruments;
    std::vector<FolderStat> folders;
    std::int32_t corruptedCount = 0;
    std::vector<LabelCount> corruptedByFolder;
    std::vector<LabelCount> corruptedReasons;
    std::vector<std::string> corruptedFiles; // UTF-8, log order, duplicates kept
};
} // namespace quillo::report
