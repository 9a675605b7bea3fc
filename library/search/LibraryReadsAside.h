#pragma once

#include "library/db/RankingSign.h"
#include "library/search/FullTextRank.h"
#include "library/search/FullTextTokenCounts.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct sqlite3;

// What a common match's first ranked read on a state of the library reads of all of it
// (the token counts, the name order), read while the ranked read goes on or ahead of it,
// each in parts side by side (cut where the library's ids and names are sampled), every part on a connection and thread of
// its own on the same library file: on connections that have read nothing each takes
// about as long as the rest of the ranked read. A read counts only when all its parts'
// connections read the same state of the library as the ranked read (equal known signs);
// else the ranked read reads it itself. Stopped and waited for when it goes. The thread
// that makes it.
class LibraryReadsAside
{
public:
    // A raised `cancel` stops the parts as their own end does. The parts of a read ahead of
    // any search run at a lower priority, and stop while a search's own read of the whole
    // library goes on: that search reads the same for itself, and its threads come first.
    enum class When
    {
        now,
        ahead
    };
    LibraryReadsAside (sqlite3* connection, bool readCounts, bool readNames, When when = When::now,
                       const std::atomic<bool>* cancel = nullptr);
    ~LibraryReadsAside();

    // Whether a read ahead stopped for a search's own read.
    bool gaveWay() const noexcept { return gaveWayToSearch.load(); }

    LibraryReadsAside (const LibraryReadsAside&) = delete;
    LibraryReadsAside& operator= (const LibraryReadsAside&) = delete;

    // What was read at the ranked read's state; none when it was not (each waits for its read).
    FullTextTokenCounts::TokenCounts takeTokenCounts();

    bool readsTokenCounts() const noexcept { return ! countsReaders.empty(); }

    // Each part of the token counts as soon as it is read, in the order the parts end, on
    // the calling thread: (its lowest and highest id, its counts); false as soon as `take`
    // refuses one, or a part was not read.
    bool takeEachTokenCountsPart (const std::function<bool (std::int64_t, std::int64_t, const std::vector<FullTextRank::TokenCountRun>&)>& take);

    FullTextRank::NameOrder takeNameOrder();

    // The name order as its parts read it, one list after another, once all are read: what
    // the list's first ids need, before every file's place is worked out from it. None
    // when they were not all read.
    const std::vector<std::vector<std::int64_t>>* nameLists();

private:
    // One read's parts; the part that ends last tells when all were read (allRead).
    template <typename Part>
    struct Parts
    {
        std::vector<Part> parts;
        std::atomic<int> left { 0 };
        std::atomic<bool> failed { false };
    };
    using CountsParts = Parts<std::vector<FullTextRank::TokenCountRun>>;
    using NamesParts = Parts<std::vector<std::int64_t>>;

    void allRead (CountsParts&) { countsAllRead = true; }

    void allRead (NamesParts& read);

    // The first call tells whether the name order's parts were all read.
    void settleNames (bool read);

    // False when the part gets no thread: the read is not whole, and the ranked read reads it.
    template <typename Read, typename Run>
    static bool startPart (std::vector<std::thread>& readers, Read& read, Run&& run);

    void countArrived (std::size_t part, bool read);

    void arrived (CountsParts&, std::size_t part, bool read) { countArrived (part, read); }
    void arrived (NamesParts&, std::size_t, bool) {}

    // Each part fills a list of its own and hands it over once: the parts' lists lie side by
    // side, and filling them in place, the parts' threads would write the same cache lines
    // with every id.
    template <typename Read, typename ReadPart>
    void readPart (const std::string& file, Read& read, size_t part, ReadPart&& readOne);

    // The name order's parts: cut where names sampled on a connection of its own fall, the
    // first read on this thread, the others each on a thread that this one waits for.
    void readNamesInParts (const std::string& file);

    static void join (std::vector<std::thread>& readers);

    bool stopped() const noexcept;

    // The calling thread's own scheduling priority (Linux sets it per thread), lowered as a
    // background job's is; left as it was where that is refused.
    static void giveWayToOtherThreads();

    // How many searches' own reads of the whole library go on in this process.
    static inline std::atomic<int> searchesReading { 0 };

    const bool readAhead;
    const std::atomic<bool>* const cancelled;
    mutable std::atomic<bool> gaveWayToSearch { false };
    RankingSign sign;
    std::atomic<bool> stop { false };
    CountsParts counts;
    NamesParts names;
    std::mutex namesLock;
    std::condition_variable namesSettled;
    std::optional<bool> namesRead;
    // The counts' parts: the span of ids of each, and each as it ends (whether it was read).
    std::vector<std::pair<std::int64_t, std::int64_t>> countsSpans;
    std::mutex countsLock;
    std::condition_variable countsArrival;
    std::vector<std::pair<std::size_t, bool>> countsArrived;
    bool countsAllRead = false;
    FullTextRank::NameOrder nameOrder;
    std::vector<std::thread> countsReaders, namesReaders;
};
