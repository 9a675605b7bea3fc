/*
 * Splits a range into nearly equal blocks, runs one on the calling thread and the others on new
 * threads, and joins them before any error is passed on.
 */
#include "core/galaxy/ParallelFor.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

void parallelFor (int count, int threads, const std::function<void (int begin, int end)>& body)
{
    if (count <= 0)
        return;

    const int blocks = std::clamp (threads, 1, count);
    if (blocks == 1)
    {
        body (0, count);
        return;
    }

    std::mutex errorLock;
    std::exception_ptr firstError;
    auto runBlock = [&] (int block)
    {
        // Ten indices in 3 blocks give 0-3, 3-6 and 6-10: each end is computed like the next
        // begin, so no gap or overlap arises.
        const int begin = (int) ((long long) count * block / blocks);
        const int end = (int) ((long long) count * (block + 1) / blocks);
        // An exception leaving a thread's function would end the program, and one leaving the
        // caller's own block would skip the joins.
        try
        {
            body (begin, end);
        }
        catch (...)
        {
            const std::lock_guard<std::mutex> scope (errorLock);
            if (! firstError)
                firstError = std::current_exception();
        }
    };

    std::vector<std::thread> workers;
    workers.reserve ((size_t) blocks - 1);
    try
    {
        for (int block = 1; block < blocks; ++block)
            workers.emplace_back (runBlock, block);
    }
    catch (...)
    {
        // No thread to spare: the blocks not started run here.
        for (int block = (int) workers.size() + 1; block < blocks; ++block)
            runBlock (block);
    }
    runBlock (0);
    for (auto& worker : workers)
        worker.join();

    if (firstError)
        std::rethrow_exception (firstError);
}
