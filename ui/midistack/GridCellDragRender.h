#pragma once

#include "core/stack/MidiStackCell.h"
#include "core/theory/KeyShiftProcessor.h"

#include <juce_core/juce_core.h>

// The file a grid cell hands the host when it is dragged out by its handle: the
// cell as it sounds in the grid (octave, the row's key shift, the loop region) as
// a format-0 file in the drag cache, or the cell's own file when nothing changes
// it, it reads as empty, or the render cannot be written. The library's drag
// export purges the cache; this only replaces a file it is about to rewrite.
// Any thread (the grid calls it on the message thread).
namespace GridCellDragRender
{
// The stem with its suffixes: " -1oct" / " +2oct", " +key", " +loop".
juce::String renderedStem (const MidiStack::Cell& cell, bool keyShiftApplies);
// renderedStem + "_" + the signed 32-bit hash of "path|start|length" + ".mid".
juce::String renderedFileName (const MidiStack::Cell& cell, bool keyShiftApplies);

// Empty when the cell cannot be dragged at all (empty, no path, marked missing,
// the file gone or a folder).
juce::File fileToDrag (const MidiStack::Cell& cell, const KeyShiftProcessor::KeyShiftParams& keyShift,
                       const juce::File& cacheFolder);
} // namespace GridCellDragRender
