#pragma once

#include "library/browse/BrowseReader.h"

#include <atomic>

namespace quillo::test
{
// A read side for the engine tests, real SQL on the job's connection: the files whose name
// contains the query's text, by name then id; the text "slow" runs a statement that only
// an interrupt ends. Membership answers come from the fields below. Any thread.
class BrowseTestReader : public BrowseReader
{
public:
    static constexpr const char* slowText = "slow";

    Rows browseMidiFiles (LibraryConnection& db, const LibraryBrowse::BrowseQuery& query, const LeadingIds* leading = nullptr) const override;
    std::vector<std::int64_t> browseMidiFileIds (LibraryConnection& db, const LibraryBrowse::BrowseQuery& query,
                                                 const LeadingIds* leading = nullptr) const override;
    std::int64_t getBrowseCount (LibraryConnection& db, const LibraryBrowse::BrowseQuery& query) const override;
    std::int64_t getBrowseRank (LibraryConnection& db, const LibraryBrowse::BrowseQuery& query, std::int64_t fileId) const override;
    std::optional<Rows> getBrowseRowsByIds (LibraryConnection& db, const std::vector<std::int64_t>& ids) const override;
    std::int64_t probeKeyFilterDensity (LibraryConnection& db, const LibraryBrowse::BrowseQuery& query) const override;
    std::int64_t internCollectionKey (LibraryConnection& db, const juce::String& collectionId) const override;
    juce::String getCollectionMembershipToken (LibraryConnection& db, std::int64_t collectionRef) const override;
    juce::String flexibleCollectionFtsTermString (const FlexibleCollection& collection) const override;
    bool isFlexibleCollectionSargableExcludeDrums (const FlexibleCollection& collection) const override;

    mutable std::atomic<int> rowWindowReads { 0 };
    mutable std::atomic<int> idListReads { 0 };
    std::atomic<bool> failRowsByIds { false };
    std::int64_t collectionRef = -1;
    juce::String storedToken;
};
} // namespace quillo::test
