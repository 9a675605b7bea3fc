#pragma once

#include "core/galaxy/GalaxyLayoutEngine.h"

#include <cstdint>
#include <vector>

class LibraryConnection;

// Writes the result of a layout run into the library: the points under their layout
// version and one meta row per version. Stateless; called on the thread that owns the
// connection (the layout coordinator's).
struct GalaxyLayoutStore
{
    // A full layout under a freshly reserved version; the previous version is removed once
    // the new one is stored with its meta row. False leaves the previous layout current.
    static bool storeFullLayout (LibraryConnection& database, const std::vector<GalaxyLayoutEngine::LayoutPoint>& points,
                                 std::int64_t layoutVersion, int vectorCount, int durationMs);

    // Points added to the current version by interpolation.
    static bool storeInterpolatedPoints (LibraryConnection& database, const std::vector<GalaxyLayoutEngine::LayoutPoint>& points,
                                         std::int64_t layoutVersion, int newFileCount, int durationMs);

    static constexpr const char* fullMethod = "full_umap_v4";
    static constexpr const char* interpolationMethod = "knn_interpolation_v4";
};
