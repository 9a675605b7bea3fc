/*
 * Stores, reads and removes layout points and their meta rows through prepared SQLite statements.
 * A version number is reserved first, the points are written under it, then the meta row, and the
 * grid positions with their grid size come last, since they update rows that must already exist.
 * The functions that write several rows open their own transaction and must not be called inside
 * another, because SQLite refuses a nested BEGIN. Their row loops reset and rebind one statement,
 * and a block scope ends it before the commit.
 */
#include "library/db/LibraryConnection.h"
#include "library/galaxy/GalaxyRows.h"

#include "app/log/QuilloLog.h"

#include <sqlite3.h>

// Writes the points in one transaction, tolerating rows that a constraint rejects but not a batch
// in which every row is rejected. An empty batch succeeds without touching the database. A row
// replaced by OR REPLACE is deleted and inserted afresh, so its grid position is not kept.
bool GalaxyRows::storeGalaxyLayoutBatch (LibraryConnection& database, const std::vector<GalaxyLayoutPoint>& points)
{
    if (database.connection() == nullptr)
        return false;
    if (points.empty())
        return true;
    if (! database.execute ("BEGIN TRANSACTION"))
        return false;

    int skipped = 0;
    juce::String firstSkipError;
    {
        LibraryStatement insert (database.connection(), "INSERT OR REPLACE INTO galaxy_layout (file_id, layout_version, x, y) VALUES (?1, ?2, ?3, ?4)");
        if (! insert)
        {
            database.execute ("ROLLBACK");
            return false;
        }

        for (const auto& point : points)
        {
            insert.resetAndClear();
            insert.bind (1, point.fileId);
            insert.bind (2, point.layoutVersion);
            insert.bind (3, (double) point.x);
            insert.bind (4, (double) point.y);
            const int rc = insert.step();
            if (rc == SQLITE_DONE)
                continue;

            // A point of a file deleted since the layout was computed is left out.
            if ((rc & 0xff) == SQLITE_CONSTRAINT)
            {
                // The mask strips the extended result code: a foreign key failure can arrive as
                // 787, and 787 & 0xff is 19, SQLITE_CONSTRAINT. It undoes this one insert and
                // leaves the transaction open, so the loop can go on. The first message is kept
                // because later calls overwrite the connection's last error.
                if (skipped++ == 0)
                    firstSkipError = database.lastError();
                insert.reset();
                continue;
            }

            // Any other error gives up the whole batch. The message is read before the reset and
            // rollback, which can replace it.
            QuilloLog::write ("DB galaxy layout batch store failed: " + database.lastError());
            insert.reset();
            database.execute ("ROLLBACK");
            return false;
        }
    }

    const auto total = (int) points.size();
    // total is at least 1 here, so equality means nothing was inserted, and a commit would report
    // an empty version as stored. With 3 of 10 points skipped, the other 7 are committed and the
    // call succeeds.
    if (skipped == total)
    {
        QuilloLog::write ("DB galaxy layout batch store: all " + juce::String (total) + " rows skipped (" + firstSkipError
                          + ") - aborting");
        database.execute ("ROLLBACK");
        return false;
    }
    if (skipped > 0)
        QuilloLog::write ("DB galaxy layout batch store: skipped " + juce::String (skipped) + " of " + juce::String (total)
                          + " rows (" + firstSkipError + ")");
    return database.commitOrRollback();
}

std::int64_t GalaxyRows::getGalaxyLayoutVersion (const LibraryConnection& database)
{
    LibraryStatement query (database.connection(), "SELECT MAX(layout_version) FROM galaxy_layout");
    // MAX over an empty table still returns one row, holding NULL, so the null check is what gives
    // 0 when there is no layout.
    if (! query || ! query.stepRow() || query.isNull (0))
        return 0;
    return query.columnInt64 (0);
}

