#pragma once

#include "core/model/ProgressionSet.h"

#include <juce_core/juce_core.h>

#include <array>
#include <map>
#include <vector>

namespace MidiAlgorithms
{
// Each scale's steps in semitones above the tonic, written once: the tables below and
// every algorithm that walks a scale read them, under whatever name its own use gives.
namespace ScaleSteps
{
inline constexpr std::array<int, 7> major { 0, 2, 4, 5, 7, 9, 11 };
inline constexpr std::array<int, 7> naturalMinor { 0, 2, 3, 5, 7, 8, 10 };
inline constexpr std::array<int, 7> dorian { 0, 2, 3, 5, 7, 9, 10 };
inline constexpr std::array<int, 7> phrygian { 0, 1, 3, 5, 7, 8, 10 };
inline constexpr std::array<int, 7> lydian { 0, 2, 4, 6, 7, 9, 11 };
inline constexpr std::array<int, 7> mixolydian { 0, 2, 4, 5, 7, 9, 10 };
inline constexpr std::array<int, 7> locrian { 0, 1, 3, 5, 6, 8, 10 };
inline constexpr std::array<int, 7> harmonicMinor { 0, 2, 3, 5, 7, 8, 11 };
inline constexpr std::array<int, 7> melodicMinor { 0, 2, 3, 5, 7, 9, 11 };
inline constexpr std::array<int, 7> phrygianDominant { 0, 1, 4, 5, 7, 8, 10 };
inline constexpr std::array<int, 5> majorPentatonic { 0, 2, 4, 7, 9 };
inline constexpr std::array<int, 5> minorPentatonic { 0, 3, 5, 7, 10 };
inline constexpr std::array<int, 6> blues { 0, 3, 5, 6, 7, 10 };
inline constexpr std::array<int, 6> wholeTone { 0, 2, 4, 6, 8, 10 };

template <size_t count>
std::vector<int> asList (const std::array<int, count>& steps)
{
    return { steps.begin(), steps.end() };
}

// The scale with one degree left out (0 is the tonic), for the uses that must never
// land on that degree.
template <size_t count>
std::vector<int> withoutDegree (const std::array<int, count>& steps, size_t degree)
{
    auto list = asList (steps);
    if (degree < list.size())
        list.erase (list.begin() + (std::ptrdiff_t) degree);
    return list;
}
} // namespace ScaleSteps

// The music core's shared vocabulary. Built during static initialisation and
// never changed, so any thread may read them without a lock. Keys are ordered
// by plain character-code comparison; readers rely on that order for ties.

// Chord type -> intervals above the root (root first as 0; above 11 is the
// next octave).
extern const std::map<juce::String, std::vector<int>> CHORD_TEMPLATES;

// Scale name -> its seven degrees above the tonic, ascending from 0.
extern const std::map<juce::String, std::vector<int>> SCALE_INTERVALS;

// Style -> progressions of roman-numeral chord symbols for major and minor keys.
extern const std::map<juce::String, ProgressionSet> INTELLIGENT_PROGRESSIONS;
} // namespace MidiAlgorithms
