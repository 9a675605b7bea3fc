// The module's workers: a lane runs its work at most its width at a time, in the order
// it was added, counted by the unload wait, and an emptied lane keeps no worker; a job
// that ends at once leaves its launch alone (ThreadSanitizer sees a worker destroyed
// while its start still holds the worker's lock).
#include "master/libraryops/LibraryWorkers.h"

#include "app/platform/ReapedProcess.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using namespace std::chrono_literals;
using quillo::master::LibraryWorkers;

// Work items that note their start and then wait for their own gate.
struct HeldWork
{
    explicit HeldWork (int count)
    {
        for (int i = 0; i < count; ++i)
            gates.push_back (std::make_shared<juce::WaitableEvent> (true));
    }

    static std::function<void()> item (std::shared_ptr<HeldWork> self, int index)
    {
        return [self, index]
        {
            {
                const std::lock_guard<std::mutex> held (self->lock);
                self->started.push_back (index);
            }
            self->changed.notify_all();
            self->gates[(size_t) index]->wait (30000);
        };
    }

    // The start order once at least `count` items have started.
    std::vector<int> startsOnce (size_t count)
    {
        std::unique_lock<std::mutex> held (lock);
        changed.wait_for (held, 10s, [&] { return started.size() >= count; });
        return started;
    }

    std::vector<std::shared_ptr<juce::WaitableEvent>> gates;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> started;
};

TEST (LibraryWorkersLane, RunsAtMostItsWidthAtATimeInTheOrderOfAdding)
{
    for (const int width : { 1, 2 })
    {
        SCOPED_TRACE (width);
        const int count = width + 2;
        auto work = std::make_shared<HeldWork> (count);
        LibraryWorkers::Lane lane (width);
        for (int i = 0; i < count; ++i)
            lane.addJob (HeldWork::item (work, i));

        auto started = work->startsOnce ((size_t) width);
        ASSERT_EQ (started.size(), (size_t) width) << "the rest wait for a free worker";
        std::sort (started.begin(), started.end());
        for (int i = 0; i < width; ++i)
            EXPECT_EQ (started[(size_t) i], i);
        EXPECT_EQ (lane.getNumJobs(), count) << "waiting and running";
        EXPECT_FALSE (LibraryWorkers::waitForAll (0)) << "the unload waits for the lane's work";

        work->gates[0]->signal();
        started = work->startsOnce ((size_t) width + 1);
        ASSERT_EQ (started.size(), (size_t) width + 1);
        EXPECT_EQ (started.back(), width) << "the next in line takes the free worker";

        for (auto& gate : work->gates)
            gate->signal();
        started = work->startsOnce ((size_t) count);
        ASSERT_EQ (started.size(), (size_t) count);
        EXPECT_EQ (started.back(), count - 1);
        EXPECT_TRUE (LibraryWorkers::waitForAll (10000)) << "an emptied lane keeps no worker";
        EXPECT_EQ (lane.getNumJobs(), 0);
    }
}

TEST (LibraryWorkers, JobsThatEndAtOnceEndAfterTheirLaunch)
{
    // Launches from more threads than there are cores, so a launch is often preempted
    // right after its worker started.
    std::atomic<int> ran { 0 }, refused { 0 };
    constexpr int launchers = 32, jobsEach = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < launchers; ++t)
        threads.emplace_back ([&]
        {
            for (int i = 0; i < jobsEach; ++i)
                if (! LibraryWorkers::launchAt (juce::Thread::Priority::normal, [&ran] { ++ran; }))
                    ++refused;
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_TRUE (LibraryWorkers::waitForAll (60000));
    EXPECT_EQ (refused.load(), 0);
    EXPECT_EQ (ran.load(), launchers * jobsEach);
}
} // namespace

namespace
{
int threadsOfThisProcess()
{
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}

// A file of /proc, which reports no size, so the framework's whole-file read gives nothing.
std::string procText (const juce::File& file)
{
    std::ifstream in (file.getFullPathName().toStdString(), std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

// This process's children running `program`, by their pids.
std::vector<pid_t> childrenRunning (const std::string& program)
{
    std::vector<pid_t> pids;
    for (const auto& thread : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false, "*"))
        for (const auto& child : juce::StringArray::fromTokens (juce::String (procText (thread.getChildFile ("children"))), " \n", ""))
            if (child.isNotEmpty() && procText (juce::File ("/proc/" + child + "/cmdline")).rfind (program, 0) == 0)
                pids.push_back ((pid_t) child.getIntValue());
    return pids;
}
} // namespace

TEST (LibraryWorkers, TheUnloadWaitLeavesNoReaperOfAHelperProgramRunning)
{
    const auto before = threadsOfThisProcess();
    ASSERT_EQ (quillo::platform::spawnReaped ({ "/bin/sleep", "300" }, false, true, 0), quillo::platform::SpawnOutcome::running);
    // Once the child has become the program.
    std::vector<pid_t> helpers;
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return ! (helpers = childrenRunning ("/bin/sleep")).empty(); },
                                                  quillo::test::failureDeadline));
    ASSERT_EQ (helpers.size(), 1u);

    {
        const LibraryWorkers::ModuleUse lastUse; // the module's last user goes: the unload wait
    }
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return threadsOfThisProcess() <= before; }, quillo::test::failureDeadline))
        << "a thread of the module still waits for the helper";

    for (const auto pid : helpers)
    {
        ::kill (pid, SIGKILL);
        int status = 0;
        ::waitpid (pid, &status, 0);
    }
}
