#pragma once

#include "library/browse/BrowseEngineLink.h"
#include "library/browse/BrowseIdCache.h"
#include "library/browse/BrowseQuerySnapshot.h"
#include "library/browse/BrowseReader.h"
#include "library/browse/BrowseWorkerConnections.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>

class LibraryConnection;

// One pass of a tab's file-list query, run on a query pool thread with that thread's kept
// connection. It carries copies of everything it reads; it reaches the engine only through
// messages posted by its link. Made on the message thread, run on one worker thread.
struct BrowseQueryJob
{
    BrowseEngineLink link;
    std::shared_ptr<std::atomic<bool>> queryCancel;
    std::shared_ptr<const BrowseReader> reader;
    juce::File databaseFile;
    std::shared_ptr<BrowseWorkerConnections> connections;
    BrowseQuerySnapshot snapshot;
    std::int64_t revealFileId = 0;
    std::int64_t selectedFileId = 0;
    bool scanning = false;
    bool membershipEligible = false;
    juce::String expectedToken;
    bool idListMode = false;
    BrowseIdCache::IdList hitIds;
    juce::String key;

    void run();

private:
    bool isCurrent() const { return ! queryCancel->load() && link.isGenerationCurrent(); }
    void postFinish() const;
    // Page 0 ahead of the result, with the total at least one row past it.
    void postFirstPage (BrowseReader::Rows rows) const;
    void log (const juce::String& what) const;
    // Membership rows of the smart collection: a HIT sets the query's collection reference.
    void checkMembership (LibraryConnection& db, LibraryBrowse::BrowseQuery& q);
    // A density probe, when one applies, sets the planner hint.
    void probeDensity (LibraryConnection& db, LibraryBrowse::BrowseQuery& q);
};