// Takes the next version number and records it in app_config in a transaction of its own, so the
// number stays used whether or not a layout is stored under it. BEGIN IMMEDIATE takes the write
// lock before the counter is read; otherwise two connections could read the same value and hand
// out the same number.
std::int64_t GalaxyRows::reserveGalaxyLayoutVersion (LibraryConnection& database)
{
    if (database.connection() == nullptr || ! database.execute ("BEGIN IMMEDIATE"))
        return 0;

    auto fail = [&database] (const char* stage) -> std::int64_t
    {
        // Read before the ROLLBACK, which can replace the message.
        const auto error = database.lastError();
        database.execute ("ROLLBACK");
        QuilloLog::write ("DB galaxy layout version reserve failed at " + juce::String (stage) + ": " + error);
        return 0;
    };

    std::int64_t counter = 0;
    {
        LibraryStatement select (database.connection(), "SELECT value FROM app_config WHERE key = 'galaxy_layout_version_seq'");
        if (! select)
            return fail ("prepare counter select");
        const int rc = select.step();
        // The counter is kept as text. Without a row yet (SQLITE_DONE) it stays 0.
        if (rc == SQLITE_ROW)
            counter = select.columnText (0).trim().getLargeIntValue();
        else if (rc != SQLITE_DONE)
            return fail ("step counter select");
    }

    std::int64_t storedMax = 0;
    {
        LibraryStatement select (database.connection(), "SELECT COALESCE(MAX(layout_version), 0) FROM galaxy_layout");
        if (! select)
            return fail ("prepare layout max select");
        if (! select.stepRow())
            return fail ("step layout max select");
        // The stored maximum matters when the counter is missing or behind: counter 0 and maximum
        // 3 give version 4, counter 7 and maximum 5 give 8, and an empty library starts at 1.
        storedMax = select.columnInt64 (0);
    }

    // Above every number handed out or stored, so versions are never reused after a clear.
    const auto version = juce::jmax (counter, storedMax) + 1;
    {
        LibraryStatement upsert (database.connection(), "INSERT INTO app_config (key, value) VALUES ('galaxy_layout_version_seq', ?1)"
                              " ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        if (! upsert)
            return fail ("prepare counter upsert");
        upsert.bind (1, juce::String (version));
        if (! upsert.stepDone())
            return fail ("step counter upsert");
    }

    return database.commitOrRollback() ? version : 0;
}

// The form for the newest layout has no ?1, so nothing is bound for a negative version. A
// statement that cannot be prepared gives the same empty list as a version without points.
std::vector<std::int64_t> GalaxyRows::getGalaxyLayoutFileIds (const LibraryConnection& database, std::int64_t layoutVersion)
{
    std::vector<std::int64_t> ids;
    LibraryStatement query (database.connection(), layoutVersion < 0
                             ? "SELECT file_id FROM galaxy_layout WHERE layout_version = (SELECT MAX(layout_version) FROM galaxy_layout)"
                             : "SELECT file_id FROM galaxy_layout WHERE layout_version = ?1");
    if (! query)
        return ids;
    if (layoutVersion >= 0)
        query.bind (1, layoutVersion);
    while (query.stepRow())
        ids.push_back (query.columnInt64 (0));
    return ids;
}

// This statement deletes points only and does not address the version's row in galaxy_layout_meta.
// A version without points still counts as success, since a DELETE that matches nothing completes
// normally.
bool GalaxyRows::clearGalaxyLayout (LibraryConnection& database, std::int64_t layoutVersion)
{
    LibraryStatement remove (database.connection(), "DELETE FROM galaxy_layout WHERE layout_version = ?1");
    if (! remove)
        return false;
    remove.bind (1, layoutVersion);
    return database.stepDoneOrLog (remove, "DB galaxy layout clear failed: ");
}

// All or nothing: the first failing delete rolls back those before it. Ids without a point in the
// version match no row and are not errors.
bool GalaxyRows::deleteGalaxyLayoutPoints (LibraryConnection& database, std::int64_t layoutVersion, const std::vector<std::int64_t>& fileIds)
{
    if (database.connection() == nullptr)
        return false;
    if (fileIds.empty())
        return true;
    if (! database.execute ("BEGIN TRANSACTION"))
        return false;

    {
        LibraryStatement remove (database.connection(), "DELETE FROM galaxy_layout WHERE layout_version = ?1 AND file_id = ?2");
        if (! remove)
        {
            database.execute ("ROLLBACK");
            return false;
        }
        for (const auto fileId : fileIds)
        {
            remove.resetAndClear();
            remove.bind (1, layoutVersion);
            remove.bind (2, fileId);
            if (! remove.stepDone())
            {
                QuilloLog::write ("DB galaxy layout point delete failed: " + database.lastError());
                remove.reset();
                database.execute ("ROLLBACK");
                return false;
            }
        }
    }
    return database.commitOrRollback();
}

// The version comes from galaxy_layout, not from the meta table, so a meta row whose points are
// gone is ignored. Points without a meta row give an empty string, as does an empty layout table.
juce::String GalaxyRows::getLatestGalaxyLayoutMethod (const LibraryConnection& database)
{
    LibraryStatement query (database.connection(), "SELECT method FROM galaxy_layout_meta"
                         " WHERE layout_version = (SELECT MAX(layout_version) FROM galaxy_layout) LIMIT 1");
    if (! query || ! query.stepRow())
        return {};
    return query.columnText (0);
}

bool GalaxyRows::storeGalaxyLayoutMeta (LibraryConnection& database, const GalaxyLayoutMeta& meta)
{
    // The grid size of a replaced row is carried over; a new version gets 0.
    LibraryStatement insert (database.connection(), "INSERT OR REPLACE INTO galaxy_layout_meta"
                          " (layout_version, vector_count, method, interpolated_count, duration_ms, trigger_reason, updated_at, earth_grid_size)"
                          " VALUES (?1, ?2, ?3, ?4, ?5, ?6, datetime('now'),"
                          " COALESCE((SELECT earth_grid_size FROM galaxy_layout_meta WHERE layout_version = ?7), 0))");
    if (! insert)
        return false;

    insert.bind (1, meta.layoutVersion);
    insert.bind (2, meta.vectorCount);
    insert.bind (3, meta.method);
    insert.bind (4, meta.interpolatedCount);
    insert.bind (5, meta.durationMs);
    insert.bind (6, meta.triggerReason);
    // The same version again, for the subselect. SQLite evaluates it before OR REPLACE deletes the
    // old row, so the old grid size can still be read.
    insert.bind (7, meta.layoutVersion);
    return database.stepDoneOrLog (insert, "DB galaxy layout meta store failed: ");
}

namespace
{
// The three forms return the same 14 columns in the same order, because
// getGalaxyLayoutWithMetadata reads them by index, 0 to 13; a change to one has to be made in the
// others. The LEFT JOIN keeps points that have no file row, and COALESCE gives them neutral
// values. The grid columns stay NULL when unset, which tells an unset position from 0.
const char* const layoutMetadataPrimarySql = R"(
    SELECT gl.file_id, gl.x, gl.y, gl.layout_version,
    COALESCE(mf.midi_classification, ''), COALESCE(mf.track_count, 0),
    COALESCE(mf.file_path, ''),
    COALESCE(mf.key, ''), COALESCE(mf.tempo, 0),
    COALESCE(mf.rating, 0),
    gl.earth_x, gl.earth_y,
    COALESCE(mf.genre, ''),
    COALESCE(mf.duration, 0.0)
    FROM galaxy_layout gl
    LEFT JOIN midi_files mf ON gl.file_id = mf.id
    WHERE gl.layout_version = (SELECT MAX(layout_version) FROM galaxy_layout))";

// Older schemas: no grid columns.
const char* const layoutMetadataReducedSql = R"(
    SELECT gl.file_id, gl.x, gl.y, gl.layout_version,
    COALESCE(mf.midi_classification, ''), COALESCE(mf.track_count, 0),
    COALESCE(mf.file_path, ''), COALESCE(mf.key, ''), COALESCE(mf.tempo, 0),
    COALESCE(mf.rating, 0), NULL, NULL,
    COALESCE(mf.genre, ''),
    COALESCE(mf.duration, 0.0)
    FROM galaxy_layout gl
    LEFT JOIN midi_files mf ON gl.file_id = mf.id
    WHERE gl.layout_version = (SELECT MAX(layout_version) FROM galaxy_layout))";

