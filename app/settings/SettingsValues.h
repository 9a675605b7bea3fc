#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <utility>
#include <vector>

// Conversions between stored settings values and what the accessors return.
// Pure functions; any thread.
namespace quillo::SettingsValues
{
// The C library's decimal reading: leading blanks, a sign, digits up to the
// first other character; 0 when there are none.
juce::int64 parseInt64 (const juce::String& text);

// "12,,x,7" gives 12, 0, 7: empty tokens skipped, others read by parseInt64.
std::vector<juce::int64> parseIdList (const juce::String& text);
// Decimal ids joined by "," without blanks; empty for none.
juce::String joinIdList (const std::vector<juce::int64>& ids);

// Each element of an array as text, in order, at most `limit` (-1: all);
// empty for anything but an array.
juce::StringArray stringList (const juce::var& value, bool dropEmpty, int limit = -1);
juce::var toArray (const juce::StringArray& strings);

// An array of each element as `encode` turns it into a value.
template <typename Element, typename Encode>
juce::var arrayOf (const std::vector<Element>& elements, Encode encode)
{
    juce::Array<juce::var> items;
    for (const auto& element : elements)
        items.add (encode (element));
    return items;
}

// Calls `visit` with each element of an array that is an object; skips the rest.
template <typename Visit>
void forEachObject (const juce::var& array, Visit visit)
{
    if (const auto* items = array.getArray())
        for (const auto& item : *items)
            if (const auto* object = item.getDynamicObject())
                visit (*object);
}

// A new object with these members in this order.
juce::var objectWith (std::initializer_list<std::pair<juce::Identifier, juce::var>> members);
} // namespace quillo::SettingsValues
