#pragma once

#include "core/drummaps/DrumMapProcessor.h"

#include <vector>

// A mapping from one drum instrument to another, built from their presets by
// matching sound names. Pure; any thread.
struct DrumMapFromPresets
{
    // One row per source-preset row (target -1 where no sound matches); for an
    // empty source preset, the target preset as an identity mapping.
    static std::vector<DrumMapProcessor::DrumMapRow> buildRows (const std::vector<DrumMapProcessor::DrumMapRow>& sourcePreset,
                                                                const std::vector<DrumMapProcessor::DrumMapRow>& targetPreset);
};