// Without the library's file columns: positions only.
const char* const layoutMetadataRawSql = R"(
    SELECT file_id, x, y, layout_version,
    '', 0, '', '', 0, 0, NULL, NULL, '', 0.0
    FROM galaxy_layout
    WHERE layout_version = (SELECT MAX(layout_version) FROM galaxy_layout))";
} // namespace

// Tries the forms from richest to barest and uses the first that prepares. SQLite checks table and
// column names while preparing, so a schema lacking a column fails there, before a row is read. A
// failure while stepping does not move on to the next form: the rows read so far are returned and
// complete stays false.
std::vector<LibraryBrowse::GalaxyLayoutPoint> GalaxyRows::getGalaxyLayoutWithMetadata (const LibraryConnection& database, bool* complete)
{
    if (complete != nullptr)
        *complete = false;
    std::vector<GalaxyLayoutPoint> rows;
    auto errorText = [&database]() -> juce::String { return database.connection() == nullptr ? juce::String ("database not open") : database.lastError(); };

    const std::pair<const char*, const char*> forms[] = { { "primary", layoutMetadataPrimarySql },
                                                          { "reduced", layoutMetadataReducedSql },
                                                          { "raw", layoutMetadataRawSql } };
    for (const auto& [name, sql] : forms)
    {
        LibraryStatement query (database.connection(), sql);
        if (! query)
        {
            QuilloLog::write ("DB galaxy layout metadata fallback: " + juce::String (name) + " prepare failed: " + errorText());
            continue;
        }
        int rc = SQLITE_ROW;
        while ((rc = query.step()) == SQLITE_ROW)
        {
            GalaxyLayoutPoint p;
            p.fileId = query.columnInt64 (0);
            p.x = (float) query.columnDouble (1);
            p.y = (float) query.columnDouble (2);
            p.layoutVersion = query.columnInt64 (3);
            p.classification = query.columnText (4);
            p.trackCount = query.columnInt (5);
            p.filePath = query.columnText (6);
            p.key = query.columnText (7);
            p.tempo = query.columnInt (8);
            p.rating = query.columnInt (9);
            // A NULL leaves the member at its default instead of the 0 that SQLite converts NULL
            // to.
            if (! query.isNull (10))
                p.earthX = (float) query.columnDouble (10);
            if (! query.isNull (11))
                p.earthY = (float) query.columnDouble (11);
            p.genre = query.columnText (12);
            p.duration = query.columnDouble (13);
            rows.push_back (std::move (p));
        }
        if (rc != SQLITE_DONE)
            QuilloLog::write ("DB galaxy layout metadata read stopped after " + juce::String ((int) rows.size()) + " rows: " + errorText());
        else if (complete != nullptr)
            *complete = true;
        return rows;
    }
    return rows;
}

