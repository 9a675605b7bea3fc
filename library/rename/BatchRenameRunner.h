#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class LibraryConnection;

// Renames library files inside their folders, on disk and in the library, in
// journalled two-phase blocks that never overwrite a file, so that a crash at any
// moment leaves what the repair needs. run executes wholly on the calling thread
// (the rename worker, holding the library lock, with its own connection); the stop
// flag is written by the message thread and read before every block.
class BatchRenameRunner
{
public:
    struct Item
    {
        std::int64_t id = 0;
        juce::String path;
        juce::String newName;
    };

    enum class EntryState
    {
        renamed = 0,
        notRun = 1,
        failed = 2
    };

    struct EntryResult
    {
        EntryState state = EntryState::notRun;
        juce::String reason;
    };

    struct Result
    {
        std::vector<EntryResult> entries;
        std::vector<std::pair<juce::String, juce::String>> renamed;
        juce::String error;
    };

    // Where one file of the block being worked on is now.
    struct MoveState
    {
        size_t index = 0;
        juce::File current, temp, target;
    };

    // Blocks of at most this many files, unless one chain is longer.
    static constexpr size_t blockLimit = 200;

    static Result run (const std::vector<Item>& items, LibraryConnection& db, const juce::File& journalFolder,
                       const std::atomic<bool>& stopFlag, const std::function<void (int, int)>& progress);

    // Brings files and library paths back into agreement after runs cut off or left
    // half rolled back: completes blocks past their final marker when that can be done
    // cleanly, returns every other file from its temporary name, then marks every
    // journal finished and prunes. Runs are journalled under the library lock, so the
    // repair waits for it up to lockTimeoutMs: false when it was not had, and the
    // journals stay unfinished for the next writer. Any thread, on the caller's
    // connection.
    static constexpr int repairLockTimeoutMs = 10000;
    static bool repairFromJournal (LibraryConnection& db, const juce::File& journalFolder, int lockTimeoutMs = repairLockTimeoutMs);

    // The steps a crash or a failure can cut; the test seam below is asked before each.
    enum class Step
    {
        journalWrite,
        move,
        commit
    };
    // Test seam: false from the hook makes that step fail as if the system refused it.
    // Set only while no run is going; empty in production.
    static void setStepHook (std::function<bool (Step)> hook);
};
