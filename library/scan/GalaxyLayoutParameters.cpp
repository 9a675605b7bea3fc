/*
 * Hands each caller its own engine by value, so changing one affects no other.
 */
#include "library/scan/GalaxyLayoutParameters.h"

namespace LibraryScan
{
GalaxyLayoutEngine galaxyLayoutEngine()
{
    GalaxyLayoutEngine engine;
    engine.numNeighbors = 15;
    engine.minDist = 0.3f;
    engine.seed = 42;
    return engine;
}
} // namespace LibraryScan
