/*
 * Turns a loosely typed settings object into plain values for the rhythm panel. fromSettings
 * starts from the struct's defaults and overwrites a field when the stored member can be used, so
 * an empty settings object gives the default state. describe sums up the result for the log but
 * leaves the output channel out.
 */
#include "ui/rhythm/RhythmPanelState.h"

#include "app/json/FiniteNumber.h"
#include "core/rhythm/ReworkTransforms.h"

int clampRhythmOutputChannel (int channel)
{
    // 0 and -3 both give 0, and 17 gives 16.
    return channel < 1 ? 0 : juce::jmin (16, channel);
}

namespace
{
bool readBool (const juce::var& object, const char* key, bool fallback)
{
    const auto* dynamic = object.getDynamicObject();
    // Presence is tested apart from the value, so a stored false is kept even where the fallback
    // is true. A stored null counts as present and reads as false.
    if (dynamic == nullptr || ! dynamic->hasProperty (key))
        return fallback;
    return (bool) dynamic->getProperty (key);
}

juce::var property (const juce::var& object, const char* key)
{
    const auto* dynamic = object.getDynamicObject();
    return dynamic != nullptr ? dynamic->getProperty (key) : juce::var();
}
} // namespace

RhythmPanelState RhythmPanelState::fromSettings (const juce::var& settingsObject, const juce::StringArray& groupIds)
{
    RhythmPanelState state;

    if (const auto* collapsed = property (settingsObject, "rhythmCollapsedGroups").getArray())
        for (const auto& entry : *collapsed)
            if (entry.isString() && entry.toString().isNotEmpty())
                state.collapsedGroups.insert (entry.toString());

    const auto filter = property (settingsObject, "rhythmFilterFamily").toString();
    if (filter.isNotEmpty() && groupIds.contains (filter))
        state.filterFamily = filter;

    state.keepGhosts = readBool (settingsObject, "rhythmKeepGhosts", true);
    state.protectAccents = readBool (settingsObject, "rhythmProtectAccents", false);
    state.keepSource = readBool (settingsObject, "rhythmKeepSource", true);
    state.withCompanions = readBool (settingsObject, "rhythmWithCompanions", true);

    // A number no int holds reads as a missing member.
    const auto channel = quillo::json::wholeNumber<int> (property (settingsObject, "rhythmOutputChannel"));
    state.outputChannel = channel ? clampRhythmOutputChannel (*channel) : 0;

    // The loop walks the known reworks, not the stored keys, so an unknown id or a rework without
    // a parameter is dropped. A rework with no usable entry stays absent from amounts instead of
    // getting a default here.
    if (const auto* stored = property (settingsObject, "rhythmAmounts").getDynamicObject())
        for (const auto& rework : ReworkTransforms::allReworks())
            if (rework.parameter.has_value() && stored->hasProperty (rework.id))
            {
                const auto value = stored->getProperty (rework.id);
                const auto amount = quillo::json::wholeNumber<int> (value);
                // The type test refuses text such as "50", whatever wholeNumber makes of it.
                if ((value.isInt() || value.isInt64() || value.isDouble() || value.isBool()) && amount)
                    state.amounts[rework.id] = juce::jlimit (rework.parameter->min, rework.parameter->max, *amount);
            }

    return state;
}

juce::String RhythmPanelState::describe() const
{
    const auto bit = [] (bool b) { return juce::String (b ? "1" : "0"); };
    return "RhythmTransform: restored state - collapsed=" + juce::String ((int) collapsedGroups.size())
           + " filter=" + (filterFamily.isEmpty() ? juce::String ("All") : filterFamily) + " ghosts=" + bit (keepGhosts)
           + " accents=" + bit (protectAccents) + " keepSource=" + bit (keepSource) + " companions=" + bit (withCompanions)
           + " amounts=" + juce::String ((int) amounts.size());
}
