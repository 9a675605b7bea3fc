#pragma once

#include <juce_core/juce_core.h>

// The optional scan after a tool wrote MIDI files into a caller's folder: when the folder
// lies in a watched folder, its new files are added to the library. Request thread.
namespace quillo::mcp
{
// "scan": absent or null is false; anything but a boolean throws RpcError -32602.
bool parseExportScanArg (const juce::var& arguments);

juce::var exportScanSkipped (const juce::String& reason);

// Adds the folder's new MIDI files to the watched folder it lies in, holding the library
// lock for the lookup and then for each write batch only; the result is the "scan" member
// of the writing tool's answer.
juce::var scanExportFolder (const juce::String& outputFolder);
} // namespace quillo::mcp
