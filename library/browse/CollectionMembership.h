#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

struct FlexibleCollection;
class LibraryConnection;

// Smart-collection membership of one connection: the collection keys, the stored members and
// their tokens.
namespace CollectionMembership
{
// The collection key's reference, created when missing; -1 on failure.
std::int64_t internCollectionKey (LibraryConnection& database, const juce::String& collectionKey);
juce::String getCollectionMembershipToken (const LibraryConnection& database, std::int64_t collectionRef);
// The reference of the collection's stored members when their token is the expected
// one, for browses and counts to read them; none otherwise. Adds no key, so read-only
// connections ask it too.
std::optional<std::int64_t> currentMembershipRef (const LibraryConnection& database, const juce::String& collectionId, const juce::String& expectedToken);
// Replaces the stored members, then stores the token; no token is left when it fails
// or is cancelled part way.
bool rebuildCollectionMembership (LibraryConnection& database, std::int64_t collectionRef, const FlexibleCollection& collection, const juce::String& token);
// No value when the ids could not be read.
std::optional<std::vector<std::int64_t>> collectionMemberIds (const LibraryConnection& database, const FlexibleCollection& collection);
// Files the one collection matches, never from stored membership; the collection's
// drum folder list is used as the caller set it.
int getFlexibleCollectionMatchCount (const LibraryConnection& database, const FlexibleCollection& collection);
} // namespace CollectionMembership
