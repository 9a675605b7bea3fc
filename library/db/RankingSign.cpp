#include "library/db/RankingSign.h"

#include "library/db/LibraryConnection.h"

#include <sqlite3.h>

RankingSign RankingSign::of (sqlite3* connection)
{
    // The index holds a transaction's changes apart until it commits, so inside a write
    // the records do not tell what this connection's reads see.
    if (connection == nullptr || sqlite3_txn_state (connection, nullptr) == SQLITE_TXN_WRITE)
        return {};
    // FTS5 keeps the totals at id 1 and the structure at id 10 of its data table.
    LibraryStatement records (connection, "SELECT id, block FROM midi_files_fts_data WHERE id IN (1, 10) ORDER BY id");
    if (! records)
        return {};
    RankingSign sign;
    int found = 0, rc = SQLITE_OK;
    while ((rc = records.step()) == SQLITE_ROW)
    {
        const auto* bytes = static_cast<const char*> (sqlite3_column_blob (records.get(), 1));
        const int size = sqlite3_column_bytes (records.get(), 1);
        if (bytes == nullptr || size <= 0)
            return {};
        // Each record with its length first, so two records never read as other two.
        sign.records += std::to_string (size) + ":";
        sign.records.append (bytes, (size_t) size);
        ++found;
    }
    return rc == SQLITE_DONE && found == 2 ? sign : RankingSign();
}
