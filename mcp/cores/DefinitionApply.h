#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Saving previewed definition changes through a running Quillo window, which
// checks the plan id against its own definitions. The tool program's request
// thread; blocks it for one exchange.
namespace quillo::mcp
{
// One command to the one Doruvu the handler discovered, its reply back.
using SendCommand = std::function<juce::var (const juce::var& command)>;

// {"ok": false, "status": "error", "error": text}
juce::var definitionFailure (const juce::String& text);

// Sends {"cmd", "changes", "plan_id"}; {"ok", "status": "saved", "note"} or the failure.
juce::var sendDefinitionApply (const juce::String& commandName, const juce::var& arguments, const SendCommand& send);
} // namespace quillo::mcp
