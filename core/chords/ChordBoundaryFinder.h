#pragma once

#include "core/model/NoteEvent.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace MidiAlgorithms
{
// The inner stage of ChordDetector: where does the harmony of a part change,
// and how dense is its texture. Used only by ChordDetector; its steps are
// reachable for their tests. The candidate sources are in
// ChordBoundaryCandidates.h; texture, scoring and filtering are here.
// Stateless; any thread, concurrently. Ticks are at the caller's resolution
// ppq, which must be at least 1.
namespace ChordBoundaryFinder
{
    struct ProcessedNote
    {
        int pitch = 0;
        int pitchClass = 0;
        int startTick = 0;
        int endTick = 0;
        int velocity = 0;
    };

    struct InternalSegment
    {
        int root = 0;
        juce::String type;
        int startTick = 0;
        int endTick = 0;
        std::vector<int> notes;
        float confidence = 0.0f;
    };

    struct OnsetCluster
    {
        int onsetTick = 0;
        int endTick = 0;
        std::vector<ProcessedNote> notes;
    };

    struct ChordTemplate
    {
        const char* name;
        std::vector<int> intervals;
    };

    struct ScoredBoundary
    {
        int tick = 0;
        float pcChange = 0.0f;
        float bassChange = 0.0f;
        float onsetStrength = 0.0f;
        float gapStrength = 0.0f;
        float sustainRatio = 0.0f;
        float proximity = 0.0f;
        int bothSources = 0;
        bool inGroupOnsets = false;
        bool inClusterStarts = false;
        float score = 0.0f;
        float probability = 0.0f;
    };

    struct Texture
    {
        float medianPolyphony = 0.0f;
        float durationGapRatio = 1.0f;
        bool staccato = false;
    };

    struct Result
    {
        std::vector<ScoredBoundary> kept; // ascending tick
        Texture texture;
    };

    // Median polyphony, note length against onset spacing, and the staccato verdict.
    Texture measureTexture (const std::vector<ProcessedNote>& notes, int ppq);

    // Seven local features per candidate tick, their weighted score and its probability.
    std::vector<ScoredBoundary> scoreCandidates (const std::vector<ProcessedNote>& notes, const std::vector<int>& candidates,
                                                 const std::vector<int>& groupOnsets, const std::vector<int>& clusterStarts,
                                                 const Texture& texture, int ppq);

    // The convincing candidates, weak ones thinned out where they crowd a kept one.
    std::vector<ScoredBoundary> filterBoundaries (std::vector<ScoredBoundary> candidates, int ppq);

    // The whole stage on sorted processed notes.
    Result findBoundaries (const std::vector<ProcessedNote>& notes, int ppq);

    // Notes starting within ppq / 32 of tick, against the median
    // polyphony, at most 1. Shared by the scoring and the detector's merge.
    float onsetStrengthAt (const std::vector<ProcessedNote>& notes, int64_t tick, int ppq, float medianPolyphony);

    // A silence against a thirty-second note, at most 1.
    float gapStrengthOf (int64_t gapTicks, int ppq);
} // namespace ChordBoundaryFinder
} // namespace MidiAlgorithms
