/*
 * Turns JSON into member lists and one-line text, so tests can compare replies by content and key
 * order rather than layout.
 */
#include "tests/support/JsonMembers.h"

#include <gtest/gtest.h>

namespace quillo::test
{
juce::StringArray memberNames (const juce::var& object)
{
    juce::StringArray names;
    if (auto* o = object.getDynamicObject())
        for (const auto& property : o->getProperties())
            names.add (property.name.toString());
    return names;
}

juce::var parseJson (const juce::String& text)
{
    juce::var value;
    // A non-fatal check: the test carries on and the caller gets whatever value the parse left.
    EXPECT_TRUE (juce::JSON::parse (text, value).wasOk()) << text;
    return value;
}

std::string jsonLine (const juce::var& value) { return juce::JSON::toString (value, true).toStdString(); }

std::string jsonTextLine (const juce::String& text) { return jsonLine (parseJson (text)); }
} // namespace quillo::test
