#pragma once

#include "core/collections/FlexibleCollection.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <vector>

// Which smart collections get their members stored, and the token that says for which
// library state and rule the stored members were built. The window's counts, browses and
// builds and the tool program's collection tools all ask these, so a membership one of
// them builds is the one every other trusts. Pure; any thread.

// Smart collections the full-text index cannot answer alone get their members stored.
bool isFlexibleCollectionMembershipEligible (const FlexibleCollection& collection);
// Names the library state and the definition the stored members were built for.
juce::String computeMembershipToken (std::int64_t seq, const FlexibleCollection& collection);
// The expected token of every eligible collection, by id, at the library content sequence.
std::map<juce::String, juce::String> expectedMembershipTokens (const std::vector<FlexibleCollection>& collections, std::int64_t seq);

// A stored-membership build waiting its turn: the collection's interned key, the rule it
// builds, and the token the members will carry.
struct PendingMembershipBuild
{
    std::int64_t ref = 0;
    FlexibleCollection collection;
    juce::String token;
};
