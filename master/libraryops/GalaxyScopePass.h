#pragma once

#include "library/browse/BrowseQuerySnapshot.h"
#include "library/records/BrowseQuery.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>

namespace quillo::master
{
// One pass of the galaxy's scope: the scope's and the search's file ids read on a worker
// with a connection of its own. Any thread.
struct GalaxyScopePass
{
    // One scope request. The scope query holds its own copies of the column filters (when
    // they are active) and of a smart collection's rule, so a queued request stays valid
    // whatever the browser changes meanwhile.
    struct Request
    {
        int generation = 0;
        bool scopeActive = false;
        bool searchActive = false;
        bool filtersActive = false;
        BrowseQuerySnapshot scopeQuery;
        LibraryBrowse::BrowseQuery searchQuery;
    };

    // What a finished pass read.
    struct Result
    {
        int generation = 0;
        bool scopeActive = false;
        bool searchActive = false;
        std::set<juce::int64> scopeIds;
        std::set<juce::int64> searchIds;
        double startMs = 0.0;
    };

    // One pass, as the worker runs it. Every hand-over goes through post; result is sent
    // only for a pass that read everything, finish after every pass.
    struct Job
    {
        Request request;
        juce::File databaseFile;
        std::shared_ptr<std::atomic<bool>> cancel;
        std::function<void (std::function<void()>)> post;
        std::function<void (Result)> result;
        std::function<void()> finish;
    };

    // The pass body (worker thread).
    static void run (const Job& job);
    // "(gen N", as the pass's log lines begin their generation.
    static juce::String genText (int generation);
};
} // namespace quillo::master
