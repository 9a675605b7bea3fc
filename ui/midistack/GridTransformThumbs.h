#pragma once

#include "core/theory/KeyShiftProcessor.h"
#include "core/midi/NotePattern.h"
#include "core/stack/MidiStackCell.h"
#include "master/playback/GridContext.h"
#include "ui/session/WindowWorkers.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// The notes of grid cells as key shift and stack chord fit will play them, made on
// the caller's lane from copies; the results are posted back unless cancelled.
namespace quillo::ui::gridjobs
{
struct TransformCell
{
    int row = 0;
    int column = 0;
    MidiStack::Cell cell;
    KeyShiftProcessor::KeyShiftParams keyShift;
    bool applyChordFit = false;
};

struct TransformResult
{
    int row = 0;
    int column = 0;
    std::shared_ptr<NotePattern> pattern;
};

struct TransformRun
{
    std::vector<TransformResult> results;
    int anchorRow = -1;
    bool anchorHasChords = false;
};

// The whole run on the calling thread; false when a flag was raised on the way.
bool runTransforms (const std::vector<TransformCell>& cells, const quillo::master::AnchorResolution& anchor,
                    const std::function<bool()>& cancelled, TransformRun& out);

void startTransforms (WindowWorkers::Lane& lane, std::shared_ptr<std::atomic<bool>> windowLifetime, std::shared_ptr<std::atomic<bool>> cancel,
                      std::shared_ptr<std::atomic<bool>> destroyed, std::vector<TransformCell> cells, quillo::master::AnchorResolution anchor,
                      std::function<void (TransformRun)> onDone);
} // namespace quillo::ui::gridjobs
