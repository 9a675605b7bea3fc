#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What one library report shows; built by the report's worker thread and read by
// the page builder on the same thread. Plain values.
namespace quillo::report
{
struct LabelCount
{
    juce::String label; // as the query gave it; NULL and empty text become ""
    std::int64_t count = 0;
};

struct SubfolderNode
{
    juce::String name;
    std::int64_t total = 0, drums = 0, melody = 0, chord = 0, noGenre = 0, darkMatter = 0;
    std::map<juce::String, SubfolderNode> children; // code-point order
};

struct FolderStat
{
    juce::String displayName;
    juce::String folderPath;
    std::int64_t folderId = 0;
    std::int64_t total = 0;
    double drumsPct = 0, melodyPct = 0, chordPct = 0, noGenrePct = 0, darkMatterPct = 0;
    SubfolderNode node; // its children are the first-level subfolders
};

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
