#pragma once

#include "core/algorithms/AlgorithmManager.h"
#include "core/stack/MidiStackVariationService.h"
#include "master/playback/MidiStackGridSnapshot.h"
#include "ui/session/WindowWorkers.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

// The generative work behind the grid's row variations and re-rolls: jobs on the lane
// their caller holds, their results posted to the message thread and dropped once the
// window starts closing, the grid is gone or the row's cancel flag is raised. The algorithm registry is only
// read after set-up, so jobs share it without a lock.
namespace quillo::ui::gridjobs
{
using Flag = std::shared_ptr<std::atomic<bool>>;

struct LoopRegion
{
    double start = 0.0;
    double length = 0.0;
};
// A cell's loop, or its whole snapped length when it has none.
LoopRegion cellLoopRegion (const MidiStack::Cell& cell);

struct GeneratedCell
{
    int column = 0;
    juce::String outputPath;
    bool success = false;
    int tempo = 0;
    juce::String key;
    LoopRegion loop;
    juce::String sourcePath;
    juce::String algorithmId;
    int variantIndex = -1;
    uint64_t seed = 0;
};

struct RowJob
{
    MidiStackVariationService::RowTask task;
    std::array<int, 4> tempos {};
    std::array<juce::String, 4> keys;
    std::array<LoopRegion, 4> loops {};
};

// Runs the row's plan; onCell is posted once per planned cell.
void startRowJob (WindowWorkers::Lane& lane, std::shared_ptr<MidiStackVariationService> service, Flag windowLifetime, Flag destroyed,
                  Flag rowFlag, RowJob job, std::function<void (const GeneratedCell&)> onCell);

// Regenerates one variant with the request's seed; onDone is posted once.
void startReroll (WindowWorkers::Lane& lane, std::shared_ptr<AlgorithmManager> algorithms, Flag windowLifetime, Flag destroyed,
                  Flag rowFlag, GeneratedCell request, std::function<void (const GeneratedCell&)> onDone);
} // namespace quillo::ui::gridjobs
