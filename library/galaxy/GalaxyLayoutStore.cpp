#include "library/galaxy/GalaxyLayoutStore.h"

#include "library/db/QuilloDatabase.h"

namespace
{
bool storePoints (QuilloDatabase& database, const std::vector<GalaxyLayoutEngine::LayoutPoint>& points,
                  std::int64_t layoutVersion)
{
    std::vector<QuilloDatabase::GalaxyLayoutPoint> rows;
    rows.reserve (points.size());
    for (const auto& point : points)
    {
        QuilloDatabase::GalaxyLayoutPoint row;
        row.fileId = point.fileId;
        row.x = point.x;
        row.y = point.y;
        row.layoutVersion = layoutVersion;
        rows.push_back (std::move (row));
    }
    return database.storeGalaxyLayoutBatch (rows);
}

QuilloDatabase::GalaxyLayoutMeta metaRow (std::int64_t layoutVersion, int vectorCount, const char* method,
                                          int interpolatedCount, int durationMs, const char* triggerReason)
{
    QuilloDatabase::GalaxyLayoutMeta meta;
    meta.layoutVersion = layoutVersion;
    meta.vectorCount = vectorCount;
    meta.method = method;
    meta.interpolatedCount = interpolatedCount;
    meta.durationMs = durationMs;
    meta.triggerReason = triggerReason;
    return meta;
}
} // namespace

bool GalaxyLayoutStore::storeFullLayout (QuilloDatabase& database, const std::vector<GalaxyLayoutEngine::LayoutPoint>& points,
                                         std::int64_t layoutVersion, int vectorCount, int durationMs)
{
    if (! storePoints (database, points, layoutVersion))
        return false;

    const auto* reason = layoutVersion == 1 ? "migration" : "threshold";
    if (! database.storeGalaxyLayoutMeta (metaRow (layoutVersion, vectorCount, fullMethod, 0, durationMs, reason)))
    {
        // Without its meta row the new version would be taken for a foreign algorithm's.
        database.clearGalaxyLayout (layoutVersion);
        return false;
    }

    // The layout this one replaces: normally version - 1, but a cancelled or failed run
    // leaves its reserved number unused, and the layout before it must not linger.
    if (const auto previous = database.getGalaxyLayoutVersionBelow (layoutVersion); previous > 0)
        database.clearGalaxyLayout (previous);
    return true;
}

bool GalaxyLayoutStore::storeInterpolatedPoints (QuilloDatabase& database,
                                                 const std::vector<GalaxyLayoutEngine::LayoutPoint>& points,
                                                 std::int64_t layoutVersion, int newFileCount, int durationMs)
{
    if (! storePoints (database, points, layoutVersion))
        return false;

    database.storeGalaxyLayoutMeta (
        metaRow (layoutVersion, (int) points.size(), interpolationMethod, newFileCount, durationMs, "threshold"));
    return true;
}
