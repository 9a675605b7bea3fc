#pragma once

#include "library/records/BrowseQuery.h"
#include "library/records/BrowseRow.h"
#include "library/records/LeadingIds.h"
#include "library/records/RecordDeclarations.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

struct BrowseSqlParts;
struct KeyFilterState;
class LibraryConnection;
struct TypeFilterState;

// The browse reads of one connection: pages, ids, counts and ranks of a query, and the stored
// texts the filters turn into IN lists. Each runs on the connection's thread, holds the query's
// smart collection and key column filter as the connection's current ones while it runs, and
// answers a default (empty, 0 or -1) when no database is open or a statement fails.
namespace BrowseReads
{
using BrowseQuery = LibraryBrowse::BrowseQuery;
using BrowseRow = LibraryBrowse::BrowseRow;

// One page (limit clamped to 1..1000) in sort order.
// The first ids of a ranked window from the start may be handed to `leading` before
// the whole ranked list is in order.
std::vector<BrowseRow> browseMidiFiles (const LibraryConnection& database, const BrowseQuery& query, const LeadingIds* leading = nullptr);
// Every matching id in sort order. complete (when given) is false when the read failed
// or was interrupted: the list is then empty, not the answer.
std::vector<std::int64_t> browseMidiFileIds (const LibraryConnection& database, const BrowseQuery& query, bool* complete = nullptr, const LeadingIds* leading = nullptr);
std::int64_t getBrowseCount (const LibraryConnection& database, const BrowseQuery& query);
// Reads now, and keeps as a ranked read keeps them, the token counts and the name order
// that ranking a common full-text match reads whole, then reads the full-text index and
// the files' rows through, so that the first search on this connection finds them read,
// and last keeps the index's words (a prefix is then read as its words); true when all
// of it is kept for the library's present state and the rest was read.
// The cancel flag ends it early, keeping nothing of what it was reading.
bool warmSearchReads (const LibraryConnection& database);
// The ids of the files that meet a statement of a search's other conditions (parts
// built for "m.id", the query without its texts): the connection's kept ids of the
// same statement while the library is unchanged, else read now and kept, unless
// `readWhenNotKept` is false. None when not read or the read fails.
std::shared_ptr<const std::vector<std::int64_t>> idsMeetingConditions (const LibraryConnection& database, const BrowseQuery& query, const BrowseSqlParts& parts,
                                                                       bool readWhenNotKept);
// Matches counted up to 20000; -1 on failure.
std::int64_t probeKeyFilterDensity (const LibraryConnection& database, const BrowseQuery& query);
// The file's zero-based position in sort order; -1 when it does not match.
std::int64_t getBrowseRank (const LibraryConnection& database, const BrowseQuery& query, std::int64_t fileId);
// The rows in the order of the ids (repeats kept, missing ids skipped).
std::vector<BrowseRow> getBrowseRowsByIds (const LibraryConnection& database, const std::vector<std::int64_t>& ids);

// The stored texts that pass a filter, turned into IN lists by the browse SQL. No list
// (as opposed to an empty one) when the statement could not run.
juce::StringArray keyStringsMatchingRoot (const LibraryConnection& database, const juce::String& root, int keyRootMode);
std::optional<juce::StringArray> columnGenreStringsMatching (const LibraryConnection& database, const std::set<juce::String>& genres);
std::optional<juce::StringArray> columnKeyStringsMatching (const LibraryConnection& database, const KeyFilterState& filter);
std::optional<juce::StringArray> columnTypeStringsMatching (const LibraryConnection& database, const TypeFilterState& filter);
// The library's distinct non-empty time signatures, by numerator then denominator as
// numbers, for the time-signature filter. Message thread only: elsewhere, or with no
// open database (null included), it logs why and lists nothing.
std::vector<juce::String> getDistinctTimeSignatures (const LibraryConnection* database);

// The kept ranked list of this match while the library is unchanged; none otherwise.
std::shared_ptr<const std::vector<std::int64_t>> keptRankedMatchIds (const LibraryConnection& database, const juce::String& match);
} // namespace BrowseReads
