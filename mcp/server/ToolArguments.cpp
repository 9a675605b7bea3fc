#include "mcp/server/ToolArguments.h"

#include "mcp/server/McpErrors.h"

#include <cmath>

namespace quillo::mcp
{
namespace
{
const juce::var* presentValue (const juce::var& arguments, const juce::String& key)
{
    auto* object = arguments.getDynamicObject();
    if (object == nullptr)
        return nullptr;
    auto* value = object->getProperties().getVarPointer (juce::Identifier (key));
    if (value == nullptr || value->isVoid() || value->isUndefined())
        return nullptr;
    return value;
}
} // namespace

bool isJsonObject (const juce::var& value) { return value.getDynamicObject() != nullptr; }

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
    if (! std::isfinite (x) || x != std::floor (x) || x < -2147483648.0 || x > 2147483647.0)
        throw fail();
    return (int) x;
}

int requireInt (const juce::var& arguments, const juce::String& key)
{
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
} // namespace quillo::mcp
