#include "library/browse/BrowseQueryService.h"

#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace quillo::test
{
namespace
{
// Runs the function as a job on the page pool and returns its result.
template <typename Function>
auto onPagePool (BrowseQueryService& service, Function function)
{
    std::promise<decltype (function())> result;
    auto future = result.get_future();
    service.getPagePool().addJob ([&] { result.set_value (function()); });
    return future.get();
}

TEST (BrowseQueryServiceTest, PageConnectionIsReusedForTheSameFileIgnoringCase)
{
    const auto first = freshLibraryFile ("browse-service-a");
    const auto second = freshLibraryFile ("browse-service-b");
    BrowseQueryService service;
    auto* a = onPagePool (service, [&] { return service.getPageConnection (first); });
    ASSERT_NE (a, nullptr);
    EXPECT_EQ (a->getDatabaseFile(), first);
    const juce::File shouted (first.getFullPathName().toUpperCase());
    EXPECT_EQ (onPagePool (service, [&] { return service.getPageConnection (shouted); }), a);

    auto* b = onPagePool (service, [&] { return service.getPageConnection (second); });
    ASSERT_NE (b, nullptr);
    EXPECT_EQ (b->getDatabaseFile(), second);

    // A file that cannot be opened keeps no connection; the next request opens anew.
    const auto folder = second.getParentDirectory();
    EXPECT_EQ (onPagePool (service, [&] { return service.getPageConnection (folder); }), nullptr);
    auto* again = onPagePool (service, [&] { return service.getPageConnection (second); });
    ASSERT_NE (again, nullptr);
    EXPECT_TRUE (again->isOpen());
}

TEST (BrowseQueryServiceTest, DestructionWaitsForTheRunningPageJob)
{
    const auto file = freshLibraryFile ("browse-service-wait");
    auto service = std::make_unique<BrowseQueryService>();
    std::atomic<bool> started { false }, release { false }, stillOpen { false };
    std::atomic<int> sequence { 0 }, jobEnded { 0 }, destroyed { 0 };

    auto* pool = &service->getPagePool();
    auto* owner = service.get();
    pool->addJob ([&, owner]
                  {
                      auto* db = owner->getPageConnection (file);
                      started = true;
                      while (! release.load())
                          std::this_thread::yield();
                      stillOpen = db != nullptr && db->isOpen();
                      jobEnded = ++sequence;
                  });
    while (! started.load())
        std::this_thread::yield();

    std::thread destroyer ([&]
                           {
                               service.reset();
                               destroyed = ++sequence;
                           });
    release = true;
    destroyer.join();
    EXPECT_TRUE (stillOpen.load());
    EXPECT_EQ (jobEnded.load(), 1);
    EXPECT_EQ (destroyed.load(), 2);
}
} // namespace
} // namespace quillo::test
