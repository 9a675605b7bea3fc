/*
 * Keeps a list of active sources in step with the smart-collection editor. The functions hold no
 * state: existence is asked through the exists callback, and followSave alone changes the list it
 * is given.
 */
#include "ui/smartcollections/SmartCollectionSources.h"

#include <algorithm>

namespace quillo::ui::SmartCollectionSources
{
juce::String initialEditorId (const juce::String& givenId, const std::vector<ActiveCollection>& active,
                              const std::function<bool (const juce::String&)>& exists)
{
    // A given id that no longer exists yields an empty id; it does not fall back to the first
    // active source.
    if (givenId.isNotEmpty())
        return exists (givenId) ? givenId : juce::String();
    if (! active.empty() && active.front().kind == ActiveCollection::Kind::Flexible && exists (active.front().param))
        return active.front().param;
    return {};
}

bool followSave (std::vector<ActiveCollection>& active, const juce::String& initialId, bool createMode,
                 const juce::String& savedId, const std::function<bool (const juce::String&)>& exists)
{
    const bool savedExists = savedId.isNotEmpty() && exists (savedId);
    // A newly created collection replaces the whole list, and only this path returns true.
    if (createMode && savedExists)
    {
        active = { ActiveCollection { ActiveCollection::Kind::Flexible, savedId } };
        return true;
    }
    const auto isGoneSmart = [&] (const ActiveCollection& c) { return c.kind == ActiveCollection::Kind::Flexible && ! exists (c.param); };
    const auto initial = std::find_if (active.begin(), active.end(), [&] (const ActiveCollection& c) {
        return c.kind == ActiveCollection::Kind::Flexible && c.param == initialId;
    });
    // With sources A and B and initial id A gone, a save as C gives C, B and a delete leaves B. In
    // the other cases, smart collections that no longer exist are dropped.
    if (initialId.isNotEmpty() && initial != active.end() && ! exists (initialId))
    {
        // A renamed collection keeps its place among the sources under its new id.
        if (savedExists)
            initial->param = savedId;
        else
            active.erase (initial);
    }
    else
        active.erase (std::remove_if (active.begin(), active.end(), isGoneSmart), active.end());
    return false;
}

juce::String browsedCollectionId (const std::vector<ActiveCollection>& active, bool similarityActive)
{
    if (similarityActive || active.size() != 1 || active.front().kind != ActiveCollection::Kind::Flexible)
        return {};
    return active.front().param;
}
} // namespace quillo::ui::SmartCollectionSources
