#pragma once

#include <juce_core/juce_core.h>

// analyze_file: sections of one or more files' analysis reports. Reads only. Request thread.
namespace quillo::mcp
{
juce::var toolAnalyzeFile (const juce::var& arguments);

// "sections": absent or null gives ["summary"]; each name once, in the order given.
// Throws RpcError -32602 on a bad value.
juce::StringArray parseAnalyzeSections (const juce::var& arguments);

// {"ok": true, "status": "ok"} and the selected sections in report order, or the
// file's error object.
juce::var analyzeOneFile (const juce::String& path, const juce::StringArray& sections);
} // namespace quillo::mcp
