#include "library/search/LibraryReadsAside.h"

#include "library/db/IdJsonArray.h"
#include "library/db/IdPositions.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/SqliteProcessSettings.h"
#include "library/search/FullTextNameOrder.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <system_error>

namespace
{
using FullTextNameOrder::nameWalkFrom;
using FullTextNameOrder::readNameOrderFrom;
using FullTextTokenCounts::fullTextColumns;
using FullTextTokenCounts::highestId;
using FullTextTokenCounts::lowestId;
using FullTextTokenCounts::readTokenCountsBetween;
using FullTextTokenCounts::TokenCounts;
using Statement = LibraryStatement;

// Where a whole-library read is split into parts of about even size, read side by side:
// the library's span of ids cut into even spans, and names sampled at even steps through
// it, in the name order. Each part's own read sorts as the whole read does, so the parts
// in turn are the whole read, wherever the cuts fall.
struct LibraryCuts
{
    std::vector<sqlite3_int64> lastIds; // of every part but the last
    std::vector<std::string> names;     // the first name of every part but the first
    std::vector<std::int64_t> firstIds; // and the id of its first file, where the part before it ends
    sqlite3_int64 firstId = 0, lastId = -1; // the library's lowest and highest

    // About as many rows as a part of the name order reads, or more.
    size_t rowsOfANamePart() const { return (size_t) ((lastId - firstId + 1) * 5 / 4 / (sqlite3_int64) (names.size() + 1)); }
};

// A part reads this many ids' span at least: fewer are read as fast as a part's thread
// and connection are made.
constexpr sqlite3_int64 leastIdsOfAPart = 256;
constexpr int mostParts = 8, namesSampledPerPart = 16;

// The names are sampled only for a read of the name order.
LibraryCuts cutsOf (sqlite3* db, bool cutNames)
{
    LibraryCuts cuts;
    Statement span (db, "SELECT (SELECT min(id) FROM midi_files), (SELECT max(id) FROM midi_files)");
    if (! span || ! span.stepRow() || span.isNull (0))
        return cuts;
    const auto first = span.columnInt64 (0), last = span.columnInt64 (1);
    cuts.firstId = first;
    cuts.lastId = last;
    const int parts = (int) std::clamp<sqlite3_int64> ((last - first) / leastIdsOfAPart, 1, mostParts);
    const auto cut = [first, last] (int part, int of) { return first + (sqlite3_int64) ((double) (last - first) * part / of); };
    if (parts < 2)
        return cuts;
    for (int part = 1; part < parts; ++part)
        cuts.lastIds.push_back (cut (part, parts));
    if (! cutNames)
        return cuts;

    std::vector<std::int64_t> sampled;
    for (int at = 0; at < parts * namesSampledPerPart; ++at)
        sampled.push_back (cut (at, parts * namesSampledPerPart));
    // In the name order of the walks themselves, so that the cuts rise as they do.
    Statement names (db, "SELECT name FROM (SELECT (SELECT file_name FROM midi_files WHERE id >= j.value ORDER BY id LIMIT 1) AS name"
                         " FROM json_each(?1) j) WHERE typeof (name) = 'text' ORDER BY name COLLATE NOCASE");
    if (! names)
        return cuts;
    const auto list = idJsonArray (sampled);
    sqlite3_bind_text (names.get(), 1, list.c_str(), (int) list.size(), SQLITE_STATIC);
    std::vector<std::string> inOrder;
    while (names.stepRow())
        inOrder.emplace_back (static_cast<const char*> (sqlite3_column_blob (names.get(), 0)),
                              (size_t) sqlite3_column_bytes (names.get(), 0));
    // An empty name opens no part: a walk from it is the walk from the start.
    for (int part = 1; part < parts && inOrder.size() >= (size_t) parts; ++part)
        if (const auto& name = inOrder[inOrder.size() * (size_t) part / (size_t) parts]; ! name.empty())
            cuts.names.push_back (name);
    Statement firstFile (db, (std::string (nameWalkFrom) + " LIMIT 1").c_str());
    for (const auto& name : cuts.names)
    {
        firstFile.resetAndClear();
        if (firstFile)
            sqlite3_bind_text (firstFile.get(), 1, name.data(), (int) name.size(), SQLITE_STATIC);
        if (! firstFile || ! firstFile.stepRow())
        {
            // Without the file a part ends at, the names are read in one part.
            cuts.names.clear();
            cuts.firstIds.clear();
            break;
        }
        cuts.firstIds.push_back (firstFile.columnInt64 (0));
    }
    return cuts;
}

// Runs `read` on a read-only connection of its own on the library file, inside one read
// that finds the state `sign` names; not at all where the file holds another state by
// then. Nothing it reads passes through another connection's page cache. `stopped`
// interrupts it. Not the library's read-only open: its schema check and functions add a
// few milliseconds, for a connection that runs one read with the settings it needs.
template <typename Stopped, typename Read>
void readOnOwnConnection (const std::string& file, const RankingSign& sign, const Stopped& stopped, Read&& read)
{
    // Reads opened side by side: one that finds the log's shared index being set up by
    // another waits a little for it instead of giving up its read.
    constexpr int busyTimeoutMs = 20;
    SqliteProcessSettings::apply();
    sqlite3* db = nullptr;
    if (! stopped() && sqlite3_open_v2 (file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK)
    {
        sqlite3_progress_handler (db, 1000, [] (void* test) { return (*static_cast<const Stopped*> (test))() ? 1 : 0; },
                                  const_cast<Stopped*> (&stopped));
        sqlite3_busy_timeout (db, busyTimeoutMs);
        // As the library's read-only connections read it.
        sqlite3_exec (db, QuilloDatabase::memoryMapPragma, nullptr, nullptr, nullptr);
        // Its reads walk each page once: a cache of a few pages, which the walk reuses, spares
        // mapping and faulting in fresh memory for every page read.
        sqlite3_exec (db, "PRAGMA cache_size=64", nullptr, nullptr, nullptr);
        // One read for the sign and what is read.
        if (sqlite3_exec (db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK)
        {
            if (RankingSign::of (db) == sign)
                read (db);
            sqlite3_exec (db, "COMMIT", nullptr, nullptr, nullptr);
        }
    }
    sqlite3_close_v2 (db);
}
} // namespace

template <typename Read, typename Run>
bool LibraryReadsAside::startPart (std::vector<std::thread>& readers, Read& read, Run&& run)
{
    try
    {
        readers.emplace_back (std::forward<Run> (run));
        return true;
    }
    catch (const std::system_error&)
    {
        read.failed.store (true);
        read.left.fetch_sub (1, std::memory_order_acq_rel);
        return false;
    }
}

template <typename Read, typename ReadPart>
void LibraryReadsAside::readPart (const std::string& file, Read& read, size_t part, ReadPart&& readOne)
{
    if (readAhead)
        giveWayToOtherThreads();
    bool done = false;
    typename decltype (read.parts)::value_type own;
    readOnOwnConnection (file, sign, [this] { return stopped(); }, [&] (sqlite3* db) { done = readOne (db, own); });
    if (done)
        read.parts[part] = std::move (own);
    else
        read.failed.store (true);
    // The last part's release-acquire order makes every other part's list its own to read.
    if (read.left.fetch_sub (1, std::memory_order_acq_rel) == 1 && ! read.failed.load())
        allRead (read);
    arrived (read, part, done);
}

LibraryReadsAside::LibraryReadsAside (sqlite3* connection, bool readCounts, bool readNames, When when,
                                      const std::atomic<bool>* cancel)
    : readAhead (when == When::ahead), cancelled (cancel)
{
    if (! readAhead)
        searchesReading.fetch_add (1);
    const char* path = connection != nullptr ? sqlite3_db_filename (connection, "main") : nullptr;
    if (path == nullptr || *path == '\0')
        return;
    sign = RankingSign::of (connection);
    if (! sign.isKnown())
        return;
    const std::string file (path);
    // The names first: their walk takes the longest. Where they are cut is sampled on the
    // first part's own connection, so that the ranked read goes on meanwhile and its
    // connection's cache keeps what its searches read.
    if (readNames)
        startPart (namesReaders, names, [this, file] { readNamesInParts (file); });
    if (readCounts)
    {
        const auto cuts = cutsOf (connection, false);
        const auto parts = cuts.lastIds.size() + 1;
        counts.parts.resize (parts);
        counts.left = (int) parts;
        for (size_t part = 0; part < parts; ++part)
        {
            const auto first = part == 0 ? lowestId : cuts.lastIds[part - 1] + 1;
            const auto last = part == cuts.lastIds.size() ? highestId : cuts.lastIds[part];
            countsSpans.emplace_back (first, last);
            // Room for a row of every id of its span: a list grown as the rows come is
            // mapped afresh again and again, while every other part's thread faults.
            const auto rows = (size_t) std::max<sqlite3_int64> (0, std::min (last, cuts.lastId) - std::max (first, cuts.firstId) + 1);
            const bool started = startPart (countsReaders, counts, [this, file, part, first, last, rows] {
                readPart (file, counts, part, [&] (sqlite3* db, std::vector<FullTextRank::TokenCountRun>& read) {
                    // For the counts' aggregate.
                    const int columns = FullTextRank::install (db) ? fullTextColumns (db) : 0;
                    return columns > 0 && readTokenCountsBetween (db, columns, first, last, read, rows);
                });
            });
            if (! started)
                countArrived (part, false);
        }
    }
}

LibraryReadsAside::~LibraryReadsAside()
{
    stop.store (true);
    join (namesReaders);
    join (countsReaders);
    if (! readAhead)
        searchesReading.fetch_sub (1);
}

TokenCounts LibraryReadsAside::takeTokenCounts()
{
    join (countsReaders);
    // Put together here, not by the part that ends last: the parts are read as they end.
    if (! std::exchange (countsAllRead, false))
        return nullptr;
    auto all = std::make_shared<FullTextRank::TokenCountParts>();
    for (auto& part : counts.parts)
        std::move (part.begin(), part.end(), std::back_inserter (all->runs));
    counts.parts.clear();
    return all;
}

bool LibraryReadsAside::takeEachTokenCountsPart (
    const std::function<bool (std::int64_t, std::int64_t, const std::vector<FullTextRank::TokenCountRun>&)>& take)
{
    for (std::size_t taken = 0; taken < counts.parts.size(); ++taken)
    {
        std::pair<std::size_t, bool> next;
        {
            std::unique_lock<std::mutex> lock (countsLock);
            countsArrival.wait (lock, [&] { return countsArrived.size() > taken; });
            next = countsArrived[taken];
        }
        const auto& [first, last] = countsSpans[next.first];
        if (! next.second || ! take (first, last, counts.parts[next.first]))
            return false;
    }
    return true;
}

FullTextRank::NameOrder LibraryReadsAside::takeNameOrder()
{
    join (namesReaders);
    return std::move (nameOrder);
}

const std::vector<std::vector<std::int64_t>>* LibraryReadsAside::nameLists()
{
    if (namesReaders.empty())
        return nullptr;
    std::unique_lock<std::mutex> lock (namesLock);
    namesSettled.wait (lock, [this] { return namesRead.has_value(); });
    return *namesRead ? &names.parts : nullptr;
}

void LibraryReadsAside::allRead (NamesParts& read)
{
    settleNames (true);
    nameOrder = std::make_shared<const IdPositions> (read.parts);
}

void LibraryReadsAside::settleNames (bool read)
{
    {
        const std::lock_guard<std::mutex> guard (namesLock);
        if (! namesRead)
            namesRead = read;
    }
    namesSettled.notify_all();
}

void LibraryReadsAside::countArrived (std::size_t part, bool read)
{
    {
        const std::lock_guard<std::mutex> guard (countsLock);
        countsArrived.emplace_back (part, read);
    }
    countsArrival.notify_all();
}

void LibraryReadsAside::readNamesInParts (const std::string& file)
{
    if (readAhead)
        giveWayToOtherThreads();
    LibraryCuts cuts;
    bool sampled = false;
    readOnOwnConnection (file, sign, [this] { return stopped(); }, [&] (sqlite3* db) {
        cuts = cutsOf (db, true);
        sampled = true;
    });
    if (! sampled)
    {
        names.failed.store (true);
        settleNames (false);
        return;
    }
    names.parts.resize (cuts.names.size() + 1);
    names.left = (int) names.parts.size();
    const auto readOne = [this, &file, &cuts] (size_t part) {
        const auto from = part == 0 ? std::string() : cuts.names[part - 1];
        const auto stop = part == cuts.names.size() ? std::nullopt : std::optional<std::int64_t> (cuts.firstIds[part]);
        readPart (file, names, part, [&] (sqlite3* db, std::vector<std::int64_t>& ids) {
            ids.reserve (cuts.rowsOfANamePart());
            return readNameOrderFrom (db, from, stop, ids);
        });
    };
    std::vector<std::thread> others;
    for (size_t part = 1; part < names.parts.size(); ++part)
        startPart (others, names, [&readOne, part] { readOne (part); });
    readOne (0);
    join (others);
    settleNames (false);
}

void LibraryReadsAside::join (std::vector<std::thread>& readers)
{
    for (auto& reader : readers)
        if (reader.joinable())
            reader.join();
}

bool LibraryReadsAside::stopped() const noexcept
{
    if (readAhead && searchesReading.load() > 0)
        gaveWayToSearch.store (true);
    return stop.load() || (cancelled != nullptr && cancelled->load()) || gaveWayToSearch.load();
}

void LibraryReadsAside::giveWayToOtherThreads()
{
    constexpr int backgroundNiceness = 10;
    ::setpriority (PRIO_PROCESS, (id_t) ::gettid(), backgroundNiceness);
}
