#pragma once

#include "app/settings/QuilloSettings.h"

#include <optional>

// The stored JSON form of the browse-state records and back. Pure functions;
// any thread.
namespace quillo::BrowseStateCodec
{
juce::var tabToVar (const QuilloSettings::BrowseTabPersisted& tab);
// Missing keys read as the framework's conversion of void (empty, 0, false).
QuilloSettings::BrowseTabPersisted tabFromObject (const juce::DynamicObject& object);

juce::var pinnedItemToVar (const QuilloSettings::BrowsePinnedItem& item);
// Nothing when the kind is empty or both id and path are.
std::optional<QuilloSettings::BrowsePinnedItem> pinnedItemFromObject (const juce::DynamicObject& object);

juce::var collectionToVar (const QuilloSettings::BrowseCollectionState& collection);
} // namespace quillo::BrowseStateCodec
