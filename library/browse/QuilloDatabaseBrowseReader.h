/*
 * Declares the implementation of BrowseReader that reads from the library database. Each method
 * that takes a connection works on the caller's, which is how threads with connections of their
 * own can share one object; the last two methods take only a collection and need no connection.
 */
#pragma once

#include "library/browse/BrowseReader.h"

// The query engine's reads answered by the library database's own browse read side.
// Stateless: one object serves every thread, each call on its caller's connection.
class QuilloDatabaseBrowseReader : public BrowseReader
{
public:
    Rows browseMidiFiles (LibraryConnection& db, const LibraryBrowse::BrowseQuery& query, const LeadingIds* leading = nullptr) const override;
    std::vector<std::int64_t> browseMidiFileIds (LibraryConnection& db, const LibraryBrowse::BrowseQuery& query,
                                                 const LeadingIds* leading = nullptr) const override;
    std::int64_t getBrowseCount (LibraryConnection& db, const LibraryBrowse::BrowseQuery& query) const override;
    std::int64_t getBrowseRank (LibraryConnection& db, const LibraryBrowse::BrowseQuery& query, std::int64_t fileId) const override;
    // No value means that the read failed, an empty list that none of the ids has a row; test for
    // a value before using the rows.
    std::optional<Rows> getBrowseRowsByIds (LibraryConnection& db, const std::vector<std::int64_t>& ids) const override;
    std::int64_t probeKeyFilterDensity (LibraryConnection& db, const LibraryBrowse::BrowseQuery& query) const override;
    std::int64_t internCollectionKey (LibraryConnection& db, const juce::String& collectionId) const override;
    juce::String getCollectionMembershipToken (LibraryConnection& db, std::int64_t collectionRef) const override;
    juce::String flexibleCollectionFtsTermString (const FlexibleCollection& collection) const override;
    bool isFlexibleCollectionSargableExcludeDrums (const FlexibleCollection& collection) const override;
};
