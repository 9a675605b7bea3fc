#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

struct FlexibleCollection;

// What a query engine asks of the Doruvu it serves, as functions the owner assigns (the
// library layer does not see the processor, the registry or the sidebar). An unset
// function answers with the value noted. Called on the message thread only.
struct BrowseQueryHost
{
    std::function<juce::File()> getDatabaseFile;           // no file
    std::function<bool()> isLibraryScanning;               // false
    std::function<std::int64_t()> getLibraryContentSeq;    // 0; the processor's cached value
    // The registry's library change counter, the id-list cache epoch; 0 when the
    // registry is absent or its file is not mapped.
    std::function<std::uint32_t()> libraryChangeCounter;   // 0
    std::function<void (std::int64_t nowMs)> setLastUserActivityMs;
    std::function<bool (const FlexibleCollection&)> isMembershipEligible; // false
    std::function<juce::String (std::int64_t contentSeq, const FlexibleCollection&)> computeMembershipToken; // empty

    juce::File databaseFile() const { return getDatabaseFile ? getDatabaseFile() : juce::File(); }
    bool scanning() const { return isLibraryScanning && isLibraryScanning(); }
    std::uint32_t changeCounter() const { return libraryChangeCounter ? libraryChangeCounter() : 0u; }
    bool membershipEligible (const FlexibleCollection& collection) const
    {
        return isMembershipEligible && isMembershipEligible (collection);
    }
    juce::String membershipToken (const FlexibleCollection& collection) const
    {
        const auto seq = getLibraryContentSeq ? getLibraryContentSeq() : 0;
        return computeMembershipToken ? computeMembershipToken (seq, collection) : juce::String();
    }
};
