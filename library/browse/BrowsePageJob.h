#pragma once

#include "library/browse/BrowseEngineLink.h"
#include "library/browse/BrowseIdCache.h"
#include "library/browse/BrowseQuerySnapshot.h"
#include "library/browse/BrowseReader.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <optional>

class BrowseQueryService;

// One page of 500 rows of a counted result, read on the service's single page thread with
// its page connection: cut from the result's id list when there is one (the filtering
// is not repeated), otherwise read as a row window of the query. Made on the message
// thread, run on the page thread.
struct BrowsePageJob
{
    BrowseEngineLink link;
    std::shared_ptr<std::atomic<bool>> pageCancel;
    std::shared_ptr<const BrowseReader> reader;
    BrowseQueryService* service = nullptr; // outlives its page jobs
    juce::File databaseFile;
    BrowseQuerySnapshot snapshot;
    int page = 0;
    BrowseIdCache::IdList ids;

    void run();

    // The ids of the page, positions 500 page up to the list's end at most.
    static std::vector<std::int64_t> pageSlice (const std::vector<std::int64_t>& ids, int page);

private:
    bool isCurrent() const { return ! pageCancel->load() && link.isGenerationCurrent(); }
    void reportFailure() const;
    void reportRows (BrowseReader::Rows rows) const;
    // None when the rows could not be read.
    std::optional<BrowseReader::Rows> fetch (LibraryConnection& db) const;
};
