/*
 * Decides which collections are worth storing and hashes the library sequence, the rule and the
 * drum folders into one token, so a change in one of them makes stored members stale.
 */
#include "library/browse/CollectionMembershipTokens.h"

#include "library/browse/BrowseSqlSupport.h"

#include <algorithm>

bool isFlexibleCollectionMembershipEligible (const FlexibleCollection& c)
{
    if (! c.enabled)
        return false;
    const bool terms = c.useSearchTerms && ! c.searchTerms.isEmpty();
    if (c.aiClassificationTypes.isEmpty() && ! terms)
        return false;
    // A plain OR search on terms alone, outside file paths and with drums allowed, is left to the
    // full-text index.
    if (terms && c.aiClassificationTypes.isEmpty() && ! c.searchInFilePath && ! c.searchTermsUseAnd && ! c.excludeDrums
        && flexibleCollectionFtsTermString (c).isNotEmpty())
        return false;
    return ! isFlexibleCollectionSargableExcludeDrums (c);
}

juce::String computeMembershipToken (std::int64_t seq, const FlexibleCollection& c)
{
    // Sorts a copy, so the same folders listed in another order give the same token.
    auto drums = c.drumFolderPaths;
    std::sort (drums.begin(), drums.end(), [] (const juce::String& a, const juce::String& b) { return a.compare (b) < 0; });
    juce::StringArray drumList;
    for (const auto& d : drums)
        drumList.add (d);
    const auto text = "seq=" + juce::String (seq) + "\nfcId=" + c.id + "\nfc=" + juce::JSON::toString (c.toVar(), true, 15)
                      + "\ndrums=" + drumList.joinIntoString ("|");
    return juce::String (text.hashCode64());
}

std::map<juce::String, juce::String> expectedMembershipTokens (const std::vector<FlexibleCollection>& collections, std::int64_t seq)
{
    std::map<juce::String, juce::String> tokens;
    for (const auto& c : collections)
        if (isFlexibleCollectionMembershipEligible (c))
            tokens[c.id] = computeMembershipToken (seq, c);
    return tokens;
}
