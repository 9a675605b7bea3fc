#pragma once

#include "core/collections/FlexibleCollection.h"
#include "core/genres/GenreDefinition.h"

#include <juce_core/juce_core.h>

#include <vector>

// Plan ids bind a previewed change list to the exact definitions it was computed
// on: 16 lower-case hex digits of a 64-bit FNV-1a hash. The applying side
// recomputes the id over its own definitions and refuses the change when the
// ids differ. Pure; any thread.

// FNV-1a over the UTF-8 bytes of the text, as 16 lower-case hex digits.
juce::String planIdOfBytes (const juce::String& text);

// Over the single-line JSON of both values, joined by the byte 1E.
juce::String computeDefinitionPlanId (const juce::var& currentDefinitions, const juce::var& changes);
// Current definitions as [id1, object1, id2, object2, ...]; drum folders take no part.
juce::String computeCollectionPlanId (const std::vector<FlexibleCollection>& collections, const juce::var& changes);
// Current definitions as an array of the genre objects, in the given order.
juce::String computeGenrePlanId (const std::vector<GenreDefinition>& genres, const juce::var& changes);
