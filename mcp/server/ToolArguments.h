#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>

// The readers every tool handler takes its arguments through. A wrong type
// throws RpcError -32602; an absent key and a null value both give the default.
// Pure functions; the request thread.
namespace quillo::mcp
{
// A JSON object proper: the framework's isObject() is true for arrays too.
bool isJsonObject (const juce::var& value);

bool argPresent (const juce::var& arguments, const juce::String& key);
juce::String requireString (const juce::var& arguments, const juce::String& key);
juce::String optString (const juce::var& arguments, const juce::String& key);
int optInt (const juce::var& arguments, const juce::String& key, int defaultValue);
int requireInt (const juce::var& arguments, const juce::String& key);
void requireOnlyKeys (const juce::var& value, std::initializer_list<const char*> allowedKeys, const juce::String& label);
} // namespace quillo::mcp
