/*
 * Turns the engine's points into stored rows and pairs them with a meta row that records how the
 * layout came about. Both entry points commit the points first, in a transaction opened by the
 * batch store, and write the meta row after it, so neither may be called with a transaction
 * already open. A full layout goes under a new version and then clears the one before it, while
 * interpolated points join the version they were computed for.
 */
#include "library/galaxy/GalaxyLayoutStore.h"

#include "library/db/LibraryConnection.h"
#include "library/galaxy/GalaxyRows.h"

namespace
{
bool storePoints (LibraryConnection& database, const std::vector<GalaxyLayoutEngine::LayoutPoint>& points,
                  std::int64_t layoutVersion)
{
    std::vector<LibraryBrowse::GalaxyLayoutPoint> rows;
    rows.reserve (points.size());
    for (const auto& point : points)
    {
        LibraryBrowse::GalaxyLayoutPoint row;
        row.fileId = point.fileId;
        row.x = point.x;
        row.y = point.y;
        row.layoutVersion = layoutVersion;
        rows.push_back (std::move (row));
    }
    return GalaxyRows::storeGalaxyLayoutBatch (database, rows);
}

LibraryBrowse::GalaxyLayoutMeta metaRow (std::int64_t layoutVersion, int vectorCount, const char* method,
                                          int interpolatedCount, int durationMs, const char* triggerReason)
{
    LibraryBrowse::GalaxyLayoutMeta meta;
    meta.layoutVersion = layoutVersion;
    meta.vectorCount = vectorCount;
    meta.method = method;
    meta.interpolatedCount = interpolatedCount;
    meta.durationMs = durationMs;
    meta.triggerReason = triggerReason;
    return meta;
}
} // namespace

bool GalaxyLayoutStore::storeFullLayout (LibraryConnection& database, const std::vector<GalaxyLayoutEngine::LayoutPoint>& points,
                                         std::int64_t layoutVersion, int vectorCount, int durationMs)
{
    if (! storePoints (database, points, layoutVersion))
        return false;

    // Version 1 can only be the first number handed out by reserveGalaxyLayoutVersion; 2 and above
    // are recorded as "threshold", even if no layout was stored before.
    const auto* reason = layoutVersion == 1 ? "migration" : "threshold";
    // The points are already committed here, so a failure is undone by deleting the new version
    // again, not by a rollback.
    if (! GalaxyRows::storeGalaxyLayoutMeta (database, metaRow (layoutVersion, vectorCount, fullMethod, 0, durationMs, reason)))
    {
        // Without its meta row the new version would be taken for a foreign algorithm's.
        GalaxyRows::clearGalaxyLayout (database, layoutVersion);
        return false;
    }

    // The layout this one replaces: normally version - 1, but a cancelled or failed run
    // leaves its reserved number unused, and the layout before it must not linger.
    if (const auto previous = GalaxyRows::getGalaxyLayoutVersionBelow (database, layoutVersion); previous > 0)
        GalaxyRows::clearGalaxyLayout (database, previous);
    return true;
}

bool GalaxyLayoutStore::storeInterpolatedPoints (LibraryConnection& database,
                                                 const std::vector<GalaxyLayoutEngine::LayoutPoint>& points,
                                                 std::int64_t layoutVersion, int newFileCount, int durationMs)
{
    if (! storePoints (database, points, layoutVersion))
        return false;

    // Replaces the version's meta row: the method now reads interpolationMethod, and the grid size
    // of the old row is carried over.
    GalaxyRows::storeGalaxyLayoutMeta (database, 
        metaRow (layoutVersion, (int) points.size(), interpolationMethod, newFileCount, durationMs, "threshold"));
    return true;
}
