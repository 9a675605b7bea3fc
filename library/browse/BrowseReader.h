#pragma once

#include "library/records/BrowseQuery.h"
#include "library/records/BrowseRow.h"
#include "library/records/LeadingIds.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

class LibraryConnection;
struct FlexibleCollection;

// The reads of the database's read side that the query engine and paging make, each on
// the connection the calling job owns. Implementations keep no state of their own, so one
// object serves every thread at once.
class BrowseReader
{
public:
    using Rows = std::vector<LibraryBrowse::BrowseRow>;

    virtual ~BrowseReader() = default;

    // The rows of the query's row window, in sort order; the first ids of a window from the
    // start may be handed to `leading` before the window is read.
    virtual Rows browseMidiFiles (LibraryConnection& db, const LibraryBrowse::BrowseQuery& query,
                                  const LeadingIds* leading = nullptr) const = 0;
    // Every matching id in sort order, ignoring the row window; the first ones may be handed
    // to `leading` before the rest is read.
    virtual std::vector<std::int64_t> browseMidiFileIds (LibraryConnection& db, const LibraryBrowse::BrowseQuery& query,
                                                         const LeadingIds* leading = nullptr) const = 0;
    virtual std::int64_t getBrowseCount (LibraryConnection& db, const LibraryBrowse::BrowseQuery& query) const = 0;
    // 0-based position of the file in sort order; -1 when it does not match or a statement fails.
    virtual std::int64_t getBrowseRank (LibraryConnection& db, const LibraryBrowse::BrowseQuery& query, std::int64_t fileId) const = 0;
    // The rows in the order of the ids, missing ids left out; none when the statement fails.
    virtual std::optional<Rows> getBrowseRowsByIds (LibraryConnection& db, const std::vector<std::int64_t>& ids) const = 0;
    // Matches counted up to 20000; -1 on failure.
    virtual std::int64_t probeKeyFilterDensity (LibraryConnection& db, const LibraryBrowse::BrowseQuery& query) const = 0;
    // -1 on failure.
    virtual std::int64_t internCollectionKey (LibraryConnection& db, const juce::String& collectionId) const = 0;
    // Empty when none is stored or on failure.
    virtual juce::String getCollectionMembershipToken (LibraryConnection& db, std::int64_t collectionRef) const = 0;

    // The collection's full-text MATCH text, empty when its terms cannot be put that way.
    virtual juce::String flexibleCollectionFtsTermString (const FlexibleCollection& collection) const = 0;
    // A collection that excludes drums can still be answered through its full-text term.
    virtual bool isFlexibleCollectionSargableExcludeDrums (const FlexibleCollection& collection) const = 0;
};
