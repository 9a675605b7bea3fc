#pragma once

#include "library/browse/BrowseReader.h"

// The query engine's reads answered by the library database's own browse read side.
// Stateless: one object serves every thread, each call on its caller's connection.
class QuilloDatabaseBrowseReader : public BrowseReader
{
public:
    Rows browseMidiFiles (QuilloDatabase& db, const LibraryBrowse::BrowseQuery& query, const LeadingIds* leading = nullptr) const override;
    std::vector<std::int64_t> browseMidiFileIds (QuilloDatabase& db, const LibraryBrowse::BrowseQuery& query,
                                                 const LeadingIds* leading = nullptr) const override;
    std::int64_t getBrowseCount (QuilloDatabase& db, const LibraryBrowse::BrowseQuery& query) const override;
    std::int64_t getBrowseRank (QuilloDatabase& db, const LibraryBrowse::BrowseQuery& query, std::int64_t fileId) const override;
    std::optional<Rows> getBrowseRowsByIds (QuilloDatabase& db, const std::vector<std::int64_t>& ids) const override;
    std::int64_t probeKeyFilterDensity (QuilloDatabase& db, const LibraryBrowse::BrowseQuery& query) const override;
    std::int64_t internCollectionKey (QuilloDatabase& db, const juce::String& collectionId) const override;
    juce::String getCollectionMembershipToken (QuilloDatabase& db, std::int64_t collectionRef) const override;
    juce::String flexibleCollectionFtsTermString (const FlexibleCollection& collection) const override;
    bool isFlexibleCollectionSargableExcludeDrums (const FlexibleCollection& collection) const override;
};
