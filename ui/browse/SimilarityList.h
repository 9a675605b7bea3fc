#pragma once

#include "library/records/BrowseRow.h"
#include "library/records/SuggestionRecord.h"

#include <map>
#include <vector>

// The local lists of a browse tab (similar files, random sets): built from a search
// result, sorted in memory by the tab's sort column. Plain functions; message thread.
namespace quillo::ui::SimilarityList
{
using Row = LibraryBrowse::BrowseRow;
using Scores = std::map<juce::int64, float>;

// The source first with 1.0, then each result once (the source skipped); a result
// scoring 0 or less is listed without a score.
void build (juce::int64 sourceId, const std::vector<LibraryBrowse::SuggestionRecord>& results, std::vector<juce::int64>& ids,
            Scores& scores);

// A stable sort by the column's key (Sim% by score, unscored as -1), then the file name
// ignoring case, then the id, every step in the chosen direction.
void sortRows (std::vector<Row>& rows, const Scores& scores, int sortColumnId, bool forwards);

// The ids in the order of the rows; ids no row shows (hidden by a column filter) keep
// their place after the row before them, so clearing the filter brings them back.
std::vector<juce::int64> idsInRowOrder (const std::vector<Row>& rows, const std::vector<juce::int64>& previous);
} // namespace quillo::ui::SimilarityList
