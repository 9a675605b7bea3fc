#pragma once

#include "mcp/server/ToolArguments.h"

#include <juce_core/juce_core.h>

// The result objects of the definition, rename and drum-map tools: a JSON object
// whose keys keep the order in which they are set. Pure; any thread.
namespace quillo::mcp::result
{
inline juce::var object() { return juce::var (new juce::DynamicObject()); }

inline void put (const juce::var& target, const juce::Identifier& key, const juce::var& value)
{
    if (auto* holder = target.getDynamicObject())
        holder->setProperty (key, value);
}

// {"ok": false, "status": "error", "error": text}
inline juce::var error (const juce::String& text)
{
    auto refused = object();
    put (refused, "ok", false);
    put (refused, "status", "error");
    put (refused, "error", text);
    return refused;
}

// The trimmed text of a key, or empty when the value is not a string.
inline juce::String stringArg (const juce::var& arguments, const juce::Identifier& key)
{
    const auto& value = argValue (arguments, key.toString());
    return value.isString() ? value.toString().trim() : juce::String();
}
} // namespace quillo::mcp::result
