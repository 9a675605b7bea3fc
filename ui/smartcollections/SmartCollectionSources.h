#pragma once

#include "ui/session/ActiveCollection.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

// How the browse window's active smart collections follow a save or delete in the
// smart-collection editor. Pure; message thread by use.
namespace quillo::ui::SmartCollectionSources
{
// The window's initial id for the editor: the given id when it exists; for an empty
// id the first active source when it is an existing smart collection; else empty.
juce::String initialEditorId (const juce::String& givenId, const std::vector<ActiveCollection>& active,
                              const std::function<bool (const juce::String&)>& exists);

// Applies the saved id (empty after a delete) to the active sources. True when the
// saved collection became the only source (the folder selection must then go).
bool followSave (std::vector<ActiveCollection>& active, const juce::String& initialId, bool createMode,
                 const juce::String& savedId, const std::function<bool (const juce::String&)>& exists);

// The smart collection a list browses: the only active source when it is one and no
// similarity list shows; else empty.
juce::String browsedCollectionId (const std::vector<ActiveCollection>& active, bool similarityActive);
} // namespace quillo::ui::SmartCollectionSources
