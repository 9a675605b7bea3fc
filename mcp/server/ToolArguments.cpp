/*
 * Reads typed values out of a call's arguments object and turns a wrong type into an RpcError
 * carrying invalidParams. The single-key readers all go through storedValue, which also reports
 * the lookup to the thread's newest ArgumentReadLog, if one is alive. requireOnlyKeys walks the
 * properties itself, so its checks leave no trace in a log. Logs are stacked through a
 * thread-local pointer and must be destroyed in the reverse order of their creation.
 */
#include "mcp/server/ToolArguments.h"

#include "mcp/server/McpErrors.h"

#include <cmath>

namespace quillo::mcp
{
namespace
{
thread_local ArgumentReadLog* listeningLog = nullptr;

// Callers rule out an empty key first, because juce::Identifier asserts on one. The returned
// pointer leads into the object's own properties, so it is good only while that object lives
// unchanged.
const juce::var* storedValue (const juce::var& arguments, const juce::String& key)
{
    auto* object = arguments.getDynamicObject();
    if (object == nullptr)
        return nullptr;
    const auto* value = object->getProperties().getVarPointer (juce::Identifier (key));
    // A missing key is noted as well, so a log shows what a handler asked for, not just what the
    // call sent.
    if (listeningLog != nullptr)
        listeningLog->note (arguments, key, value);
    return value;
}

const juce::var* presentValue (const juce::var& arguments, const juce::String& key)
{
    const auto* value = storedValue (arguments, key);
    if (value == nullptr || value->isVoid() || value->isUndefined())
        return nullptr;
    return value;
}
} // namespace

bool isJsonObject (const juce::var& value) { return value.getDynamicObject() != nullptr; }

const juce::var& argValue (const juce::var& arguments, const juce::String& key)
{
    // Static, so that a reference can be returned for an absent key without dangling.
    static const juce::var absent;
    const auto* value = key.isNotEmpty() ? storedValue (arguments, key) : nullptr;
    return value != nullptr ? *value : absent;
}

bool argHasKey (const juce::var& arguments, const juce::String& key)
{
    return key.isNotEmpty() && storedValue (arguments, key) != nullptr;
}

bool argPresent (const juce::var& arguments, const juce::String& key)
{
    return key.isNotEmpty() && presentValue (arguments, key) != nullptr;
}

juce::String requireString (const juce::var& arguments, const juce::String& key)
{
    const auto* value = key.isNotEmpty() ? presentValue (arguments, key) : nullptr;
    if (value == nullptr || ! value->isString())
        throw RpcError (invalidParams, "missing or non-string required argument '" + key + "'");
    return value->toString();
}

juce::String optString (const juce::var& arguments, const juce::String& key)
{
    const auto* value = key.isNotEmpty() ? presentValue (arguments, key) : nullptr;
    if (value == nullptr)
        return {};
    if (! value->isString())
        throw RpcError (invalidParams, "non-string argument '" + key + "'");
    return value->toString();
}

int optInt (const juce::var& arguments, const juce::String& key, int defaultValue)
{
    const auto* value = key.isNotEmpty() ? presentValue (arguments, key) : nullptr;
    if (value == nullptr)
        return defaultValue;

    const auto fail = [&key] { return RpcError (invalidParams, "non-integer argument '" + key + "'"); };
    if (! (value->isInt() || value->isInt64() || value->isDouble()))
        throw fail();

    const double x = value->isInt64() ? (double) (juce::int64) *value : (double) *value;
    // The range is tested before the cast, since converting an out-of-range double to int is
    // undefined. 3.0 passes as 3; 3.5 fails the floor test and 2147483648 the upper bound.
    if (! std::isfinite (x) || x != std::floor (x) || x < -2147483648.0 || x > 2147483647.0)
        throw fail();
    return (int) x;
}

int requireInt (const juce::var& arguments, const juce::String& key)
{
    // Checked here so that optInt's default of 0 can never stand in for a missing value.
    if (! argPresent (arguments, key))
        throw RpcError (invalidParams, "missing or non-integer required argument '" + key + "'");
    return optInt (arguments, key, 0);
}

void requireOnlyKeys (const juce::var& value, std::initializer_list<const char*> allowedKeys, const juce::String& label)
{
    auto* object = value.getDynamicObject();
    if (object == nullptr)
        throw RpcError (invalidParams, label + " must be an object");

    for (const auto& property : object->getProperties())
    {
        const auto key = property.name.toString();
        bool allowed = false;
        for (const auto* candidate : allowedKeys)
            allowed = allowed || key == candidate;
        if (! allowed)
            throw RpcError (invalidParams, "unknown " + label + " key '" + key + "'");
    }
}

ArgumentReadLog::ArgumentReadLog (const juce::var& argumentsToLog) : outer (listeningLog), arguments (argumentsToLog)
{
    // The root gets an empty path, which is why its keys are logged without a leading dot.
    if (auto* object = arguments.getDynamicObject())
        paths.emplace (object, juce::String());
    listeningLog = this;
}

ArgumentReadLog::~ArgumentReadLog()
{
    jassert (listeningLog == this);
    listeningLog = outer;
}

void ArgumentReadLog::note (const juce::var& object, const juce::String& key, const juce::var* value)
{
    const auto found = paths.find (object.getDynamicObject());
    if (found == paths.end())
        return;
    // Reading "rows" files each object in that array under "rows[]"; reading "source_note" from
    // one of them then logs "rows[].source_note", once for however many rows.
    const auto path = found->second.isEmpty() ? key : found->second + "." + key;
    keys.addIfNotAlreadyThere (path);
    if (value != nullptr)
        place (*value, path);
}

void ArgumentReadLog::place (const juce::var& value, const juce::String& path)
{
    if (auto* object = value.getDynamicObject())
        paths.emplace (object, path);
    else if (const auto* list = value.getArray())
        for (const auto& element : *list)
            if (auto* object = element.getDynamicObject())
                paths.emplace (object, path + "[]");
}
} // namespace quillo::mcp
