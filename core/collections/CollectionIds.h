#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The two rules on smart-collection ids: which are built in, and how a new user
// collection's id is made from its name. Pure; any thread.
struct CollectionIds
{
    // One of the seven built-in ids, ignoring case.
    static bool isBuiltIn (const juce::String& id);

    // name "My Lo-Fi  Keys!" gives "my_lo_fi_keys_user_defined"; while `isTaken`
    // answers true, "_2", "_3", ... is appended.
    static juce::String makeUserId (const juce::String& name, const std::function<bool (const juce::String&)>& isTaken);

    static const juce::StringArray& builtInIds();
};
