/*
 * Stops at the first unlisted key, so a misspelt name becomes an error text and not a silently
 * ignored setting. An empty object passes; required keys and value types are left to the caller.
 */
#include "core/algorithms/StrictParameters.h"

namespace StrictParameters
{
juce::String checkKeys (const juce::var& parameters, std::initializer_list<const char*> keys)
{
    auto* object = parameters.getDynamicObject();
    if (object == nullptr || parameters.isArray())
        return "Parameters must be an object";

    for (const auto& property : object->getProperties())
    {
        const auto name = property.name.toString();
        bool known = false;
        for (const auto* key : keys)
            known = known || name == key; // case-sensitive
        if (! known)
            return "Unknown parameter: " + name;
    }
    return {};
}

bool isInt32 (const juce::var& value)
{
    return value.isInt();
}
} // namespace StrictParameters
