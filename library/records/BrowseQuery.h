#pragma once

#include "library/records/ParsedSearch.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

struct FlexibleCollection;
struct ColumnFilterState;

namespace LibraryBrowse
{
// One file-list request: which files (source, search, filters), in which order and which
// page. All conditions that are set apply together; folder ids and path prefixes form one
// source. A plain value: the browser fills it on the message thread and copies it into
// worker jobs. The two references are not owned: whoever fills the query keeps the
// collection and the filter state alive and unchanged while any copy is in use.
struct BrowseQuery
{
    enum KeyRootMode : std::int32_t
    {
        eitherMode = 0,
        majorOnly = 1,
        minorOnly = 2
    };

    juce::String text;         // words searched in file name, description and instruments
    juce::String fileNameText; // words searched in the file name only
    juce::String descText;     // words searched in the description only
    int logic = 0;             // 1: the words are alternatives; otherwise every word must match
    std::vector<ParsedSearch::SearchTerm> searchAlts; // when not empty: any term matches, the texts are unused
    juce::String key;          // the stored key must equal this
    juce::String keyRoot;      // files whose key has this root (enharmonic spellings included)
    KeyRootMode keyRootMode = eitherMode;
    bool keyRootExcludeDrums = false;
    std::vector<std::int64_t> folderIds;  // watched folders whose whole tree is a source
    std::vector<juce::String> pathPrefixes; // absolute folder paths whose subtree is a source
    int minRating = -1;        // lowest rating 0..5; negative: none
    int maxRating = -1;        // highest rating; negative: none
    std::int64_t recentSinceMs = 0; // last played at or after (ms since 1970); 0 or less: none
    juce::String genre;        // one of the file's ';'-separated genres, ignoring case
    int minTempo = 0;          // lowest tempo; 0 or less: none
    int maxTempo = 0;          // highest tempo; 0 or less: none
    std::vector<ParsedSearch::TempoRange> tempoRanges; // the tempo lies in any one of them
    const FlexibleCollection* flexibleCollection = nullptr;
    std::int64_t collectionRef = -1; // stored membership key when its rows are current; negative: unusable
    const ColumnFilterState* columnFilters = nullptr;
    bool denseHint = false; // a density probe counted more than 19 999 matches
    int limit = 200;
    int offset = 0;
    int sortColumn = 0;  // 0 file name, 1 key, 2 tempo, 3 duration, 4 rating; others as 0
    bool sortAscending = true;
};
} // namespace LibraryBrowse
