#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <unordered_map>

// The readers every tool handler takes its arguments through. A wrong type
// throws RpcError -32602; an absent key and a null value both give the default.
// Pure functions; the request thread.
namespace quillo::mcp
{
// A JSON object proper: the framework's isObject() is true for arrays too.
bool isJsonObject (const juce::var& value);

// The key's value as the call sent it (void when absent), for the handlers that
// check its type themselves.
const juce::var& argValue (const juce::var& arguments, const juce::String& key);
// Whether the key is there at all, a null value included.
bool argHasKey (const juce::var& arguments, const juce::String& key);

bool argPresent (const juce::var& arguments, const juce::String& key);
juce::String requireString (const juce::var& arguments, const juce::String& key);
juce::String optString (const juce::var& arguments, const juce::String& key);
int optInt (const juce::var& arguments, const juce::String& key, int defaultValue);
int requireInt (const juce::var& arguments, const juce::String& key);
void requireOnlyKeys (const juce::var& value, std::initializer_list<const char*> allowedKeys, const juce::String& label);

// The keys the readers above look at while one lives on the calling thread, so a
// test can hold the advertised schemas to what the handlers read. A key of the
// arguments object is logged as itself, a key of an object inside it as
// "outer.key", of an object in an array as "list[].key"; reads of other objects
// are not logged. Logs nest: the newest one on the thread listens.
class ArgumentReadLog
{
public:
    explicit ArgumentReadLog (const juce::var& arguments);
    ~ArgumentReadLog();
    ArgumentReadLog (const ArgumentReadLog&) = delete;
    ArgumentReadLog& operator= (const ArgumentReadLog&) = delete;

    // Each key once, in the order first read.
    const juce::StringArray& keysRead() const { return keys; }

    // Called by the readers: the key of that object was looked at; value is what
    // it holds, or null when absent.
    void note (const juce::var& object, const juce::String& key, const juce::var* value);

private:
    void place (const juce::var& value, const juce::String& path);

    ArgumentReadLog* outer;
    juce::var arguments; // keeps the logged objects alive, so their addresses stay theirs
    std::unordered_map<const juce::DynamicObject*, juce::String> paths;
    juce::StringArray keys;
};
} // namespace quillo::mcp
