#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <vector>

// The whole library's counts behind the statistics report, as the group-by queries give
// them. Plain values for any thread.
namespace LibraryStatistics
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

struct Counts
{
    std::int64_t totalFiles = 0;
    std::int64_t totalBytes = 0;
    // Files with neither a genre nor a type.
    std::int64_t darkMatterFiles = 0;
    // Each stored genre list ("No Genre" for none) and each stored instrument list, as stored.
    std::vector<LabelCount> genreLists, instrumentLists;
    std::vector<LabelCount> primaryTypes, compoundTags, keys, tempoBuckets, durationBuckets, noteCountBuckets, trackCountBuckets;
    // The watched folders with files, largest first.
    std::vector<FolderStat> folders;
};

} // namespace LibraryStatistics
