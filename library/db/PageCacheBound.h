#pragma once

#include <cstdint>

struct sqlite3;

// What the connection's page cache may hold, in bytes (its size is set in pages or, when
// negative, in KiB); 0 when unknown.
std::int64_t pageCacheLimitBytes (sqlite3* db);

// While it lives, the connection's page cache holds at most boundKiB; then its size is set
// back. For a long pass that touches each page once (a whole-table read, rows appended
// with the indexes set aside): a full-size cache would only fill with pages nothing reads
// again. Does nothing when the cache is that small already or the size cannot be read.
// The connection's own thread.
class PageCacheBound
{
public:
    // Room for the pages a pass works on at once (a few per table and index it reads or
    // appends to, a sort's run).
    static constexpr std::int64_t onePassKiB = 2000;

    PageCacheBound (sqlite3* db, std::int64_t boundKiB = onePassKiB);
    ~PageCacheBound();
    PageCacheBound (const PageCacheBound&) = delete;
    PageCacheBound& operator= (const PageCacheBound&) = delete;

private:
    sqlite3* const db;
    std::int64_t sizeBefore = 0; // as cache_size gave it
    bool bounded = false;
};
