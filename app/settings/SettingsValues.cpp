/*
 * Turns stored settings text and JUCE variants into ids, string lists and objects, and back. The
 * functions share no state.
 */
#include "app/settings/SettingsValues.h"

#include <cstdlib>

namespace quillo::SettingsValues
{
juce::int64 parseInt64 (const juce::String& text)
{
    // A number too large for long long comes back as its nearest limit, since strtoll clamps.
    return (juce::int64) std::strtoll (text.toRawUTF8(), nullptr, 10);
}

std::vector<juce::int64> parseIdList (const juce::String& text)
{
    std::vector<juce::int64> ids;
    for (const auto& token : juce::StringArray::fromTokens (text, ",", {}))
        if (token.isNotEmpty())
            ids.push_back (parseInt64 (token));
    return ids;
}

juce::String joinIdList (const std::vector<juce::int64>& ids)
{
    juce::StringArray parts;
    for (auto id : ids)
        parts.add (juce::String (id));
    return parts.joinIntoString (",");
}

juce::StringArray stringList (const juce::var& value, bool dropEmpty, int limit)
{
    juce::StringArray strings;
    if (const auto* items = value.getArray())
    {
        for (const auto& item : *items)
        {
            // Tested against the strings kept so far: a limit of 0 gives none, and dropped texts
            // do not count, so "", "a", "b" with dropEmpty and limit 2 gives both.
            if (limit >= 0 && strings.size() >= limit)
                break;
            const auto text = item.toString();
            if (! (dropEmpty && text.isEmpty()))
                strings.add (text);
        }
    }
    return strings;
}

juce::var toArray (const juce::StringArray& strings)
{
    juce::Array<juce::var> items;
    for (const auto& s : strings)
        items.add (s);
    return items;
}

juce::var objectWith (std::initializer_list<std::pair<juce::Identifier, juce::var>> members)
{
    auto* object = new juce::DynamicObject();
    // The var holds a counted reference from here on, so the object is owned while its members are
    // set.
    juce::var result (object);
    for (const auto& [name, value] : members)
        object->setProperty (name, value);
    return result;
}
} // namespace quillo::SettingsValues
