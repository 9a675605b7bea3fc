/*
 * Constant parallel tables give a scale its id, label and abbreviation by one shared index, and
 * the groups cut that index into headed ranges. An entry added or moved in one scale table has to
 * be added or moved in the others, and the ranges adjusted. NEEDS_TRANS only marks a literal for
 * translation; the text is looked up with TRANS where it is drawn.
 */
#pragma once

#include <array>

// The Key Shift vocabulary as the panel lists it: the fourteen scales in list
// order with their labels, badge abbreviations and groups, and the three
// foreign-note policies. The index is the same in every table.
namespace KeyShiftTables
{
// The list compares these ids with the selected scale and passes them to its callback, so a new
// spelling no longer matches settings that hold the old one.
inline constexpr std::array<const char*, 14> kKsScaleKeys { "major", "minor", "dorian", "phrygian", "lydian", "mixolydian", "locrian",
                                                            "harm_minor", "mel_minor", "maj_penta", "min_penta", "blues", "phryg_dom",
                                                            "whole_tone" };
inline constexpr std::array<const char*, 14> kKsScaleNames { NEEDS_TRANS ("Major"), NEEDS_TRANS ("Minor"), NEEDS_TRANS ("Dorian"), NEEDS_TRANS ("Phrygian"), NEEDS_TRANS ("Lydian"), NEEDS_TRANS ("Mixolydian"), NEEDS_TRANS ("Locrian"),
                                                             NEEDS_TRANS ("Harm. Minor"), NEEDS_TRANS ("Mel. Minor"), NEEDS_TRANS ("Maj. Penta"), NEEDS_TRANS ("Min. Penta"), NEEDS_TRANS ("Blues"),
                                                             NEEDS_TRANS ("Phryg. Dom"), NEEDS_TRANS ("Whole Tone") };
inline constexpr std::array<const char*, 14> kKsScaleAbbrev { "maj", "min", "dor", "phr", "lyd", "mix", "loc", "hmin", "mmin",
                                                              "maj.pent", "min.pent", "blues", "phr.dom", "whole" };

// Covers the indices first to first + count - 1.
struct ScaleGroup
{
    const char* heading;
    int first;
    int count;
};
// The ranges join without gap or overlap: 0 + 7 = 7, 7 + 2 = 9, 9 + 3 = 12, 12 + 2 = 14. The list
// lays out only cells inside a range, and a range past 14 would write outside its array.
inline constexpr std::array<ScaleGroup, 4> kKsScaleGroups { { { NEEDS_TRANS ("Modes"), 0, 7 }, { NEEDS_TRANS ("Minor Variants"), 7, 2 },
                                                              { NEEDS_TRANS ("Pentatonic / Blues"), 9, 3 }, { NEEDS_TRANS ("Exotic"), 12, 2 } } };

// The position is the policy index. KeyShiftPanelModel::choosePolicy reads it from here, while
// selectedPolicy spells out the strings itself, so change both together.
inline constexpr std::array<const char*, 3> kKsTransposeScaleKeys { "keep", "filter", "constrain" };
inline constexpr std::array<const char*, 3> kKsTransposeScaleNames { NEEDS_TRANS ("Keep"), NEEDS_TRANS ("Filter"), NEEDS_TRANS ("Constrain") };
inline constexpr std::array<const char*, 3> kKsTransposeScaleTips { NEEDS_TRANS ("Leave every note as it is"), NEEDS_TRANS ("Remove notes outside the scale"),
                                                                    NEEDS_TRANS ("Snap notes into the scale") };
} // namespace KeyShiftTables
