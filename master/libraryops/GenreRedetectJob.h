#pragma once

#include "core/genres/GenreManager.h"
#include "core/genres/GenreRedetectJournal.h"

#include <juce_core/juce_core.h>

#include <functional>

// Brings the library in line with the saved genre definitions, from the journal
// "genre_redetect_pending.json": first the recorded tag rewrites one at a time, then
// one complete re-detection pass over every row not set by hand, in batches; the
// journal goes only after a pass that no change overtook. One run per data folder
// across processes (the job lock). `run` works wholly on its caller's thread with a
// connection of its own; the hooks are called on that thread.
class GenreRedetectJob
{
public:
    struct Hooks
    {
        std::function<bool()> shouldStop;
        std::function<GenreManager::MatchSnapshot()> loadGenreSnapshot;
        std::function<void (int processed, int total)> onProgress;
        // After each batch's write transaction: how long it held the write lock.
        std::function<void (double transactionMs)> onBatchWritten;
    };

    enum Outcome : int
    {
        done = 0,
        idle = 1,
        busy = 2,
        stopped = 3,
        failed = 4
    };

    // Rows read at once, then written in batches of runs of names.
    static constexpr int passReadRows = 20000;
    static constexpr int passBatchRows = 5000;

    static int run (const juce::File& databaseFile, const GenreRedetectJournalFile& journal, const Hooks& hooks);
};
