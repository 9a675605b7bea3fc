#pragma once

#include "core/genres/GenreManager.h"
#include "core/genres/GenreRedetectJournal.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace quillo::master
{
class LibraryJobContext;
class LibraryOpen;

// The re-detection worker's state, shared by the processor, its worker and the quiesce
// function (scanner thread). Atomics only; any thread.
struct GenreRedetectState
{
    std::atomic<bool> running { false };
    std::atomic<bool> stopRequested { false };
    std::atomic<bool> holdForMaintenance { false };
    std::atomic<int> processed { 0 };
    std::atomic<int> total { 0 };
    std::atomic<std::int64_t> notBeforeMs { 0 };
};

// This Doruvu's side of the genre re-detection job: when a worker may start, the delay
// after a busy or failed run, the end announced to the window (also when another
// process finished the work). Message thread; the worker is a tracked library worker.
class GenreRedetectWorker
{
public:
    static constexpr int busyDelayMs = 5000;
    static constexpr int failedDelayMs = 60000;

    GenreRedetectWorker (LibraryJobContext& context, LibraryOpen& open) : context (context), open (open) {}

    // Starts a worker when the journal exists and nothing holds it back.
    void startGenreRedetectWorker();
    // Clears the pending flag, announces the library change and calls the pending completion once.
    void announceGenreRedetectDone();

    // Stops the worker and waits for it (up to 60000 ms in 50 ms steps); true when none
    // runs any more. Holds only the state; keeps new starts back while the scanner is busy.
    static std::function<bool()> makeQuiesce (std::shared_ptr<GenreRedetectState> state);
    // The definitions as saved in the settings file, not any processor's in-memory copy.
    static GenreManager::MatchSnapshot loadSavedGenreSnapshot();
    // "genre_redetect_pending.json" of the data folder.
    static GenreRedetectJournalFile journalFile();

    // A recorded definition change still owes this Doruvu's window its completion.
    bool genreChangePending = false;
    std::function<void()> pendingGenreChangeDone;

private:
    LibraryJobContext& context;
    LibraryOpen& open;
};
} // namespace quillo::master
