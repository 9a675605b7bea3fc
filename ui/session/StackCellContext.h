#pragma once

#include <juce_core/juce_core.h>

// The MidiStack grid cell a view was opened on: its place, its thumbnail's axis
// length in beats (0 or less when unknown) and the full path of its file. A plain
// value; message thread.
struct StackCellContext
{
    int row = 0;
    int column = 0;
    double axisBeats = 0.0;
    juce::String filePath;
};
