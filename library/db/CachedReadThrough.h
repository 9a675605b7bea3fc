#pragma once

struct sqlite3;

// Steps a statement's rows through (column 0's bytes included), so that the pages they lie
// on are in the connection's page cache for its next reads. Stops once the cache is nearly
// full: past that, every page read would push out one read before. False when the read
// failed or was interrupted.
bool readThroughIntoCache (sqlite3* db, const char* sql);
