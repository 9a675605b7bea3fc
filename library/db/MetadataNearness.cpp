/*
 * Ranks the library's files by metadata distance from an in-memory copy of a few columns, so a
 * repeated search costs one pass over a vector and a partial sort. nearest() first calls
 * refresh(), which compares change stamps and runs read() again unless a known stamp still
 * matches. The copy can also be read on another connection and moved in through adopt(). The stamp
 * and the valid flag together decide whether rows and keys may be reused.
 */
#include "library/db/MetadataNearness.h"

#include "library/db/LibraryConnection.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_map>

bool MetadataNearness::refresh (sqlite3* connection)
{
    // Taken before the read, so a write landing in between leaves an older stamp and the next call
    // reads again.
    const auto now = LibraryChangeStamp::of (connection);
    if (valid && now.isKnown() && now == stamp)
        return true;
    if (! read (connection))
        return false;
    stamp = now;
    // With an unknown stamp the rows serve this call only; the next one reads them again.
    valid = now.isKnown();
    return true;
}

bool MetadataNearness::adopt (sqlite3* connection, MetadataNearness&& readElsewhere, const LibraryChangeStamp& mark)
{
    // Inside a transaction the stamp would tell of its snapshot, not of the library.
    if (! mark.isKnown() || sqlite3_get_autocommit (connection) == 0)
        return false;
    const auto now = LibraryChangeStamp::of (connection);
    // On refusal readElsewhere is left untouched.
    if (now != mark || (valid && now == stamp))
        return false;
    rows = std::move (readElsewhere.rows);
    keys = std::move (readElsewhere.keys);
    readElsewhere.clear();
    stamp = mark;
    valid = true;
    return true;
}

bool MetadataNearness::read (sqlite3* connection)
{
    // Dropped first, so a read that fails part way cannot leave the old stamp vouching for its
    // rows; only refresh() and adopt() set it again.
    valid = false;
    rows.clear();
    keys.clear();
    // In id order: the order a scan of the table gives, which breaks equal distances.
    LibraryStatement query (connection, "SELECT id, tempo, note_count, duration, key FROM midi_files ORDER BY id");
    if (! query)
        return false;
    std::unordered_map<std::string, std::int32_t> keyIndex;
    auto* statement = query.get();
    int rc = SQLITE_OK;
    while ((rc = query.step()) == SQLITE_ROW)
    {
        // Values as SQL arithmetic reads them: text is taken by its numeric prefix.
        const bool unknown = sqlite3_column_type (statement, 1) == SQLITE_NULL || sqlite3_column_type (statement, 2) == SQLITE_NULL
                             || sqlite3_column_type (statement, 3) == SQLITE_NULL;
        std::int32_t key = -1;
        if (sqlite3_column_type (statement, 4) == SQLITE_TEXT)
        {
            std::string text (reinterpret_cast<const char*> (sqlite3_column_text (statement, 4)),
                              (size_t) sqlite3_column_bytes (statement, 4));
            // A new text gets the next free index and a known one keeps its own: C, G, C become 0,
            // 1, 0.
            key = keyIndex.try_emplace (std::move (text), (std::int32_t) keyIndex.size()).first->second;
        }
        rows.push_back ({ sqlite3_column_int64 (statement, 0), sqlite3_column_double (statement, 1),
                          sqlite3_column_double (statement, 2), sqlite3_column_double (statement, 3), key, unknown });
    }
    // The loop also ends on an error; a partial list would rank as if it were the whole library.
    if (rc != SQLITE_DONE)
    {
        rows.clear();
        return false;
    }
    keys.resize (keyIndex.size());
    for (auto& [text, index] : keyIndex)
        keys[(size_t) index] = text;
    return true;
}

std::optional<std::vector<std::int64_t>> MetadataNearness::nearest (sqlite3* connection, const Source& source, int limit)
{
    if (! refresh (connection))
        return std::nullopt;

    // Key texts are equal byte for byte; a NULL key equals no text.
    const auto found = std::find (keys.begin(), keys.end(), source.key);
    // -2 differs from the -1 of a row without key text, so a source key found in no row matches
    // nothing and each file gets the 0.5.
    const auto sourceKey = found == keys.end() ? -2 : (std::int32_t) (found - keys.begin());
    const auto tempo = (double) source.tempo;
    const auto noteCount = (double) source.noteCount;

    struct Near
    {
        bool unknown;
        double distance;
        std::uint32_t row;
    };
    std::vector<Near> near;
    near.reserve (rows.size());
    for (std::uint32_t i = 0; i < (std::uint32_t) rows.size(); ++i)
    {
        // For example, 14 of tempo (0.1), 500 notes (0.1), 16 of duration (0.5) and another key
        // (0.5) add up to 1.2.
        const auto& row = rows[i];
        if (row.id == source.id)
            continue;
        // The terms added in this order, as the distance has always been summed.
        const double distance = std::abs (row.tempo - tempo) / 140.0 + std::abs (row.noteCount - noteCount) / 5000.0
                                + std::abs (row.duration - source.duration) / 32.0 + (row.key == sourceKey ? 0.0 : 0.5);
        // Unknown rows share the distance 0.0, so among themselves only the row index orders them.
        near.push_back ({ row.unknown, row.unknown ? 0.0 : distance, i });
    }
    // As with LIMIT, a negative limit keeps every file.
    const auto kept = limit < 0 ? near.size() : std::min (near.size(), (size_t) limit);
    // The row index settles ties because partial_sort is not stable; entries past kept stay in no
    // particular order.
    std::partial_sort (near.begin(), near.begin() + (std::ptrdiff_t) kept, near.end(), [] (const Near& a, const Near& b)
                       { return std::tie (a.unknown, a.distance, a.row) < std::tie (b.unknown, b.distance, b.row); });

    std::vector<std::int64_t> ids;
    ids.reserve (kept);
    for (size_t i = 0; i < kept; ++i)
        ids.push_back (rows[near[i].row].id);
    return ids;
}

void MetadataNearness::clear() noexcept
{
    // The stamp can stay, as it counts only while valid is set.
    valid = false;
    rows.clear();
    keys.clear();
}
