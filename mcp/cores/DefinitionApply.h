#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Saving previewed definition changes through a running Quillo window, which
// checks the plan id against its own definitions. The tool program's request
// thread; blocks it for one exchange.
namespace quillo::mcp
{
// One command to the one Doruvu the handler discovered, its reply back. A
// failure object ("ok" false) whose commandSentKey member is true says the command
// went out whole but no reply came back: the Doruvu may be carrying it out.
using SendCommand = std::function<juce::var (const juce::var& command)>;
inline constexpr const char* commandSentKey = "command_sent";

// {"ok": false, "status": "error", "error": text}
juce::var definitionFailure (const juce::String& text);

// Sends {"cmd", "changes", "plan_id"}; {"ok", "status": "saved", "note"} or the failure.
juce::var sendDefinitionApply (const juce::String& commandName, const juce::var& arguments, const SendCommand& send);
} // namespace quillo::mcp
