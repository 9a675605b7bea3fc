#pragma once

#include "mcp/cores/StackGenerateCore.h"
#include "mcp/server/LoopbackClient.h"

#include <juce_core/juce_core.h>

#include <optional>

// The generation tools: stack_generate places one variant in a running
// Doruvu's grid, variation_export writes distinct variants into a folder. The
// seven local algorithms run here; the neural ones run on a Doruvu, which
// writes their files. Request thread.
namespace quillo::mcp
{
juce::var toolStackGenerate (const juce::var& arguments);
juce::var toolVariationExport (const juce::var& arguments);

// The local ids in table order, joined with ", ".
juce::String phase1AlgorithmIdList();

// Error text, empty when chord_rhythm and chord_type are fine; fills parameters
// (void when neither is given).
juce::String parseChordgenParams (const juce::var& arguments, const juce::String& algorithmId, juce::var& parameters);

// None when absent or null; inRange false for a number outside 0.5..1.5;
// RpcError -32602 for a value that is not a number.
std::optional<double> parseTemperatureArg (const juce::var& arguments, bool& inRange);

// Has the Doruvu generate into outputFolder. It waits for the reply until the
// call's deadline (on deadlineClockMs), not the ordinary command time-out: a
// neural run may take far longer. In export mode every variant counts as a
// success and one that failed as a no-op, so the export keeps trying.
ExportGenerationRun sendGenerateVariations (const MasterRec& master, const juce::String& seedFile,
                                            const juce::String& algorithmId, uint64_t rngSeed, int count,
                                            std::optional<double> temperature, const juce::File& outputFolder,
                                            bool exportMode, int64_t deadlineMs);
} // namespace quillo::mcp
