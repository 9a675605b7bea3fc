#pragma once

#include <array>

// The Key Shift vocabulary as the panel lists it: the fourteen scales in list
// order with their labels, badge abbreviations and groups, and the three
// foreign-note policies. The index is the same in every table.
namespace KeyShiftTables
{
inline constexpr std::array<const char*, 14> kKsScaleKeys { "major", "minor", "dorian", "phrygian", "lydian", "mixolydian", "locrian",
                                                            "harm_minor", "mel_minor", "maj_penta", "min_penta", "blues", "phryg_dom",
                                                            "whole_tone" };
inline constexpr std::array<const char*, 14> kKsScaleNames { "Major", "Minor", "Dorian", "Phrygian", "Lydian", "Mixolydian", "Locrian",
                                                             "Harm. Minor", "Mel. Minor", "Maj. Penta", "Min. Penta", "Blues",
                                                             "Phryg. Dom", "Whole Tone" };
inline constexpr std::array<const char*, 14> kKsScaleAbbrev { "maj", "min", "dor", "phr", "lyd", "mix", "loc", "hmin", "mmin",
                                                              "maj.pent", "min.pent", "blues", "phr.dom", "whole" };

struct ScaleGroup
{
    const char* heading;
    int first;
    int count;
};
inline constexpr std::array<ScaleGroup, 4> kKsScaleGroups { { { "Modes", 0, 7 }, { "Minor Variants", 7, 2 },
                                                              { "Pentatonic / Blues", 9, 3 }, { "Exotic", 12, 2 } } };

inline constexpr std::array<const char*, 3> kKsTransposeScaleKeys { "keep", "filter", "constrain" };
inline constexpr std::array<const char*, 3> kKsTransposeScaleNames { "Keep", "Filter", "Constrain" };
inline constexpr std::array<const char*, 3> kKsTransposeScaleTips { "Leave every note as it is", "Remove notes outside the scale",
                                                                    "Snap notes into the scale" };
} // namespace KeyShiftTables
