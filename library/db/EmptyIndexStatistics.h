#pragma once

struct sqlite3;

// ANALYZE writes no statistics row for an empty partial index (the lists of played or
// rated files before any was played or rated), and the optimize every writable
// connection runs as it closes then takes the table for never analysed and analyses it
// again, on every close. Each such index is analysed alone, which tells an empty one
// without running any text the library stores; an empty one gets the row ANALYZE writes
// for an index of one entry, and a later ANALYZE replaces it with the real figures.
// The thread that owns the connection; writes only while a row is missing.
namespace EmptyIndexStatistics
{
void fill (sqlite3* db);
}
