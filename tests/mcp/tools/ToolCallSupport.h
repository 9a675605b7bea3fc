#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <utility>

namespace quillo::test
{
// A tool call's arguments object, members in the order given.
inline juce::var toolArgs (std::initializer_list<std::pair<const char*, juce::var>> members)
{
    auto* object = new juce::DynamicObject();
    for (const auto& [key, value] : members)
        object->setProperty (key, value);
    return juce::var (object);
}
} // namespace quillo::test
