// createFolderTree and the places that create shared folders with it: threads
// and processes that create the same new folder at once must all succeed.
#include "app/legacy/LegacyMigration.h"
#include "app/log/LogFiles.h"
#include "app/paths/PathProvider.h"
#include "app/platform/FileSystem.h"
#include "app/usage/UsageStore.h"
#include "core/grooves/GrooveLibrary.h"
#include "core/stack/MidiStackModel.h"
#include "library/db/QuilloDatabase.h"
#include "registry/RegistryFile.h"

#include "tests/app/AppTestSupport.h"
#include "tests/support/ChildTestProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using quillo::test::ChildTestProcess;
using namespace std::chrono_literals;

namespace
{
// Also the number of lines expected in each round's log, since every thread appends one.
constexpr int threadCount = 8;
// Has to match the suite and test name of the child test at the end of the file.
const char* const childTest = "CreateFolderTreeChild.Run";

// A minimal groove for the library to store: one step, with lengthSteps equal to the number of
// entries in steps.
GrooveTemplate shortGroove()
{
    GrooveTemplate groove;
    groove.lengthSteps = 1;
    groove.steps = { { 0.0, 1.0f } };
    return groove;
}

// Each creator makes its subsystem's folder inside base (missing, with missing
// parents) and puts something of worker's own in it; true when that worked.
struct Creator
{
    // Serves as the folder name below the test's root, as the key for creatorNamed and as the
    // first field of the command sent to a child. It must therefore be unique and contain neither
    // a path separator nor "|".
    const char* name;
    // Called from several threads at once with the same base. The worker text differs between the
    // callers, so those creators that use it for a file name compete for the folder and not for
    // the file.
    std::function<bool (const juce::File& base, const juce::String& worker)> create;
};

// Built on the first call and kept for the life of the process, so the pointers that creatorNamed
// returns stay valid.
const std::vector<Creator>& creators()
{
    static const std::vector<Creator> list {
        { "folder", [] (const juce::File& base, const juce::String&) { return quillo::platform::createFolderTree (base.getChildFile ("a/b/c")); } },
        { "paths", [] (const juce::File& base, const juce::String&) { return PathProvider { base }.ensureDirectories(); } },
        { "log",
          [] (const juce::File& base, const juce::String& worker) {
              // Here all workers share one file as well as the folder; the line count checked
              // after the race shows whether an append was lost.
              return QuilloLog::appendText (base.getChildFile ("logs/plugin.log"), "line " + worker + "\n");
          } },
        { "library",
          [] (const juce::File& base, const juce::String& worker) {
              QuilloDatabase db;
              return db.open (base.getChildFile ("db/" + worker + ".db"));
          } },
        { "legacy",
          [] (const juce::File& base, const juce::String& worker) {
              // The source lies outside base and is named after the worker, so no two workers
              // write or delete the same one.
              const auto source = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quillo-legacy-" + worker + ".json");
              const bool copied = source.replaceWithText ("{}")
                                  && LegacyMigration::copyFileAtomically (source, base.getChildFile ("import/" + worker + ".json"));
              // Removed whether or not the copy worked, which is why the result is held in a
              // variable first.
              source.deleteFile();
              return copied;
          } },
        { "grooves",
          [] (const juce::File& base, const juce::String& worker) {
              GrooveLibrary library (base.getChildFile ("grooves"));
              // Success is judged by the file on disk that the returned entry names.
              return library.addUserGroove (shortGroove(), "g" + worker, "mid", {}).file.existsAsFile();
          } },
        { "sets",
          [] (const juce::File& base, const juce::String& worker) {
              MidiStackModel model;
              return model.saveToFile (base.getChildFile ("sets/" + worker + ".json"));
          } },
        { "usage",
          [] (const juce::File& base, const juce::String&) {
              UsageStore store (base.getChildFile ("usage"));
              bool written = false;
              // written starts as false, so a callback that is never run counts as a failure too.
              store.withLocks ("usage lock failed", [&] { written = store.writeCountsLocked ({}); });
              return written;
          } },
    };
    return list;
}

// Returns null for an unknown name, which the child answers with an error reply.
const Creator* creatorNamed (const juce::String& name)
{
    for (const auto& creator : creators())
        if (name == creator.name)
            return &creator;
    return nullptr;
}

// Runs the creator on threadCount threads released together (at startAt when
// given); the number that failed.
int raceOnThreads (const Creator& creator, const juce::File& base, const juce::String& process,
                   std::chrono::system_clock::time_point startAt = {})
{
    // ready counts the threads that have arrived and failed those whose creator returned false.
    std::atomic<int> ready { 0 }, failed { 0 };
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back ([&, i] {
            ++ready;
            // No thread goes on until all of them are counted and startAt has passed. The default
            // startAt is the clock's epoch, so without a given time only the count matters.
            // Yielding instead of sleeping lets the threads leave the loop close together, which
            // is what makes them collide.
            while (ready.load() < threadCount || std::chrono::system_clock::now() < startAt)
                std::this_thread::yield();
            // The worker name joins process and index, for example "t-3" for the fourth thread.
            if (! creator.create (base, process + "-" + juce::String (i)))
                ++failed;
        });
    for (auto& thread : threads)
        thread.join();
    return failed.load();
}
} // namespace

