#pragma once

#include "library/browse/BrowseQueryEngine.h"
#include "library/browse/BrowseQueryService.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/browse/BrowseTestReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

namespace quillo::test
{
// Only a guard against a hung test on a starved machine; no result depends on it.
inline constexpr std::chrono::milliseconds guardTimeout { 180'000 };

// What an engine's callbacks reported, in order.
struct BrowseEngineEvents
{
    struct Result
    {
        int generation = 0;
        std::int64_t total = 0;
        std::int64_t revealRow = -1;
        std::int64_t selectedRow = -1;
        BrowseQueryEngine::Rows rows;
    };

    juce::StringArray order; // "started", "busy", "firstPage", "result", "idle", "page", "pageFailed", "membership"
    std::vector<bool> started;
    std::vector<Result> results;
    std::vector<std::pair<std::int64_t, BrowseQueryEngine::Rows>> firstPages;
    std::map<int, std::vector<BrowseQueryEngine::Rows>> pages;
    std::vector<int> failedPages;
    int idle = 0;
};

// A real library of numbered files ("file0000.mid" ...) under the test's home, one query
// service, and engines whose callbacks record into events. Message thread.
class BrowseEngineFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void addFiles (int count, const juce::String& prefix = "file");
    // With the test reader unless another read side is given.
    std::unique_ptr<BrowseQueryEngine> makeEngine (BrowseEngineEvents& events, std::shared_ptr<const BrowseReader> readSide = nullptr);
    // Pumps the message loop until the engine's job has finished and its last message ran.
    bool waitIdle (BrowseQueryEngine& engine, BrowseEngineEvents& events, int idleCount);
    // Starts the query and waits until the engine has gone idle idleCount times in all.
    bool runToIdle (BrowseQueryEngine& engine, BrowseEngineEvents& events, const LibraryBrowse::BrowseQuery& query,
                    int idleCount = 1);
    // Pumps until every queued message posted so far has run and both pools are empty.
    void drain();

public:
    // A query the engine answers in id-list mode.
    static LibraryBrowse::BrowseQuery idListQuery (const juce::String& text = {});

protected:

    juce::File libraryFile;
    std::unique_ptr<QuilloDatabase> db;
    std::vector<std::int64_t> fileIds;
    std::shared_ptr<BrowseTestReader> reader = std::make_shared<BrowseTestReader>();
    std::unique_ptr<BrowseQueryService> service;
    std::uint32_t changeCounter = 0;
    std::int64_t lastActivityMs = 0;
    std::pair<std::int64_t, std::int64_t> selection { 0, 0 };
    std::shared_ptr<std::atomic<bool>> tabClosed;
};
} // namespace quillo::test
