#pragma once

#include <juce_core/juce_core.h>

// browse_show: the command that points a running Quillo window's browser at one
// configured genre or smart collection. The tool program's request thread.
namespace quillo::mcp
{
// {"cmd": "show_browse", "kind", "value"} to send, or a failure object (no "cmd").
juce::var makeBrowseShowCommand (const juce::var& arguments);
} // namespace quillo::mcp