TEST (CreateFolderTree, EveryCreatorSucceedsWhenEightThreadsCreateTheFolderAtOnce)
{
    const auto root = quillo::test::freshFolder ("folder-race-threads");
    for (const auto& creator : creators())
    {
        // name is a plain char pointer, so it is turned into a juce::String to compare the text
        // and not the address. The log creator has to keep its 40 rounds, because the check after
        // the loops reads the logs r0 to r39.
        const int rounds = juce::String (creator.name) == "library" || juce::String (creator.name) == "usage" ? 10 : 40;
        for (int round = 0; round < rounds; ++round)
        {
            // A new path in each round, so the race always starts with several missing parent
            // levels and not just the last folder.
            const auto base = root.getChildFile (creator.name).getChildFile ("r" + juce::String (round) + "/deep/er");
            ASSERT_EQ (raceOnThreads (creator, base, "t"), 0) << creator.name << " round " << round;
        }
    }
    // Every line of every writer reached the log.
    for (int round = 0; round < 40; ++round)
        EXPECT_EQ (juce::StringArray::fromLines (root.getChildFile ("log/r" + juce::String (round) + "/deep/er/logs/plugin.log")
                                                     .loadFileAsString().trim())
                       .size(),
                   threadCount)
            << round;
}

TEST (CreateFolderTree, TheRegistryMapsWhenEightThreadsCreateItsFolderAtOnce)
{
    const auto root = quillo::test::freshFolder ("folder-race-registry");
    // Few rounds, because each one writes eight large files.
    for (int round = 0; round < 2; ++round)
    {
        const auto folder = root.getChildFile ("r" + juce::String (round) + "/deep/registry");
        std::atomic<int> ready { 0 }, unmapped { 0 };
        std::vector<std::thread> threads;
        for (int i = 0; i < threadCount; ++i)
            threads.emplace_back ([&, i] {
                ++ready;
                while (ready.load() < threadCount)
                    std::this_thread::yield();
                // Each thread has a file of its own, so only the missing folder and its parents
                // are contested.
                quillo::registry::RegistryFile file (folder.getChildFile ("session-" + juce::String (i) + ".registry"));
                file.initializeSharedMemory();
                // A null layout after initializeSharedMemory is taken to mean that the file was
                // not mapped.
                if (file.layout() == nullptr)
                    ++unmapped;
            });
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ (unmapped.load(), 0) << round;
        // Each RegistryFile is local to its thread and destroyed before join returns, so none is
        // in use here. The check above is an EXPECT and not an ASSERT, so the space is freed even
        // after a failed round.
        folder.deleteRecursively(); // 50 MB a file
    }
}

TEST (CreateFolderTree, TwoProcessesOfEightThreadsEachCreateEveryFolderAtOnce)
{
    ChildTestProcess first, second;
    ASSERT_TRUE (first.start (childTest, "create"));
    ASSERT_TRUE (second.start (childTest, "create"));
    // Waiting for both replies keeps the start-up time of the children out of the first race.
    ASSERT_EQ (first.nextReply (20s), "ready");
    ASSERT_EQ (second.nextReply (20s), "ready");

    const auto root = quillo::test::freshFolder ("folder-race-processes");
    for (const auto& creator : creators())
        for (int round = 0; round < 10; ++round)
        {
            const auto base = root.getChildFile (creator.name).getChildFile ("r" + juce::String (round) + "/deep/er");
            // Both start at the same wall-clock moment, a little ahead.
            const auto startAt = std::chrono::duration_cast<std::chrono::milliseconds> (
                                     (std::chrono::system_clock::now() + 50ms).time_since_epoch())
                                     .count();
            // The fields are the creator's name, the folder and the start time in milliseconds
            // since the epoch, separated by "|". The child insists on exactly three parts, so the
            // path must not contain that character. The 50 ms lead gives both commands time to
            // arrive; a child that gets its command later starts as soon as its eight threads are
            // ready.
            const auto command = juce::String (creator.name) + "|" + base.getFullPathName() + "|" + juce::String ((juce::int64) startAt);
            // Both commands go out before either reply is read; waiting in between would run the
            // two processes one after the other.
            ASSERT_TRUE (first.send (command.toStdString()));
            ASSERT_TRUE (second.send (command.toStdString()));
            // The reply is the number of failed threads as text, so "0" means that all eight
            // succeeded.
            EXPECT_EQ (first.nextReply (60s), "0") << creator.name << " round " << round;
            EXPECT_EQ (second.nextReply (60s), "0") << creator.name << " round " << round;
        }
    // An empty command ends the child's loop, and the child test can then finish and give its exit
    // code.
    first.send ("");
    second.send ("");
    EXPECT_EQ (first.waitForExit (20s), 0);
    EXPECT_EQ (second.waitForExit (20s), 0);
}

// The second process: runs each creator it is told on its own eight threads.
TEST (CreateFolderTreeChild, Run)
{
    // An ordinary run of all tests reaches this one too, and there is no parent to talk to then.
    if (! ChildTestProcess::isChild())
        GTEST_SKIP() << "runs only as the child of a test";
    ChildTestProcess::adoptParentHome();
    ChildTestProcess::reply ("ready");
    // Both children use the prefix "p", so this random number is what keeps their worker names,
    // and with them their files, apart.
    const auto process = juce::String (juce::Random::getSystemRandom().nextInt64());
    for (auto command = ChildTestProcess::readCommand(); ! command.empty(); command = ChildTestProcess::readCommand())
    {
        const auto parts = juce::StringArray::fromTokens (juce::String (command), "|", {});
        const auto* creator = creatorNamed (parts[0]);
        // A malformed command still gets an answer, so the parent sees a reply other than "0" at
        // once and does not wait for its timeout.
        if (creator == nullptr || parts.size() != 3)
        {
            ChildTestProcess::reply ("bad command");
            continue;
        }
        // Turns the milliseconds back into a system_clock time, the clock that the parent took
        // them from and that raceOnThreads waits on.
        const std::chrono::system_clock::time_point startAt { std::chrono::milliseconds (parts[2].getLargeIntValue()) };
        ChildTestProcess::reply (std::to_string (raceOnThreads (*creator, juce::File (parts[1]), "p" + process, startAt)));
    }
}
