#include "tests/receiver/SavedPresetNames.h"

#include "receiver/ReceiverNamePresets.h"

namespace quillo::test
{
juce::StringArray savedPresetNames()
{
    juce::StringArray names;
    const auto parsed = juce::JSON::parse (ReceiverNamePresets::getPresetsFile().loadFileAsString());
    if (const auto* list = parsed["presets"].getArray())
        for (const auto& name : *list)
            names.add (name.toString());
    return names;
}
} // namespace quillo::test
