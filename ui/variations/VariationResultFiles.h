#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Where the Variations panel's results go: the MidiStack row a result is sent to,
// and the copies handed to a drag. Message thread.
namespace VariationResultFiles
{
// The row by the method, else by the first decisive word of the source's
// ";"-separated classification; 3 when nothing decides.
int stackRowFor (const juce::String& algorithmId, const juce::String& classification);

struct DragItem
{
    juce::File file;
    juce::String exportName;
};

// Copies each existing file into "quillo_drag" of the temporary folder under its
// export name (or its own name), ".mid" added when the name has no extension and an
// earlier copy of that name replaced; equal names of one drag get "_2", "_3", ...
// so every file handed over is its own. Nothing when the folder is not a real
// folder of this user. The paths of the copies, in order.
juce::StringArray copyForDrag (const std::vector<DragItem>& items);
} // namespace VariationResultFiles
