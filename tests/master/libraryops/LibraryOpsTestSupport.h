#pragma once

#include "app/activity/QuilloActivity.h"
#include "library/db/QuilloDatabase.h"
#include "master/libraryops/LibraryOperations.h"
#include "registry/SessionRegistry.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace quillo::test
{
// The activity events dispatched while it lives (any thread).
class ActivityCapture : private QuilloActivity::Sink
{
public:
    ActivityCapture();
    ~ActivityCapture() override;

    std::vector<ActivityEvent> events() const;
    // "name key=value key=value" per event, details in their order.
    juce::StringArray lines() const;

private:
    void onEvent (const ActivityEvent& event, juce::int64 epochMs) override;

    mutable juce::CriticalSection lock;
    std::vector<ActivityEvent> captured;
};

// A real library in the test's data folder (where every job resolves it), a real
// registry file and one library operations object; the test thread is the message thread.
class LibraryOpsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static juce::File libraryFile();
    // A MIDI file written in the watched folder (unless `onDisk` is false) and its row.
    std::int64_t addLibraryFile (const juce::String& relativePath, bool onDisk = true);
    juce::File fileIn (const juce::String& relativePath) const { return root.getChildFile (relativePath); }
    juce::String queryText (const juce::String& sql);

    // The owner's parts an open needs: no genres, and the owner token "token-A".
    void prepareOpen();
    // Waits for every worker, then runs the message loop so their completions arrive.
    void settle();
    bool pumpUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds (20));
    // Runs the call on a thread of its own and joins it.
    static void offThread (const std::function<void()>& call);
    // Points the data folder at a fresh one whose library file is a folder, so no
    // connection opens; the original comes back at tear-down.
    juce::File makeLibraryUnopenable();

    juce::File root;
    std::int64_t folderId = 0;
    QuilloDatabase setup;
    std::unique_ptr<SessionRegistry> registry;
    std::int64_t auditedId = -1;
    int auditionStops = 0;
    std::unique_ptr<quillo::master::LibraryOperations> ops;
    ScopedLogCapture log;

private:
    juce::String savedDataHome;
    bool dataHomeChanged = false;
};
} // namespace quillo::test
