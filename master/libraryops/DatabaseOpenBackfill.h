#pragma once

#include "core/genres/GenreManager.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QuilloDatabase;

namespace quillo::master
{
// The state of the backfill worker, shared by the worker, the message thread (the
// window's status line) and the scanner thread (the backfill quiesce). Atomics only.
struct BackfillProgress
{
    std::atomic<bool> running { false };
    std::atomic<bool> cancelRequested { false };
    std::atomic<int> done { 0 };
    std::atomic<int> total { 0 };
};

// Fills what older libraries lack (genre, rhythm code, time signature) on a worker of
// its own after every library open. At most one runs per processor.
namespace DatabaseOpenBackfill
{
    using Flag = std::shared_ptr<std::atomic<bool>>;

    // Starts the worker (a tracked library worker); `announce` runs on the message
    // thread when files changed and the flag stayed clear.
    void launch (Flag flag, juce::File databaseFile, std::shared_ptr<BackfillProgress> progress,
                 GenreManager::MatchSnapshot genres, std::function<void()> announce);

    // The worker's body on the calling thread; the number of files it changed (genre
    // rows plus time signatures), or -1 when its connection did not open.
    int run (const Flag& flag, const juce::File& databaseFile, BackfillProgress& progress,
             const GenreManager::MatchSnapshot& genres);

    // The genre stage: rows without a genre (and not set by hand) get the matched genre
    // and the source 'auto'; the rows updated. Ends at an empty selection, a failure, or
    // a batch that updated none of its rows (failed writes would select them again), or
    // when `stopped` says so between batches.
    int backfillGenres (QuilloDatabase& db, const GenreManager::MatchSnapshot& genres, const std::function<bool()>& stopped,
                        int batchSize = 5000);

    // Stops the worker and waits for it (up to 60000 ms in 50 ms steps); true when it no
    // longer runs. Holds only the shared state. Any thread.
    std::function<bool()> makeQuiesce (std::shared_ptr<BackfillProgress> progress);
} // namespace DatabaseOpenBackfill
} // namespace quillo::master
