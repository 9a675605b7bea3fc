#include "tests/support/JsonMembers.h"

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
} // namespace quillo::test
