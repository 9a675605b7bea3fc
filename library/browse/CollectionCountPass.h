#pragma once

#include "core/collections/FlexibleCollection.h"
#include "library/browse/CollectionMembershipTokens.h"
#include "library/db/QuilloDatabase.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class LibraryConnectionSlot;

// Which count domains a refresh recomputes, and the stamps they will carry.
struct CountRefreshNeeds
{
    bool needStatic = false;
    bool needKeyGenre = false;
    bool needFlexible = false;
    int libraryCounter = 0;
    // The library's content sequence: moves with library writes even without a registry.
    std::int64_t librarySeq = 0;
    int userDataGeneration = 0;
    int recentGeneration = 0;
    juce::String flexibleSignature;

    bool any() const noexcept { return needStatic || needKeyGenre || needFlexible; }
};

// Changes whenever something deciding a smart collection's members changes; names,
// icons and colours leave it alone.
juce::String flexibleDefinitionSignature (const std::vector<FlexibleCollection>& collections);
void appendSignatureArray (juce::String& text, const juce::StringArray& values);

// The sidebar's background count job: a pass counts only the domains asked for, stops at
// the cancel flag and hands its answers to the sink in their fixed order. The connection
// is kept from pass to pass, so a cancel or a new pass never pays for closing it (its
// memory map goes with the owner). One pass at a time; any one thread at a time.
class CollectionCountPass
{
public:
    struct StaticKeyGenreResult
    {
        int generation = 0;
        QuilloDatabase::CollectionCounts counts;
        bool staticCountsOk = false;
        std::vector<std::pair<juce::String, int>> genreTagCounts;
        std::map<juce::String, QuilloDatabase::KeyRootModeCounts> keyRootCounts;
        bool keyCountsOk = false; // keys and genres both counted
        bool needStatic = false;
        bool needKeyGenre = false;
        int libraryCounter = 0;
        std::int64_t librarySeq = 0;
        int userDataGeneration = 0;
        int recentGeneration = 0;
    };

    struct SmartCount
    {
        int generation = 0;
        juce::String collectionId;
        int count = 0;
        int libraryCounter = 0;
        std::int64_t librarySeq = 0;
        juce::String flexibleSignature;
    };

    struct SmartResult
    {
        int generation = 0;
        std::vector<FlexibleCollection> collections;
        std::map<juce::String, int> counts;
        int libraryCounter = 0;
        std::int64_t librarySeq = 0;
        juce::String flexibleSignature;
    };

    struct BuildsRecord
    {
        int generation = 0;
        std::vector<PendingMembershipBuild> builds;
    };

    struct Input
    {
        int generation = 0;
        std::int64_t recentCutoffMs = 0;
        juce::File databaseFile;
        CountRefreshNeeds needs;
        std::vector<FlexibleCollection> collections; // empty unless needFlexible
        std::int64_t libraryContentSeq = -1;
        std::shared_ptr<std::atomic<bool>> cancel;
    };

    // Called on the pass's thread; each hands its record on to the message thread.
    struct Sink
    {
        std::function<void (SmartCount)> smartCount;
        std::function<void (StaticKeyGenreResult)> staticKeyGenre;
        std::function<void (SmartResult)> smartResult;
        std::function<void (BuildsRecord)> builds;
        std::function<void()> done;
    };

    CollectionCountPass();
    ~CollectionCountPass();
    CollectionCountPass (const CollectionCountPass&) = delete;
    CollectionCountPass& operator= (const CollectionCountPass&) = delete;

    void run (const Input& input, const Sink& sink);

private:
    // On the file of the last pass; registered, so a library swap closes it.
    std::unique_ptr<LibraryConnectionSlot> slot;
};