bool GalaxyRows::storeEarthCoordsBatch (LibraryConnection& database, std::int64_t layoutVersion, const std::vector<EarthCoord>& coords, int gridSize)
{
    if (database.connection() == nullptr)
        return false;
    // Without positions nothing is written, the grid size included.
    if (coords.empty())
        return true;
    if (! database.execute ("BEGIN TRANSACTION"))
        return false;
    {
        LibraryStatement update (database.connection(), R"(
        UPDATE galaxy_layout
        SET earth_x = ?1, earth_y = ?2
        WHERE file_id = ?3 AND layout_version = ?4)");
        if (! update)
        {
            database.execute ("ROLLBACK");
            return false;
        }
        for (const auto& coord : coords)
        {
            update.resetAndClear();
            update.bind (1, (double) coord.x);
            update.bind (2, (double) coord.y);
            update.bind (3, coord.fileId);
            update.bind (4, layoutVersion);
            if (update.step() != SQLITE_DONE)
            {
                QuilloLog::write ("DB galaxy earth coords store failed: " + database.lastError());
                update.reset();
                database.execute ("ROLLBACK");
                return false;
            }
        }
    }
    // Positions without their grid size read back as "never built" but would still be
    // drawn on a grid of one cell: the two are stored together or not at all.
    LibraryStatement size (database.connection(), "UPDATE galaxy_layout_meta SET earth_grid_size = ?1 WHERE layout_version = ?2");
    if (! size)
    {
        QuilloLog::write ("DB galaxy earth grid size update failed: " + database.lastError());
        database.execute ("ROLLBACK");
        return false;
    }
    size.bind (1, gridSize);
    size.bind (2, layoutVersion);
    const int rc = size.step();
    // sqlite3_changes reports the last completed write, so after a failed step it would still give
    // an earlier statement's count. It counts matched rows: storing the same grid size again gives
    // 1, while a version without a meta row gives 0, which undoes the positions too.
    const int changed = rc == SQLITE_DONE ? sqlite3_changes (database.connection()) : 0;
    if (rc != SQLITE_DONE || changed != 1)
    {
        QuilloLog::write ("DB galaxy earth grid size update failed: "
                          + (rc != SQLITE_DONE ? database.lastError() : juce::String (changed) + " meta rows for layout version " + juce::String (layoutVersion)));
        size.reset();
        database.execute ("ROLLBACK");
        return false;
    }
    size.reset();
    if (database.execute ("COMMIT"))
        return true;
    // A COMMIT that fails, for instance on a busy database, can leave the transaction open, and
    // the next BEGIN would then fail.
    database.execute ("ROLLBACK");
    return false;
}

// A negative version picks the newest row of the meta table itself, whereas getGalaxyLayoutFileIds
// goes by galaxy_layout. The result 0 covers a missing row, a failed query and a version whose
// grid is not stored yet, since storeGalaxyLayoutMeta starts a new version at 0.
int GalaxyRows::getEarthGridSize (const LibraryConnection& database, std::int64_t layoutVersion)
{
    if (database.connection() == nullptr)
        return 0;
    LibraryStatement query (database.connection(), layoutVersion < 0 ? R"(
        SELECT earth_grid_size
        FROM galaxy_layout_meta
        WHERE layout_version = (SELECT MAX(layout_version) FROM galaxy_layout_meta))"
                                           : "SELECT earth_grid_size FROM galaxy_layout_meta WHERE layout_version = ?1");
    if (! query)
        return 0;
    if (layoutVersion >= 0)
        query.bind (1, layoutVersion);
    if (! query.stepRow() || query.isNull (0))
        return 0;
    return query.columnInt (0);
}
