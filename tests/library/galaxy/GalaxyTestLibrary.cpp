/*
 * Seeds a fresh library with files, vectors, layout points and meta rows, and reads single values
 * back for comparison. Files come first, since layout rows of unknown files are skipped by the
 * store. The helpers share the one open connection, and a failed ASSERT in them leaves just the
 * helper, not the test that called it.
 */
#include "tests/library/galaxy/GalaxyTestLibrary.h"

#include "library/galaxy/GalaxyRows.h"
#include "tests/library/LibraryTestSupport.h"

namespace quillo::test
{
void GalaxyTestLibrary::SetUp()
{
    ASSERT_TRUE (db.open (freshLibraryFile ("galaxy")));
}

void GalaxyTestLibrary::addFiles (int count)
{
    // One transaction for the whole batch spares a commit for each row.
    ASSERT_TRUE (db.execute ("BEGIN IMMEDIATE"));
    for (int i = 1; i <= count; ++i)
        ASSERT_GT (addFile (db, 0, "/lib/file" + juce::String (i) + ".mid"), 0);
    ASSERT_TRUE (db.execute ("COMMIT"));
}

std::vector<float> GalaxyTestLibrary::vectorFor (std::int64_t fileId, size_t size)
{
    // Four loose clusters, every file a little apart from the others.
    std::vector<float> vector (size);
    for (size_t slot = 0; slot < size; ++slot)
        vector[slot] = (float) ((fileId % 4) * 0.25) + (float) ((fileId * 7919 + (std::int64_t) slot * 104729) % 97) / 970.0f;
    // Slot 30 is the same in each vector that has one; the check keeps shorter vectors from being
    // written past their end.
    if (size > 30)
        vector[30] = 0.0f;
    return vector;
}

void GalaxyTestLibrary::storeVectors (std::int64_t firstId, std::int64_t lastId, int quality, size_t size)
{
    ASSERT_TRUE (db.execute ("BEGIN IMMEDIATE"));
    for (auto id = firstId; id <= lastId; ++id)
        ASSERT_TRUE (GalaxyRows::storeGalaxyVector (db, { id, 2, vectorFor (id, size), 0.0f, quality }));
    ASSERT_TRUE (db.execute ("COMMIT"));
}

void GalaxyTestLibrary::place (std::int64_t firstId, std::int64_t lastId, std::int64_t layoutVersion)
{
    std::vector<LibraryBrowse::GalaxyLayoutPoint> points;
    // Id 13 lands at (0.3, 6/7). The pair of remainders repeats after 70 ids, so larger batches
    // hold points on the same spot.
    for (auto id = firstId; id <= lastId; ++id)
        points.push_back (layoutPoint (id, (float) (id % 10) / 10.0f, (float) (id % 7) / 7.0f, layoutVersion));
    ASSERT_TRUE (GalaxyRows::storeGalaxyLayoutBatch (db, points));
}

void GalaxyTestLibrary::storeMeta (std::int64_t layoutVersion, const juce::String& method, int vectorCount)
{
    LibraryBrowse::GalaxyLayoutMeta meta;
    meta.layoutVersion = layoutVersion;
    meta.method = method;
    meta.vectorCount = vectorCount;
    ASSERT_TRUE (GalaxyRows::storeGalaxyLayoutMeta (db, meta));
}

std::int64_t GalaxyTestLibrary::scalar (const juce::String& sql)
{
    LibraryStatement query (db.connection(), sql.toRawUTF8());
    // A statement that did not prepare and a query without rows both give -999, which no count can
    // equal.
    return query && query.stepRow() ? query.columnInt64 (0) : -999;
}

juce::String GalaxyTestLibrary::text (const juce::String& sql)
{
    LibraryStatement query (db.connection(), sql.toRawUTF8());
    return query && query.stepRow() ? query.columnText (0) : "<none>";
}

std::int64_t GalaxyTestLibrary::pointCount (std::int64_t layoutVersion)
{
    // COUNT returns a row even for an unknown version, so that reads 0, not -999.
    LibraryStatement query (db.connection(), "SELECT COUNT(*) FROM galaxy_layout WHERE layout_version = ?1");
    query.bind (1, layoutVersion);
    return query.stepRow() ? query.columnInt64 (0) : -999;
}

void GalaxyTestLibrary::refuse (const char* kind, const char* table)
{
    // A TEMP trigger lives in this connection and is not stored in the library file; hence the
    // table needs its "main." prefix. ABORT undoes the refused statement and leaves an open
    // transaction open.
    const auto sql = juce::String ("CREATE TEMP TRIGGER refuse_") + kind + "_" + table + " BEFORE " + kind + " ON main." + table
                     + " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END";
    ASSERT_TRUE (db.execute (sql.toRawUTF8()));
}
} // namespace quillo::test
