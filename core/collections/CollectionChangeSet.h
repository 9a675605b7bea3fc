#pragma once

#include "core/collections/FlexibleCollection.h"

#include <juce_core/juce_core.h>

#include <vector>

// A checked smart-collection change list from an outside tool, applied all or
// nothing to a copy of the current collections. Pure; any thread.
struct CollectionChangeSet
{
    juce::String error; // empty on success; otherwise every other field is empty
    // The complete new list: the current order, deleted entries removed, updated
    // ones in place, created ones appended in change order.
    std::vector<FlexibleCollection> collections;
    juce::StringArray created, updated, deleted; // ids, in change order

    // `current` is the manager's getAllCollections (id order).
    static CollectionChangeSet apply (const std::vector<FlexibleCollection>& current, const juce::var& changes);

private:
    static juce::String readRules (const juce::var& change, FlexibleCollection& collection);
};
