#include "tests/library/LibraryTestSupport.h"

#include "app/log/QuilloLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

// Tests watch the log while the code under test logs from its workers: a capture
// starting or ending must not race a worker's message.
TEST (ScopedLogCapture, CapturesComeAndGoWhileAnotherThreadLogs)
{
    std::atomic<bool> stop { false };
    std::thread writer ([&stop]
    {
        while (! stop.load())
            QuilloLog::write ("[Test] worker line");
    });

    for (int round = 0; round < 100; ++round)
    {
        const quillo::test::ScopedLogCapture log;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
        while (! log.contains ("[Test] worker line") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_TRUE (log.contains ("[Test] worker line")) << "round " << round;
    }

    stop.store (true);
    writer.join();
}
