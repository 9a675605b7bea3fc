#pragma once

#include "core/algorithms/AlgorithmManager.h"
#include "core/stack/RowSeedPlanner.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Fills a stack row's other cells with variations of its files, each cell a
// step further from its source. generateForRow runs on the caller's worker
// thread and blocks it for the whole row; the only shared state is the cancel
// flag, read before each cell. The algorithm registry is shared and used
// concurrently (its generation calls allow that).
class MidiStackVariationService
{
public:
    struct RowTask
    {
        int32_t row = 0;
        std::vector<SeedPlanEntry> plan;
        std::array<juce::String, 4> cellPaths; // by column; empty for an empty cell
        uint64_t rowSeed = 0;
        int32_t runIndex = 0; // how many times this row was varied before
    };

    struct CellResult
    {
        int32_t column = 0;
        juce::String outputPath;
        bool success = false;
        bool noOp = false;
        juce::String algorithmId;
        int32_t variantIndex = -1;
        uint64_t seed = 0;
        juce::String label;
    };

    struct Preset
    {
        juce::String algorithmId; // empty for a row without an algorithm
        int variantIndex = -1;
    };

    using CancelFlag = std::shared_ptr<std::atomic<bool>>;
    using CellCallback = std::function<void (const CellResult&)>;

    explicit MidiStackVariationService (std::shared_ptr<AlgorithmManager> algorithms);

    static Preset selectPreset (int row, int intensity, int runIndex);
    static juce::String getAlgorithmIdForRow (int row, int intensity);
    static int getVariantIndexForRow (int row, int intensity, int runIndex);
    static uint64_t makeCellSeed (uint64_t rowSeed, int column);
    static uint64_t rowSeedForRun (int runIndex);

    // onCell is called on this thread once per planned cell, in plan order,
    // until the cancel flag is seen set before a cell.
    void generateForRow (const RowTask& task, const CancelFlag& cancelFlag, const CellCallback& onCell);

private:
    std::shared_ptr<AlgorithmManager> algorithms;
};

// One row's job: the filled cells give the plan (a full row varies every other
// cell from sourceColumn, 0 when outside 0..3). Pure; any thread.
MidiStackVariationService::RowTask buildRowVariationTask (int row, const RowSeedPlanner::Filled& filled, const std::array<juce::String, 4>& cellPaths,
                                                         int runIndex, int sourceColumn);
