#pragma once

#include "core/galaxy/GalaxyLayoutEngine.h"

namespace quillo::bench
{
// Galaxy feature vectors shaped like a real library's: files of a dozen styles (melodies,
// chord parts, bass lines, drum loops, full arrangements) with the value ranges, the
// discrete steps (tempos, track counts, bar lengths, count shares), the empty sections and
// the key-rotated pitch histograms that the feature extractor produces, and a few files it
// could not read. The same count and seed give the same vectors; file ids from 1.
GalaxyLayoutEngine::VectorList realShapedVectors (int count, std::uint64_t seed);
} // namespace quillo::bench
